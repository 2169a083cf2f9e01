#include "import/bsrn/bsrn_file.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "core/date_time.h"
#include "import/import_error.h"
#include "import/measured_value.h"
#include "import/text_words.h"
#include "import/time_text.h"

namespace skyflag {

namespace {

constexpr int kMostMinutes = 31 * kMinutesPerDay;

constexpr std::array<Quantity, 9> kColumns = {Quantity::GSW,  Quantity::DIF,  Quantity::DIR,
                                              Quantity::SWup, Quantity::LWdn, Quantity::LWup,
                                              Quantity::Ta,   Quantity::RH,   Quantity::Prs};
constexpr std::size_t kColumnCount = kColumns.size();
std::size_t column_of(Quantity q) { return static_cast<std::size_t>(number_of(q) - 1); }

// A field of a fixed-column line, from the end of the one before to its last column `end` (0-based, exclusive), as
// the published layout gives them; the mean of a group feeds a quantity. Numbers are right-justified in their
// fields, and a line ends where its last number ends: a line may stop short of a field, which is then blank, but
// never inside one.
struct Field {
    std::size_t end;
    const char* name;
    std::optional<Quantity> quantity = std::nullopt;
};
// The day of month and the minute of day begin every line with a time.
constexpr std::size_t kDayEnd = 3, kMinuteEnd = 8;
// LR0100, first line of a minute: day, minute, then mean, deviation, minimum and maximum of global and direct.
constexpr std::array<Field, 10> kBasicLine1 = {{{kDayEnd, "day of month"}, {kMinuteEnd, "minute of day"},
                                                {15, "global mean", Quantity::GSW}, {21, "global deviation"},
                                                {26, "global minimum"}, {31, "global maximum"},
                                                {38, "direct mean", Quantity::DIR}, {44, "direct deviation"},
                                                {49, "direct minimum"}, {54, "direct maximum"}}};
// Second line: blank up to the diffuse and downward longwave groups, then air temperature, humidity, pressure.
constexpr std::array<Field, 12> kBasicLine2 = {{{8, "blank start"}, {15, "diffuse mean", Quantity::DIF},
                                                {21, "diffuse deviation"}, {26, "diffuse minimum"},
                                                {31, "diffuse maximum"}, {38, "downward longwave mean", Quantity::LWdn},
                                                {44, "downward longwave deviation"}, {49, "downward longwave minimum"},
                                                {54, "downward longwave maximum"}, {63, "air temperature", Quantity::Ta},
                                                {69, "relative humidity", Quantity::RH}, {74, "pressure", Quantity::Prs}}};
// LR0300: day, minute, then the groups of upward shortwave, upward longwave and net radiation.
constexpr std::array<Field, 14> kUpwardLine = {{{kDayEnd, "day of month"}, {kMinuteEnd, "minute of day"},
                                                {15, "upward shortwave mean", Quantity::SWup},
                                                {21, "upward shortwave deviation"}, {26, "upward shortwave minimum"},
                                                {30, "upward shortwave maximum"}, {37, "upward longwave mean", Quantity::LWup},
                                                {43, "upward longwave deviation"}, {48, "upward longwave minimum"},
                                                {53, "upward longwave maximum"}, {60, "net radiation mean"},
                                                {66, "net radiation deviation"}, {71, "net radiation minimum"},
                                                {77, "net radiation maximum"}}};
constexpr int kCoordinateLine = 6;  // of LR0004
// The characters of a record header a message quotes: never more, as the header records hold staff names,
// addresses and e-mails, which no message repeats.
constexpr std::size_t kQuotedHeader = 6;

enum Mark : uint8_t { Basic = 1, Upward = 2 };

std::string_view field_text(std::string_view line, std::size_t begin, std::size_t end) {
    if (begin >= line.size()) return {};
    return line.substr(begin, end - begin);
}

std::string columns_text(std::size_t begin, std::size_t end) {
    return "columns " + std::to_string(begin + 1) + "-" + std::to_string(end);
}


// One file being read: the logical record in progress and the line within it.
class BsrnParser {
public:
    using FieldText = BsrnReader::FieldText;

    BsrnParser(TextFile& in, std::vector<FieldText>& values, std::vector<uint8_t>& marks,
               std::vector<uint32_t>& given)
        : in_(in), values_(values), marks_(marks), given_(given) {}

    BsrnFileInfo parse();

private:
    [[noreturn]] void refuse(const std::string& what) const { refuse_input(in_.name(), in_.line_number(), what); }
    // Whether the line just read is the last of a plain file and has no line end: station-to-archive files end every
    // line with one, so such a file was cut in its transfer (a compressed file's check shows a cut as such).
    bool cut_transfer() const { return !in_.line_ended() && !in_.compressed(); }
    int whole_field(std::string_view line, std::size_t begin, std::size_t end, const char* what) const;
    int record_number(std::string_view line) const;
    void end_record();
    void station_line(std::string_view line);
    void coordinate_line(std::string_view line);
    void check_line_end(std::string_view line, std::span<const Field> fields) const;
    std::size_t minute_index(std::string_view line, Mark mark);
    void store(std::string_view line, std::size_t minute, std::span<const Field> fields);

