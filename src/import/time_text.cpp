/*
 * Turns minute keys into text and ISO time text into minute keys. The parser moves a single
 * position through the text from left to right: helpers consume digits or one character and
 * advance it, and the zone helper has to account for whatever is left. The fields are checked
 * against the calendar only once the whole text has the right form.
 */
#include "import/time_text.h"

#include <cstdio>

namespace skyflag {

namespace {

// Reads exactly `count` digits at text[at...]; advances `at`.
std::optional<int> digits(std::string_view text, std::size_t& at, std::size_t count) {
    // A failed read leaves `at` where it was, since it moves only after the last digit has passed.
    if (text.size() < at + count) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    at += count;
    return value;
}

bool take(std::string_view text, std::size_t& at, char c) {
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

// The zone at the end of an ISO time as minutes east of UTC; nothing when it is malformed.
std::optional<int> zone_offset(std::string_view text, std::size_t at) {
    // Tested first, so that text[at] below is not read past the end.
    if (at == text.size()) return 0;
    if (text[at] == 'Z' && at + 1 == text.size()) return 0;
    const int sign = text[at] == '+' ? 1 : text[at] == '-' ? -1 : 0;
    if (sign == 0) return std::nullopt;
    ++at;
    const auto hours = digits(text, at, 2);
    if (!hours || *hours > 23) return std::nullopt;
    int minutes = 0;
    if (at < text.size()) {
        take(text, at, ':');
        const auto m = digits(text, at, 2);
        if (!m || *m > 59 || at != text.size()) return std::nullopt;
        minutes = *m;
    }
    // "+05:30" gives 5 * 60 + 30 = 330, and "-03:30" gives -210.
    return sign * (*hours * 60 + minutes);
}

}  // namespace

std::string to_text(UtcMinute t) {
    const CivilMinute c = civil_minute(t);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", c.year, c.month, c.day, c.hour, c.minute);
    return text;
}

std::optional<UtcMinute> parse_iso_time(std::string_view text) {
    std::size_t at = 0;
    CivilMinute t;
    const auto year = digits(text, at, 4);
    if (!year || !take(text, at, '-')) return std::nullopt;
    const auto month = digits(text, at, 2);
    if (!month || !take(text, at, '-')) return std::nullopt;
    const auto day = digits(text, at, 2);
    if (!day || !(take(text, at, 'T') || take(text, at, ' '))) return std::nullopt;
    const auto hour = digits(text, at, 2);
    if (!hour || !take(text, at, ':')) return std::nullopt;
    const auto minute = digits(text, at, 2);
    if (!minute) return std::nullopt;
    if (take(text, at, ':')) {
        const auto second = digits(text, at, 2);
        if (!second || *second != 0) return std::nullopt;
        if (take(text, at, '.')) {
            // At least one zero must follow the point; another digit ends the loop and is then
            // refused as a zone.
            const std::size_t fraction = at;
            while (at < text.size() && text[at] == '0') ++at;
            if (at == fraction) return std::nullopt;
        }
    }
    const auto offset = zone_offset(text, at);
    if (!offset) return std::nullopt;
    t = {*year, *month, *day, *hour, *minute};
    // The month is tested before days_in_month is called with it.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > days_in_month(t.year, t.month) || t.hour > 23 ||
        t.minute > 59) {
        return std::nullopt;
    }
    // The result may fall on another day: "2016-01-01T00:30+01:00" is 2015-12-31 23:30.
    return utc_minute(t) - *offset;
}

}  // namespace skyflag
