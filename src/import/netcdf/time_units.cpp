/*
 * Reads a units text such as "seconds since 1970-01-01 00:00:00 0:00" into the length of the unit
 * in seconds and, after "since", the reference time in seconds, shifted to UTC. One Cursor passes
 * by reference through the readers, each taking its piece from the front, so they must run in the
 * order of the text. A piece that does not fit makes the whole result nothing, and so does text
 * left over at the end.
 */
#include "import/netcdf/time_units.h"

#include <array>
#include <charconv>
#include <cmath>

#include "import/time_text.h"

namespace skyflag {

namespace {

struct UnitName {
    std::string_view name;
    double seconds;
};

// A longer name must come before its own beginnings, since take_word() does not look at what
// follows the match: with "s" first, "seconds" would leave "econds" and the search for "since"
// would fail.
constexpr std::array<UnitName, 12> kUnits = {{
    {"seconds", 1.0}, {"second", 1.0}, {"secs", 1.0}, {"sec", 1.0}, {"s", 1.0},
    {"minutes", 60.0}, {"minute", 60.0}, {"min", 60.0},
    {"hours", 3600.0}, {"hour", 3600.0}, {"days", 86400.0}, {"day", 86400.0},
}};

// Reads the text from `at` on, one piece at a time.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    bool at_end() const { return at_ == text_.size(); }
    void skip_blanks() {
        while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    }
    bool take(char c) {
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    bool take_word(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    // A whole number of 1 to `most` digits.
    std::optional<int> number(std::size_t most) {
        std::size_t end = at_;
        while (end < text_.size() && end - at_ < most && text_[end] >= '0' && text_[end] <= '9') ++end;
        if (end == at_) return std::nullopt;
        int value = 0;
        // The error result can go unread: there is at least one digit, and the callers ask for at
        // most 4, which fit an int. Further digits stay in the text, so "123:00" gives hour 12 and
        // then fails where ':' is due.
        std::from_chars(text_.data() + at_, text_.data() + end, value);
        at_ = end;
        return value;
    }
    // Seconds with an optional decimal fraction.
    std::optional<double> seconds() {
        // Keeps out a minus sign, "inf" and "nan", which from_chars would accept.
        if (at_end() || text_[at_] < '0' || text_[at_] > '9') return std::nullopt;
        double value = 0.0;
        const auto result = std::from_chars(text_.data() + at_, text_.data() + text_.size(), value, std::chars_format::fixed);
        if (result.ec != std::errc() || !(value < 60.0)) return std::nullopt;
        at_ = static_cast<std::size_t>(result.ptr - text_.data());
        return value;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

std::optional<double> unit_seconds(Cursor& in) {
    for (const UnitName& unit : kUnits) {
        if (in.take_word(unit.name)) return unit.seconds;
    }
    return std::nullopt;
}

// Seconds since midnight of the time of day "h:m[:s[.f]]".
std::optional<double> time_of_day(Cursor& in) {
    const auto hour = in.number(2);
    if (!hour || *hour > 23 || !in.take(':')) return std::nullopt;
    const auto minute = in.number(2);
    if (!minute || *minute > 59) return std::nullopt;
    double second = 0.0;
    if (in.take(':')) {
        const auto s = in.seconds();
        if (!s) return std::nullopt;
        second = *s;
    }
    return *hour * 3600.0 + *minute * 60.0 + second;
}

// The zone's offset from UTC in seconds: nothing, "Z", "UTC", "GMT", or [+-]h[:mm] / [+-]hhmm.
std::optional<double> zone_offset(Cursor& in) {
    if (in.at_end() || in.take_word("Z") || in.take_word("UTC") || in.take_word("GMT")) return 0.0;
    // A zone without a sign counts as ahead of UTC. The sign stays apart from the hours so that
    // "-0:30" gives -1800.
    const int sign = in.take('-') ? -1 : (in.take('+'), 1);
    const auto hours = in.number(4);
    if (!hours) return std::nullopt;
    int h = *hours, m = 0;
    if (in.take(':')) {
        const auto minutes = in.number(2);
        if (!minutes) return std::nullopt;
        m = *minutes;
    } else if (h > 99) {
        // Hours and minutes run together: "+0530" is read as 530, which gives h = 5 and m = 30, or
        // 19800 seconds.
        m = h % 100;
        h /= 100;
    }
    if (h > 14 || m > 59) return std::nullopt;
    return sign * (h * 3600.0 + m * 60.0);
}

std::optional<double> reference_time(Cursor& in) {
    const auto year = in.number(4);
    if (!year || !in.take('-')) return std::nullopt;
    const auto month = in.number(2);
    if (!month || *month < 1 || *month > 12 || !in.take('-')) return std::nullopt;
    const auto day = in.number(2);
    if (!day || *day < 1 || *day > days_in_month(*year, *month)) return std::nullopt;
    double seconds = static_cast<double>(utc_minute({*year, *month, *day, 0, 0})) * 60.0;
    // After 'T' a time must follow; after blanks it may be absent, and the date alone means
    // midnight UTC.
    if (in.take('T') || (in.skip_blanks(), !in.at_end())) {
        const auto time = time_of_day(in);
        if (!time) return std::nullopt;
        seconds += *time;
        in.skip_blanks();
        const auto offset = zone_offset(in);
        if (!offset) return std::nullopt;
        // A zone ahead of UTC reaches the same clock time earlier: "2020-01-01 00:00 +1:00" lies
        // 3600 seconds before midnight UTC of that date.
        seconds -= *offset;
    }
    in.skip_blanks();
    if (!in.at_end()) return std::nullopt;
    return seconds;
}

}  // namespace

std::optional<TimeUnits> read_time_units(std::string_view text) {
    Cursor in(text);
    in.skip_blanks();
    TimeUnits units;
    const auto seconds = unit_seconds(in);
    if (!seconds) return std::nullopt;
    units.seconds = *seconds;
    in.skip_blanks();
    // A unit without "since" is accepted and leaves the reference empty.
    if (in.at_end()) return units;
    if (!in.take_word("since")) return std::nullopt;
    in.skip_blanks();
    units.reference = reference_time(in);
    if (!units.reference) return std::nullopt;
    return units;
}

}  // namespace skyflag
