/*
 * Reads the notations of a table's time columns (zone names, dates, days of the year, clock cells)
 * into minute counts, and writes an offset back as text. Both kinds of date end in utc_minute,
 * within kFirstYear to kLastYear, and a clock cell gives minutes after midnight, so the two share
 * one unit. The parsers throw nothing themselves: text they don't know and days or times that
 * don't exist give an empty optional, which the caller has to test.
 */
#include "import/local_time.h"

#include <array>
#include <utility>

#include "core/date_time.h"
#include "import/quantity.h"
#include "import/text_words.h"

namespace skyflag {

namespace {

// Zones west of Greenwich are negative. The keys are compared with the result of normalized_name,
// so a new one must be written in that form.
constexpr std::array<std::pair<std::string_view, int>, 8> kZones = {{
    {"est", -5 * 60}, {"cst", -6 * 60}, {"mst", -7 * 60}, {"pst", -8 * 60},
    {"akst", -9 * 60}, {"hst", -10 * 60}, {"ast", -4 * 60}, {"nst", -(3 * 60 + 30)},
}};

// A whole number of exactly `count` digits.
std::optional<int> digits(std::string_view text, std::size_t count) {
    // Testing for digits first keeps out signs and blanks: "+1" has two characters but is refused.
    if (text.size() != count || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return whole_number(text);
}

// Takes the parts as optionals so that date_start can pass on what digits gave untested. The
// month's range is checked before days_in_month is asked about it.
std::optional<UtcMinute> civil_date(std::optional<int> year, std::optional<int> month, std::optional<int> day) {
    if (!year || !month || !day || *year < kFirstYear || *year > kLastYear || *month < 1 || *month > 12 || *day < 1 ||
        *day > days_in_month(*year, *month)) {
        return std::nullopt;
    }
    return utc_minute({*year, *month, *day, 0, 0});
}

}  // namespace

std::optional<int> zone_offset_of(std::string_view name) {
    const std::string wanted = normalized_name(name);
    for (const auto& [zone, offset] : kZones) {
        if (zone == wanted) return offset;
    }
    return std::nullopt;
}

std::string utc_offset_text(int minutes) {
    // The sign is split off because / and % keep it: -210 becomes 210, then 3 and 30, giving
    // "UTC-3:30".
    const int size = minutes < 0 ? -minutes : minutes;
    std::string text = std::string("UTC") + (minutes < 0 ? "-" : "+") + std::to_string(size / 60);
    if (size % 60 != 0) {
        text += size % 60 < 10 ? ":0" : ":";
        text += std::to_string(size % 60);
    }
    return text;
}

std::optional<UtcMinute> date_start(std::string_view text) {
    if (text.size() == 10 && text[2] == '/' && text[5] == '/') {
        return civil_date(digits(text.substr(6, 4), 4), digits(text.substr(0, 2), 2), digits(text.substr(3, 2), 2));
    }
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        return civil_date(digits(text.substr(0, 4), 4), digits(text.substr(5, 2), 2), digits(text.substr(8, 2), 2));
    }
    return std::nullopt;
}

std::optional<UtcMinute> day_of_year_start(int year, int dayOfYear) {
    if (year < kFirstYear || year > kLastYear || dayOfYear < 1 || dayOfYear > (days_in_month(year, 2) == 29 ? 366 : 365)) {
        return std::nullopt;
    }
    return utc_minute({year, 1, 1, 0, 0}) + static_cast<UtcMinute>(dayOfYear - 1) * kMinutesPerDay;
}

std::optional<int> clock_minute(std::string_view text) {
    std::optional<int> hour, minute;
    if (text.size() >= 5 && text[2] == ':') {
        if (text.size() != 5 && (text.size() != 8 || text.substr(5) != ":00")) return std::nullopt;
        hour = digits(text.substr(0, 2), 2);
        minute = digits(text.substr(3, 2), 2);
    } else if (!text.empty() && text.size() <= 4 && text.find_first_not_of("0123456789") == std::string_view::npos) {
        // Dividing by 100 splits the cell: "730" is 7 and 30, "5" is 00:05; "1260" gives minute 60
        // and is refused below.
        const int hhmm = *whole_number(text);
        hour = hhmm / 100;
        minute = hhmm % 100;
    }
    if (!hour || !minute || *hour > 23 || *minute > 59) return std::nullopt;
    return *hour * 60 + *minute;
}

}  // namespace skyflag
