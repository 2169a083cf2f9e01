#include "memory_qc/memory_qc.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "core/calendar.h"
#include "core/date_time.h"
#include "core/line_set.h"
#include "core/measurement_record.h"
#include "core/missing_value.h"
#include "core/wrapping_int.h"
#include "engine/record_qc.h"
#include "output/qc_output.h"
#include "run/derive_settings.h"
#include "solar/solar_ephemeris.h"

namespace skyflag {

namespace {

OutputVariant variant_of(bool longRecords) { return longRecords ? OutputVariant::Long : OutputVariant::Short; }

bool is_date_or_time(const RecordField& field) {
    return field.whole == &MeasurementRecord::Date || field.whole == &MeasurementRecord::Time;
}

int64_t clock_offset_minutes(const Settings& derived) {
    if (derived.ip5 == 1) return 0;
    return -static_cast<int64_t>(std::llround(zone_meridian(derived.westLongitude) * 4.0));
}

// The whole-number columns of a row's line set: year, month, day, hour and minute of its time on the record clock.
void put_date_and_time(int64_t clockMinutes, LineSet& lineSet) {
    const CivilMinute t = civil_minute(clockMinutes);
    lineSet.IX[1] = t.year;
    lineSet.IX[2] = t.month;
    lineSet.IX[3] = t.day;
    lineSet.IX[4] = t.hour;
    lineSet.IX[5] = t.minute;
}

// The settings the rows are tested with: derived as the run derives them, the rows as line sets of a data file
// with year, month, day, hour and minute in whole-number columns 1 to 5 and each quantity in its own real column
// (a1 = 1 .. a13 = 13), an absent quantity in none.
Settings frame_settings(const Settings& settings, const FrameInput& input) {
    Settings s = settings;
    derive_settings(s);
    s.numint = 5;
    s.dattyp = 1;
    s.d1 = 1;
    s.d2 = 2;
    s.d3 = 3;
    s.timtyp = 1;
    s.t1 = 4;
    s.t2 = 5;
    s.numrel = kQuantityColumns;
    for (int q = 1; q <= kQuantityColumns; ++q) s.a[q] = input.quantity[q] != nullptr ? q : 0;
    return s;
}

// A column of the output and the member of the record its values come from.
template <typename Value, typename Stored>
struct Column {
    const Stored* from;
    Value* values;
};

// Where each field of the record line but Date and Time goes from a record: a real field's values into its row of
// FrameOutput::reals, a flag's into its row of FrameOutput::flags.
struct OutputColumns {
    std::vector<Column<double, double>> reals;
    std::vector<Column<int8_t, int32_t>> flags;
};

OutputColumns output_columns(const MeasurementRecord& record, const FrameOutput& output, std::size_t rows) {
    OutputColumns columns;
    for (const RecordField& field : record_fields(variant_of(output.longRecords))) {
        if (is_date_or_time(field)) continue;
        if (field.real != nullptr) {
            columns.reals.push_back({&(record.*field.real), output.reals + rows * columns.reals.size()});
        } else {
            const int32_t* from = field.whole != nullptr ? &(record.*field.whole) : &record.qc[field.flag];
            columns.flags.push_back({from, output.flags + rows * columns.flags.size()});
        }
    }
    return columns;
}

// The value a NaN stands for: one the run reads as missing, below bdat (the missing marker itself unless bdat lies
// below it).
double missing_input(double bdat) {
    return bdat > kMissing ? kMissing : std::nextafter(bdat, -std::numeric_limits<double>::infinity());
}

// Row i of the output from the record the columns come from: the missing-value marker becomes NaN, and with bdat
// below the marker (`missingInputs`) so does a missing input the tests left as it was.
template <bool missingInputs>
void put_row(const OutputColumns& columns, std::size_t i, double missing) {
    for (const auto& column : columns.reals) {
        const double value = *column.from;
        const bool isMissing = value == kMissing || (missingInputs && value == missing);
        column.values[i] = isMissing ? std::numeric_limits<double>::quiet_NaN() : value;
    }
    for (const auto& column : columns.flags) column.values[i] = static_cast<int8_t>(*column.from);
}

// Rows [begin, end) with a record and counters of their own.
void qc_rows(const Settings& s, const FrameInput& input, const FrameOutput& output, std::size_t begin, std::size_t end,
             FileCounters& counters) {
    const int64_t offset = clock_offset_minutes(s);
    const double missing = missing_input(s.bdat);
    LineSet lineSet;
    MeasurementRecord record;
    const OutputColumns columns = output_columns(record, output, input.utcMinutes.size());
    for (std::size_t i = begin; i < end; ++i) {
        for (int q = 1; q <= kQuantityColumns; ++q) {
            if (input.quantity[q] == nullptr) continue;
            const double value = input.quantity[q][i];
            lineSet.X[q] = std::isnan(value) ? missing : value;
        }
        put_date_and_time(input.utcMinutes[i] + offset, lineSet);
        counters.bump(totn);
        qc_record(s, lineSet, record, counters, nullptr);  // dated and in order: first_unusable_row saw to it
        if (missing == kMissing) {
            put_row<false>(columns, i, missing);
        } else {
            put_row<true>(columns, i, missing);
        }
    }
}

// The rows are handed out in this many pieces, in order, to whichever thread is free: a thread slowed by other
// work on its core takes fewer.
constexpr std::size_t kPieces = 256;

// The pieces of rows this thread takes from `next` until none is left.
void qc_pieces(const Settings& s, const FrameInput& input, const FrameOutput& output, std::atomic<std::size_t>& next,
               FileCounters& counters) {
    const std::size_t rows = input.utcMinutes.size();
    const std::size_t piece = (rows + kPieces - 1) / kPieces;
    for (std::size_t begin = next.fetch_add(piece); begin < rows; begin = next.fetch_add(piece)) {
        qc_rows(s, input, output, begin, std::min(begin + piece, rows), counters);
    }
}

}  // namespace

int64_t record_clock_offset_minutes(const Settings& settings) {
    Settings s = settings;
    derive_settings(s);
    return clock_offset_minutes(s);
}

int real_field_count(bool longRecords) {
    int count = 0;
    for (const RecordField& field : record_fields(variant_of(longRecords))) count += field.real != nullptr ? 1 : 0;
    return count;
}

int64_t first_unusable_row(const Settings& settings, std::span<const int64_t> utcMinutes) {
    const int64_t offset = record_clock_offset_minutes(settings);
    for (std::size_t i = 0; i < utcMinutes.size(); ++i) {
        if (i > 0 && utcMinutes[i] <= utcMinutes[i - 1]) return static_cast<int64_t>(i);
        const int year = civil_minute(utcMinutes[i] + offset).year;
        if (year < kFirstYear || year > kLastYear) return static_cast<int64_t>(i);
    }
    return -1;
}

void qc_frame(const Settings& settings, const FrameInput& input, FrameOutput& output, int threads) {
    const Settings s = frame_settings(settings, input);
    const std::size_t rows = input.utcMinutes.size();
    output.counters.reset();
    if (threads < 2 || rows < 2) {
        qc_rows(s, input, output, 0, rows, output.counters);
        return;
    }
    std::atomic<std::size_t> next = 0;
    FileCounters second;
    std::thread helper([&] { qc_pieces(s, input, output, next, second); });
    qc_pieces(s, input, output, next, output.counters);
    helper.join();
    std::array<int32_t, kCounterCount>& sum = output.counters.count;
    for (int c = 0; c < kCounterCount; ++c) sum[c] = wrap_add(sum[c], second.count[c]);
}

}  // namespace skyflag
