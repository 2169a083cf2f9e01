#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "import/time_text.h"

namespace skyflag {

// The offset from UTC, in minutes east, of the standard time a clock column is named by ("MST" gives -420;
// EST, CST, MST, PST, AKST, HST, AST, NST, any case); nothing for another name.
std::optional<int> zone_offset_of(std::string_view name);

// "UTC-7", "UTC+5:30" for an offset in minutes east of UTC.
std::string utc_offset_text(int minutes);

// The first minute of a date written "MM/DD/YYYY" (month first, as US tables write it) or "YYYY-MM-DD"; nothing for
// another text or a day that does not exist.
std::optional<UtcMinute> date_start(std::string_view text);

// The first minute of day `dayOfYear` (1 = 1 January) of `year`; nothing when the year has no such day.
std::optional<UtcMinute> day_of_year_start(int year, int dayOfYear);

// The minute of the day of a clock cell: "HH:MM", "HH:MM:00" or the whole number HHMM ("0" is 00:00, "2359" 23:59);
// nothing for another text, a time that does not exist, and seconds other than 00 (a row is one minute).
std::optional<int> clock_minute(std::string_view text);

}  // namespace skyflag
