/*
 * Reads a daily file line by line: two station lines, then the records, each tested for its number
 * of values, time, numbers and pyrgeometer unit before the next is read. Values are read with
 * read_measured_value and, until a difference turns up, also with read_free, to learn whether the
 * file can be read where it is. Checking and converting are the same pass; a sink makes the
 * difference. A checker serves one file, as its result builds up in file_.
 */
#include "import/surfrad/surfrad_file.h"

#include <array>

#include "core/date_time.h"
#include "import/import_error.h"
#include "import/measured_value.h"
#include "import/text_words.h"
#include "textio/free_form_read.h"

namespace skyflag {

namespace {

// More values than any layout holds, so that a record with too many is counted.
constexpr std::size_t kMostValues = 64;
constexpr int kLatestZone = 14, kEarliestZone = -12;
constexpr double kMissingAtOrBelow = -999.0;

// Whether skyflag's reader reads a value as the check does: a number as the same number, a missing value as one at
// or below -999 (missing to the run too).
bool read_alike(std::string_view text, double read) {
    const MeasuredValue v = read_measured_value(text);
    // A word that is not a number would be treated as missing here; record() refuses such words
    // first.
    return v.kind == MeasuredValue::Kind::Number ? read == v.value : read <= kMissingAtOrBelow;
}

std::optional<double> number(std::string_view text) {
    const MeasuredValue v = read_measured_value(text);
    if (v.kind != MeasuredValue::Kind::Number) return std::nullopt;
    return v.value;
}

// "m" (SURFRAD) or a time zone in whole hours (SOLRAD).
bool elevation_unit_or_zone(std::string_view word) {
    if (word == "m") return true;
    const auto zone = whole_number(word);
    return zone && *zone >= kEarliestZone && *zone <= kLatestZone;
}

// Checks a file's records; where given a sink, also hands it each record's minute in the converted layout `columns`.
class DailyFileChecker {
public:
    DailyFileChecker(TextFile& in, Timeline& timeline, std::span<const Quantity> columns = {}, RowSink* sink = nullptr)
        : in_(in), timeline_(timeline), columns_(columns), sink_(sink), texts_(columns.size()), buffers_(columns.size()) {}
    DailyFile check();

private:
    [[noreturn]] void refuse(const std::string& what) const { refuse_input(in_.name(), in_.line_number(), what); }
    void header();
    void record(std::string_view line);
    UtcMinute check_time(std::span<const std::string_view> words);
    void take_temperatures(std::span<const std::string_view> words);
    void find_unread(std::string_view line, std::span<const std::string_view> words);
    void convert(UtcMinute t, std::span<const std::string_view> words);

