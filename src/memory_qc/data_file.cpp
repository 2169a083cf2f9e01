/*
 * Reads a data file into columns of equal length: the UTC minutes, the quantities the settings
 * give a column, and the extra columns. read_data_file runs a DataFileReader once: it opens the
 * file, passes the header lines, then decodes one line set after another into the same record and
 * appends those accepted in time order. A failure ends the whole read with a DataFileError, which
 * names the line once the file is open; no partial result is returned.
 */
#include <algorithm>

#include "core/calendar.h"
#include "core/date_time.h"
#include "core/line_set.h"
#include "core/measurement_record.h"
#include "memory_qc/memory_qc.h"
#include "pipeline/line_set_reader.h"
#include "textio/fatal_error.h"
#include "textio/free_form_read.h"
#include "textio/input_file.h"

namespace skyflag {

namespace {

std::string number(int32_t value) { return std::to_string(value); }

class DataFileReader {
public:
    // Settings and path are held by reference and must outlive the reader.
    DataFileReader(const Settings& settings, const std::string& path)
        : s_(settings), path_(path), offset_(record_clock_offset_minutes(settings)) {}

    // Good for one call, as the records are moved out at the end.
    DataFileRecords read() {
        data_ = InputFile::open(path_);
        // Thrown directly because refuse asks the open file for its line number.
        if (!data_) throw DataFileError(path_ + ": cannot be opened");
        prepare_columns();
        try {
            skip_header_lines();
            while (read_line_set(*data_, s_, lineSet_) == LineSetOutcome::Read) take_record();
        } catch (const FatalError& error) {
            refuse(std::string(fatal_reason(error.code())) + " (the run ends with error " +
                   std::to_string(static_cast<int>(error.code())) + ")");
        }
        return std::move(records_);
    }

private:
    // Needs data_ to be open.
    [[noreturn]] void refuse(const std::string& why) const {
        throw DataFileError(path_ + ", line " + std::to_string(data_->line_number()) + ": " + why);
    }

    void prepare_columns() {
        for (int q = 1; q <= kQuantityColumns; ++q) present_[q] = s_.a[q] != 0;
        records_.extra.resize(static_cast<std::size_t>(std::clamp(s_.enum_, 0, kMaxExtraColumns)));
    }

    void skip_header_lines() {
        // A read without items goes past one line; with nh at 0 or below nothing is skipped.
        for (int32_t i = 0; i < s_.nh; ++i) {
            if (!read_free(*data_, {}, {}).ok()) refuse("the file ends among its " + number(s_.nh) + " header lines");
        }
    }

    void take_record() {
        const Decoded date = decode_date(s_, lineSet_, record_);
        if (date == Decoded::InvalidLayout) refuse("dattyp " + number(s_.dattyp) + " is no date layout (0 to 4)");
        if (date == Decoded::OutOfRange) refuse("the date " + number(record_.Date) + " lies outside 1900 to 2099");
        const Decoded time = decode_time(s_, lineSet_, record_);
        if (time == Decoded::InvalidLayout) refuse("timtyp " + number(s_.timtyp) + " is no time layout (0 to 4)");
        if (time == Decoded::OutOfRange) refuse("the time " + number(record_.Time) + " is no time of the day");
        if (!accept_in_order(record_, clock_)) return;  // the run drops it too
        // The offset leads from UTC to the record clock, so it is subtracted: at -300, clock
        // minute 600 is UTC minute 900. clock_minute may refuse, and does so before any column has
        // grown.
        records_.utcMinutes.push_back(clock_minute() - offset_);
        for (int q = 1; q <= kQuantityColumns; ++q) {
            if (present_[q]) records_.quantity[q].push_back(lineSet_.real(s_.a[q]));
        }
        for (std::size_t i = 0; i < records_.extra.size(); ++i) {
            records_.extra[i].push_back(lineSet_.real(s_.e[i + 1]));
        }
    }

    // The record's minute on its clock: a date and time of the calendar, which a frame's index can hold.
    int64_t clock_minute() const {
        const CivilMinute t{record_.year, record_.month, record_.day, record_.hr, record_.minit};
        // The month is tested first, so days_in_month is not asked about a month 13; 30 February
        // fails on the day.
        if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > days_in_month(t.year, t.month) || t.hour < 0 ||
            t.hour > 23 || t.minute < 0 || t.minute > 59) {
            refuse("the date " + number(record_.Date) + " and time " + number(record_.Time) +
                   " are no minute of the calendar (the run takes them as they are; a frame's index cannot)");
        }
        return utc_minute(t);
    }

    const Settings& s_;
    const std::string& path_;
    const int64_t offset_;
    std::unique_ptr<InputFile> data_;
    LineSet lineSet_;
    MeasurementRecord record_;
    // Carries the order check from one record to the next, so it belongs to a single file.
    RecordClock clock_;
    std::array<bool, kQuantityColumns + 1> present_{};
    DataFileRecords records_;
};

}  // namespace

DataFileRecords read_data_file(const Settings& settings, const std::string& path) {
    return DataFileReader(settings, path).read();
}

}  // namespace skyflag
