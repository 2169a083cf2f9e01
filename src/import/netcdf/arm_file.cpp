/*
 * Reads an ARM netCDF file in two stages: the constructor checks time, site and quantities, and
 * convert then streams the records to a sink as rows of text. read_time has to run first, because
 * find_quantities compares each variable's dimensions with those of time_offset. A record's time
 * is baseTime_ plus its offset times offsetSeconds_, cut to the minute. Faults of layout or units
 * are refused during construction, while a record without a usable time is refused only when
 * convert reaches it.
 */
#include "import/netcdf/arm_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "import/import_error.h"
#include "import/measured_value.h"
#include "import/netcdf/arm_variables.h"
#include "import/netcdf/time_units.h"
#include "import/netcdf/variable_values.h"

namespace skyflag {

namespace {

// Records read at once.
constexpr std::size_t kBlock = 4096;
// Times beyond this many seconds from 1970 lie far outside the years a run can hold.
constexpr double kLatestSeconds = 1e12;
constexpr double kSecondsPerMinute = 60.0;
constexpr double kPascalsPerHectopascal = 100.0;

// A single-precision coordinate as the file shows it: 36.605, not 36.60499954.
double as_written(float value) {
    ValueBuffer buffer;
    const std::string_view text = float_text(value, buffer);
    // Parsing the float's short text as a double gives the double nearest to 36.605 instead of the
    // widened float. If parsing failed, `written` would keep the widened value.
    double written = value;
    std::from_chars(text.data(), text.data() + text.size(), written);
    return written;
}

std::string number_text(double value) {
    ValueBuffer buffer;
    return std::string(shortest_text(value, buffer));
}

}  // namespace

ArmFile::ArmFile(const std::string& path) : file_(path) {
    read_time();
    read_site();
    find_quantities();
}

// base_time counts seconds from 1970 by its units; time_offset the seconds (by its units) after it.
void ArmFile::read_time() {
    const auto base = file_.required_variable("base_time", "the time of the first record");
    const auto baseUnits = file_.text_attribute(base, "units");
    const auto baseTime = baseUnits ? read_time_units(*baseUnits) : std::nullopt;
    // A base_time needs a reference, as it is the only anchor to 1970; the units of time_offset
    // may do without one.
    if (!baseTime || !baseTime->reference) {
        file_.refuse(base, "needs units such as 'seconds since 1970-1-1 0:00:00 0:00', not " +
                               (baseUnits ? quote(*baseUnits) : std::string("none")));
    }
    const double value = file_.read_scalar(base);
    baseTime_ = *baseTime->reference + value * baseTime->seconds;
    // Written as a negated "less than" so that NaN, for which each comparison is false, is refused
    // too.
    if (!(std::abs(baseTime_) < kLatestSeconds)) file_.refuse(base, "is no time: " + number_text(value));

    timeOffset_ = file_.required_variable("time_offset", "the time of every record after base_time");
    if (!NetcdfFile::is_numeric(timeOffset_) || timeOffset_.dimensions.size() != 1) {
        file_.refuse(timeOffset_, "must hold one number per record");
    }
    const auto offsetText = file_.text_attribute(timeOffset_, "units");
    const auto offsetUnits = offsetText ? read_time_units(*offsetText) : std::nullopt;
    if (!offsetUnits) {
        file_.refuse(timeOffset_, "needs units such as 'seconds since 2004-01-01 00:00:00 0:00', not " +
                                      (offsetText ? quote(*offsetText) : std::string("none")));
    }
    // Both references are in seconds since 1970, and less than half a second between them passes.
    // Units without a reference are taken to count from base_time.
    if (offsetUnits->reference && std::abs(*offsetUnits->reference - baseTime_) >= 0.5) {
        file_.refuse(timeOffset_, "counts from " + quote(*offsetText) + ", base_time gives " +
                                      number_text(baseTime_) + " seconds since 1970: the two disagree");
    }
    offsetSeconds_ = offsetUnits->seconds;
    records_ = file_.dimension_length(timeOffset_.dimensions[0]);
}

std::optional<double> ArmFile::coordinate(const char* name, double limit) const {
    const auto v = file_.variable(name);
    if (!v) return std::nullopt;
    double value = file_.read_scalar(*v);
    const std::vector<double> fill = file_.fill_values(*v);
    // The fill values are compared with the value as it was read. as_written may change the
    // double, so calling it before this test could make a fill value go unrecognised.
    if (!std::isfinite(value) || value <= -999.0 || std::find(fill.begin(), fill.end(), value) != fill.end()) {
        return std::nullopt;
    }
    if (NetcdfFile::is_float(*v)) value = as_written(static_cast<float>(value));
    // The limit itself is allowed, on both sides: a latitude of 90 or -90 passes.
    if (std::abs(value) > limit) file_.refuse(*v, "is out of range: " + number_text(value));
    return value;
}

void ArmFile::read_site() {
    site_.latitude = coordinate("lat", 90.0);
    site_.longitude = coordinate("lon", 180.0);
    site_.elevation = coordinate("alt", 9000.0);
    if (!site_.elevation) return;
    // The variable exists here, since coordinate gave an elevation. A file whose alt has no units
    // attribute is accepted.
    const auto alt = *file_.variable("alt");
    const auto units = file_.text_attribute(alt, "units");
    if (units && !units->starts_with("m")) file_.refuse(alt, "needs units of metres, not " + quote(*units));
}

void ArmFile::find_quantities() {
    // Quantity numbers start at 1; going through them in ascending order gives quantities_ its
    // order.
    for (int a = 1; a <= kQuantityCount; ++a) {
        const Quantity q = quantity_number(a);
        for (std::string_view name : arm_variable_names(q)) {
            const auto v = file_.variable(std::string(name));
            if (!v) continue;
            // A variable that is present but unfit ends the import of the file; the quantity's
            // further names are not tried in its place.
            if (!NetcdfFile::is_numeric(*v) || v->dimensions != timeOffset_.dimensions) {
                file_.refuse(*v, "must hold one number per record, along time_offset's dimension");
            }
            const auto units = file_.text_attribute(*v, "units");
            if (!units) file_.refuse(*v, "has no units attribute");
            const auto unit = read_unit(q, *units);
            if (!unit) {
                file_.refuse(*v, "is in " + quote(*units) + ", which skyflag cannot convert to " +
                                     std::string(unit_name(q, Unit::Standard)) + " (" + std::string(description(q)) + ")");
            }
            quantities_.push_back({q, *v, *unit, *units});
            // The first name found wins, so a quantity is entered at most once and find has one
            // answer.
            break;
        }
    }
}

const ArmQuantity* ArmFile::find(Quantity q) const {
    const auto at = std::find_if(quantities_.begin(), quantities_.end(), [&](const ArmQuantity& a) { return a.quantity == q; });
    // The pointer leads into quantities_, which is filled only during construction; it holds as
    // long as this object stays in place.
    return at == quantities_.end() ? nullptr : &*at;
}

UtcMinute ArmFile::minute_of(double offset, std::size_t record) const {
    const double seconds = baseTime_ + offset * offsetSeconds_;
    // The limit is checked before the cast below, because converting NaN or a double too large for
    // the integer type is undefined.
    if (!(std::abs(seconds) < kLatestSeconds)) {
        file_.refuse(timeOffset_, "gives record " + std::to_string(record + 1) + " no time: " + number_text(offset));
    }
    // With a base of 1072915200 s and an offset of 90 s, 1072915290 / 60 = 17881921.5 gives minute
    // 17881921. floor also rounds down before 1970, where a cast alone would put -30 s into minute
    // 0 instead of -1.
    return static_cast<UtcMinute>(std::floor(seconds / kSecondsPerMinute));
}

void ArmFile::convert(std::span<const Quantity> columns, RowSink& sink, StopRequest stop) const {
    // sources, values, blocks, buffers and texts all run parallel to `columns`; a null source
    // marks a quantity the file lacks.
    std::vector<const ArmQuantity*> sources;
    std::vector<std::optional<VariableValues>> values;
    for (Quantity q : columns) {
        const ArmQuantity* source = find(q);
        sources.push_back(source);
        // A pressure of 101325 Pa is divided by 100 to give 1013.25 hPa; other units are left
        // undivided here.
        const double divisor = source && source->unit == Unit::Pascal ? kPascalsPerHectopascal : 1.0;
        values.push_back(source ? std::optional<VariableValues>(std::in_place, file_, source->variable, divisor) : std::nullopt);
    }
    std::vector<double> offsets(std::min(records_, kBlock));
    std::vector<std::vector<double>> blocks(columns.size(), std::vector<double>(offsets.size()));
    std::vector<ValueBuffer> buffers(columns.size());
    std::vector<std::string_view> texts(columns.size());
    for (std::size_t start = 0; start < records_; start += kBlock) {
        stop_if_requested(stop);
        // The last block may be shorter: 9000 records are read as 4096, 4096 and 808, and only the
        // first `count` elements of the arrays are then current.
        const std::size_t count = std::min(kBlock, records_ - start);
        file_.read(timeOffset_, start, std::span(offsets).first(count));
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (sources[c]) file_.read(sources[c]->variable, start, std::span(blocks[c]).first(count));
        }
        for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t c = 0; c < columns.size(); ++c) {
                // Each column has its own buffer, so that formatting one value doesn't overwrite
                // another of the same row. The next record reuses them, so the texts are good for
                // one row only.
                texts[c] = sources[c] ? values[c]->text(blocks[c][i], buffers[c]) : std::string_view();
            }
            sink.write_row(minute_of(offsets[i], start + i), texts, 0);
        }
    }
}

}  // namespace skyflag