    TextFile& in_;
    Timeline& timeline_;
    std::span<const Quantity> columns_;
    RowSink* sink_;
    DailyFile file_;
    std::array<int32_t, DailyLayout::kWholeNumbers> wholes_{};
    std::vector<double> reals_;
    std::vector<std::string_view> texts_;
    // One buffer per column, as all texts of a row are passed to the sink together.
    std::vector<ValueBuffer> buffers_;
};

void DailyFileChecker::header() {
    std::string_view line;
    if (!in_.next_line(line)) refuse_input(in_.name(), 0, "empty file: a SURFRAD or SOLRAD file starts with its station's name");
    file_.name = std::string(trimmed(line));
    if (!in_.next_line(line)) refuse_input(in_.name(), 1, "the file ends before its station line");
    const auto site = read_surfrad_station_line(line);
    if (!site) {
        refuse_input(in_.name(), 2, "not a station line (latitude, longitude, elevation, then 'm' or a time zone, "
                                    "optionally 'version' and a number): " + quote(line));
    }
    file_.site = *site;
}

UtcMinute DailyFileChecker::check_time(std::span<const std::string_view> words) {
    std::array<int, DailyLayout::kWholeNumbers> n{};
    // All six must be whole numbers, the day of year included, though the time is built from the
    // other five.
    for (std::size_t i = 0; i < n.size(); ++i) {
        const auto value = whole_number(words[i]);
        if (!value) refuse(quote(words[i]) + " is not a whole number");
        n[i] = *value;
    }
    // Columns count from 1, the array from 0: the month, column 3, is n[2].
    const CivilMinute t{n[DailyLayout::kYearColumn - 1], n[DailyLayout::kMonthColumn - 1], n[DailyLayout::kDayColumn - 1],
                        n[DailyLayout::kHourColumn - 1], n[DailyLayout::kMinuteColumn - 1]};
    // The month is tested before days_in_month gets it, and the whole date and time before
    // utc_minute does.
    if (t.year < kFirstYear || t.year > kLastYear || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > days_in_month(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59) {
        refuse("no valid date and time in year, month, day, hour, minute");
    }
    timeline_.add(utc_minute(t), in_.name(), in_.line_number());
    return utc_minute(t);
}

// Feeds the file's unit from the columns its layout has: four in SURFRAD, two in the 31-value
// SOLRAD layout, none in the 22-value one. Missing values are passed over, so they neither decide
// the unit nor contradict it.
void DailyFileChecker::take_temperatures(std::span<const std::string_view> words) {
    for (Quantity q : {Quantity::LWdTc, Quantity::LWdTd, Quantity::LWuTc, Quantity::LWuTd}) {
        const int column = file_.layout->realColumn[number_of(q)];
        if (column == 0) continue;
        // The words start with the six whole numbers: LWdTc in SURFRAD, real column 13, is
        // words[18].
        const MeasuredValue v = read_measured_value(words[DailyLayout::kWholeNumbers + column - 1]);
        if (v.kind == MeasuredValue::Kind::Number) {
            file_.pyrgeometerUnit.take(v.value, file_.layout->name[number_of(q)], in_.name(), in_.line_number());
        }
    }
}

// The record read as skyflag reads it, with its own reader: its whole numbers, then its reals.
void DailyFileChecker::find_unread(std::string_view line, std::span<const std::string_view> words) {
    // 48 words leave 42 reals. The span must hold just the record, as its size sets how many reals
    // the reader is asked for.
    reals_.resize(words.size() - DailyLayout::kWholeNumbers);
    bool alike = read_free(line, wholes_, reals_).ok();
    for (std::size_t i = 0; alike && i < wholes_.size(); ++i) alike = whole_number(words[i]) == wholes_[i];
    for (std::size_t i = 0; alike && i < reals_.size(); ++i) alike = read_alike(words[DailyLayout::kWholeNumbers + i], reals_[i]);
    if (alike) return;
    // The whole record is reported unless a single real can be blamed. It stays when the reals
    // pass one by one and the difference lies in a whole number or in reading the line as a whole.
    file_.unreadLine = in_.line_number();
    file_.unreadValue = std::string(line);
    for (std::size_t i = DailyLayout::kWholeNumbers; i < words.size(); ++i) {
        double read = 0.0;
        if (!read_free(words[i], {}, std::span(&read, 1)).ok() || !read_alike(words[i], read)) {
            file_.unreadValue = std::string(words[i]);
            return;
        }
    }
}

// The order matters: the count is settled before words are indexed, and conversion comes last, so
// that the sink gets a record only after it has passed the checks.
void DailyFileChecker::record(std::string_view line) {
    std::array<std::string_view, kMostValues> words;
    const std::size_t count = split_words(line, words);
    // The first record picks the layout and later ones must match it: after a record of 22 values
    // one of 31 is refused, though 31 is a known layout too.
    if (!file_.layout) {
        file_.layout = daily_layout_of(count);
        if (!file_.layout) {
            refuse(std::to_string(count) + " values; a record holds 48 (SURFRAD), 22 or 31 (SOLRAD)");
        }
    }
    if (count != file_.layout->values) {
        refuse(std::to_string(count) + " values; the records before hold " + std::to_string(file_.layout->values));
    }
    const UtcMinute t = check_time(words);
    // Covers the quality codes and standard deviations too, not just the columns that are used.
    for (std::size_t i = DailyLayout::kWholeNumbers; i < count; ++i) {
        if (read_measured_value(words[i]).kind == MeasuredValue::Kind::NotANumber) {
            refuse(quote(words[i]) + " is not a number");
        }
    }
    take_temperatures(words);
    // One difference is enough to have the files converted, so the second reading stops after it.
    // first(count) cuts off the unused slots of the 64.
    if (file_.unreadLine == 0) find_unread(line, std::span(words).first(count));
    if (sink_ != nullptr) convert(t, words);
}

// Each quantity's value as written, or missing.
void DailyFileChecker::convert(UtcMinute t, std::span<const std::string_view> words) {
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        const int real = file_.layout->realColumn[number_of(columns_[c])];
        // The columns must be quantities of this layout: a real column of 0 would pick words[5],
        // the minute.
        const MeasuredValue v = read_measured_value(words[DailyLayout::kWholeNumbers + static_cast<std::size_t>(real) - 1]);
        // An empty text stands for a missing value in the row.
        texts_[c] = v.kind == MeasuredValue::Kind::Number ? converted_text(v, buffers_[c]) : std::string_view();
    }
    sink_->write_row(t, texts_, in_.line_number());
}

DailyFile DailyFileChecker::check() {
    header();
    std::string_view line;
    while (in_.next_line(line)) record(line);
    // Callers use the layout without testing it for null, which this refusal allows.
    if (!file_.layout) refuse_input(in_.name(), 0, "no records after the station line");
    return file_;
}

}  // namespace

std::optional<Site> read_surfrad_station_line(std::string_view line) {
    // Seven slots for at most six words, so that a longer line is counted as such and rejected.
    std::array<std::string_view, 7> w;
    const std::size_t count = split_words(line, w);
    const bool version = count == 6 && w[4] == "version" && whole_number(w[5]);
    // The count is tested first, so w[3] is looked at only when the line has that word.
    if ((count != 4 && !version) || !elevation_unit_or_zone(w[3])) return std::nullopt;
    const auto latitude = number(w[0]);
    const auto longitude = number(w[1]);
    const auto elevation = number(w[2]);
    if (!latitude || !longitude || !elevation || *latitude < -90 || *latitude > 90 || *longitude < -180 ||
        *longitude > 180) {
        return std::nullopt;
    }
    // West is negative in Site: 105.92 and -105.92 both become -105.92.
    return Site{*latitude, *longitude > 0 ? -*longitude : *longitude, *elevation};
}

DailyFile check_surfrad_file(TextFile& in, Timeline& timeline) { return DailyFileChecker(in, timeline).check(); }

// Runs on a Timeline of its own, so this second reading adds nothing to the caller's. The layout
// is found again from the file's first record.
void convert_surfrad_file(TextFile& in, std::span<const Quantity> columns, RowSink& sink) {
    Timeline checked;
    DailyFileChecker(in, checked, columns, &sink).check();
}

}  // namespace skyflag