    TextFile& in_;
    std::vector<FieldText>& values_;
    std::vector<uint8_t>& marks_;
    std::vector<uint32_t>& given_;
    BsrnFileInfo info_;
    int record_ = 0;
    int lineInRecord_ = 0;
    bool seenDescription_ = false, seenBasic_ = false;
    std::size_t basicMinute_ = 0;  // of the LR0100 line pair in progress
};

int BsrnParser::whole_field(std::string_view line, std::size_t begin, std::size_t end, const char* what) const {
    const auto value = whole_number(trimmed(field_text(line, begin, end)));
    if (!value) {
        refuse(std::string(what) + " in " + columns_text(begin, end) + " is not a whole number: " +
               quote(field_text(line, begin, end)));
    }
    return *value;
}

// "*U0100" or "*C0100" gives 100.
int BsrnParser::record_number(std::string_view line) const {
    const std::string_view id = trimmed(line);
    const bool digits = id.size() == 6 && id.find_first_not_of("0123456789", 2) == std::string_view::npos;
    const auto number = digits && (id[1] == 'U' || id[1] == 'C') ? whole_number(id.substr(2)) : std::nullopt;
    if (!number) {
        refuse(quote(line.substr(0, kQuotedHeader)) + (line.size() > kQuotedHeader ? "..." : "") +
               " is not a logical-record header (*U or *C, then 4 digits)");
    }
    return *number;
}

void BsrnParser::station_line(std::string_view line) {
    info_.station = whole_field(line, 0, 3, "station number");
    info_.month = whole_field(line, 3, 6, "month");
    info_.year = whole_field(line, 6, 11, "year");
    if (info_.month < 1 || info_.month > 12) refuse("month " + std::to_string(info_.month) + " is not 1 to 12");
    if (info_.year < kFirstYear || info_.year > kLastYear) {
        refuse("year " + std::to_string(info_.year) + " lies outside " + std::to_string(kFirstYear) + " to " +
               std::to_string(kLastYear));
    }
}

// Latitude + 90 (0..180), longitude + 180 (0..360), altitude in metres, separated by blanks.
void BsrnParser::coordinate_line(std::string_view line) {
    double numbers[3];
    std::size_t at = 0;
    for (double& number : numbers) {
        at = line.find_first_not_of(' ', at);
        const std::size_t end = at == std::string_view::npos ? at : line.find(' ', at);
        const MeasuredValue v = read_measured_value(at == std::string_view::npos ? std::string_view() : line.substr(at, end - at));
        if (v.kind != MeasuredValue::Kind::Number) {
            refuse("LR0004 line 6 must start with latitude + 90, longitude + 180 and altitude (the line is not quoted: "
                   "the station description may hold addresses)");
        }
        number = v.value;
        at = end;
    }
    if (numbers[0] < 0.0 || numbers[0] > 180.0 || numbers[1] < 0.0 || numbers[1] > 360.0) {
        refuse("LR0004 coordinates out of range: latitude + 90 must lie within 0..180 and longitude + 180 within 0..360");
    }
    info_.site = {numbers[0] - 90.0, numbers[1] - 180.0, numbers[2]};
}

// The minute of the month a line is for.
std::size_t BsrnParser::minute_index(std::string_view line, Mark mark) {
    if (info_.month == 0) refuse("measurements before the month is known (LR0001)");
    const int day = whole_field(line, 0, kDayEnd, "day of month");
    const int minute = whole_field(line, kDayEnd, kMinuteEnd, "minute of day");
    if (day < 1 || day > days_in_month(info_.year, info_.month)) {
        refuse("day " + std::to_string(day) + " is not a day of " + std::to_string(info_.year) + "-" +
               std::to_string(info_.month));
    }
    if (minute < 0 || minute >= kMinutesPerDay) refuse("minute " + std::to_string(minute) + " is out of range (0 to 1439)");
    const std::size_t index = static_cast<std::size_t>((day - 1) * kMinutesPerDay + minute);
    if (marks_[index] & mark) {
        refuse("day " + std::to_string(day) + " minute " + std::to_string(minute) + " is given twice");
    }
    if (marks_[index] == 0) given_.push_back(static_cast<uint32_t>(index));
    marks_[index] |= mark;
    return index;
}

// A line that ends inside a field cut its number short; a plain file that stops inside a field without a line end
// was cut short, even where the field's text so far is blank.
void BsrnParser::check_line_end(std::string_view line, std::span<const Field> fields) const {
    std::size_t begin = 0;
    for (const Field& field : fields) {
        if (line.size() > begin && line.size() < field.end) {
            const std::string where = std::string(field.name) + " (" + columns_text(begin, field.end) + ")";
            if (cut_transfer()) refuse("the file ends without a line end inside the " + where + ": it is cut short");
            const std::string_view text = line.substr(begin);
            if (!trimmed(text).empty()) refuse("the line ends inside the " + where + ": " + quote(text) + " is a number cut short");
            return;
        }
        begin = field.end;
    }
}

void BsrnParser::store(std::string_view line, std::size_t minute, std::span<const Field> fields) {
    const std::size_t width = fields.back().end;
    if (line.size() > width && !trimmed(line.substr(width)).empty()) {
        refuse("text after column " + std::to_string(width) + ", where this record's lines end: " +
               quote(line.substr(width)));
    }
    std::size_t begin = 0;
    for (const Field& field : fields) {
        const std::size_t fieldBegin = std::exchange(begin, field.end);
        if (!field.quantity) continue;
        const MeasuredValue v = read_measured_value(field_text(line, fieldBegin, field.end));
        if (v.kind == MeasuredValue::Kind::NotANumber) {
            refuse(std::string(field.name) + " in " + columns_text(fieldBegin, field.end) + " is not a number: " +
                   quote(v.text));
        }
        // Temperature and humidity also mark a missing value as -99.9.
        const bool missing = v.kind == MeasuredValue::Kind::Missing ||
                             (v.value == -99.9 && (field.quantity == Quantity::Ta || field.quantity == Quantity::RH));
        FieldText& stored = values_[minute * kColumnCount + column_of(*field.quantity)];
        stored.size = missing ? 0 : static_cast<uint8_t>(v.text.copy(stored.text, sizeof stored.text));
    }
}

void BsrnParser::end_record() {
    if (record_ == 1 && lineInRecord_ < 1) refuse("LR0001 ends before its station line");
    if (record_ == 4 && lineInRecord_ < kCoordinateLine) refuse("LR0004 ends before its coordinates (its line 6)");
    if (record_ == 100 && lineInRecord_ % 2 == 1) refuse("LR0100 ends after the first of the two lines of a minute");
}

BsrnFileInfo BsrnParser::parse() {
    std::string_view line;
    if (!in_.next_line(line) || line.rfind("*", 0) != 0 || record_number(line) != 1) {
        refuse_input(in_.name(), 1, "not a BSRN station-to-archive file: the first line must be *U0001 or *C0001");
    }
    record_ = 1;
    while (in_.next_line(line)) {
        if (!line.empty() && line.front() == '*') {
            end_record();
            record_ = record_number(line);
            lineInRecord_ = 0;
            if (record_ == 1) refuse("a second LR0001 (station and month): a file holds one station-month");
            if (record_ == 4 && seenDescription_) refuse("a second LR0004 (station description): a file describes its station once");
            seenDescription_ |= record_ == 4;
            seenBasic_ |= record_ == 100;
            info_.upward |= record_ == 300;
            continue;
        }
        ++lineInRecord_;
        if (record_ == 1 && lineInRecord_ == 1) {
            station_line(line);
        } else if (record_ == 4 && lineInRecord_ == kCoordinateLine) {
            coordinate_line(line);
        } else if (record_ == 100 && lineInRecord_ % 2 == 1) {
            check_line_end(line, kBasicLine1);
            basicMinute_ = minute_index(line, Basic);
            store(line, basicMinute_, kBasicLine1);
        } else if (record_ == 100) {
            check_line_end(line, kBasicLine2);
            store(line, basicMinute_, kBasicLine2);
        } else if (record_ == 300) {
            check_line_end(line, kUpwardLine);
            store(line, minute_index(line, Upward), kUpwardLine);
        }
    }
    if (cut_transfer()) refuse("the file ends without a line end: it is cut short");
    end_record();
    if (!seenDescription_) refuse_input(in_.name(), 0, "no LR0004 (station description): the station's coordinates are unknown");
    if (!seenBasic_) refuse_input(in_.name(), 0, "no LR0100 (basic measurements)");
    return info_;
}

}  // namespace

BsrnReader::BsrnReader() : values_(kMostMinutes * kColumnCount), marks_(kMostMinutes, 0) {}

std::span<const Quantity> BsrnReader::columns() { return kColumns; }

BsrnFileInfo BsrnReader::convert(TextFile& in, RowSink& sink) {
    // Only the minutes the file before gave hold anything (a refused file too): a file of a few minutes costs a
    // few minutes, not a month.
    for (const uint32_t minute : given_) {
        std::fill_n(values_.begin() + static_cast<std::ptrdiff_t>(minute * kColumnCount), kColumnCount, FieldText{});
        marks_[minute] = 0;
    }
    given_.clear();
    const BsrnFileInfo info = BsrnParser(in, values_, marks_, given_).parse();

    // Files list the minutes in time order, but need not.
    if (!std::is_sorted(given_.begin(), given_.end())) std::sort(given_.begin(), given_.end());
    const UtcMinute start = utc_minute({info.year, info.month, 1, 0, 0});
    std::array<std::string_view, kColumnCount> texts;
    for (const uint32_t minute : given_) {
        for (std::size_t c = 0; c < kColumnCount; ++c) {
            const FieldText& value = values_[minute * kColumnCount + c];
            texts[c] = {value.text, value.size};
        }
        sink.write_row(start + static_cast<UtcMinute>(minute), texts, 0);
    }
    return info;
}

}  // namespace skyflag
