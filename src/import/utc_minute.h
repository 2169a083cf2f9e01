#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skyflag {

// A calendar date and a time of day to the minute, universal time.
struct CivilMinute {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

// The minutes of a day.
inline constexpr int kMinutesPerDay = 1440;

// Minutes since 1970-01-01 00:00 UTC: the one key by which times are compared and shifted.
using UtcMinute = int64_t;

// The earliest and latest years a configuration's dates can hold (yyyymmdd from 19000000 to 21000000).
inline constexpr int kFirstYear = 1900;
inline constexpr int kLastYear = 2099;

int days_in_month(int year, int month);
// The key of a valid civil time (month 1..12, day within its month, hour 0..23, minute 0..59).
UtcMinute utc_minute(const CivilMinute& t);
CivilMinute civil_minute(UtcMinute t);
// "2016-06-01 00:00".
std::string to_text(UtcMinute t);

// An ISO 8601 date and time of day: YYYY-MM-DD, then "T" or one blank, hh:mm, optionally :ss and a decimal
// fraction (dropped: the time is that of its minute), then optionally "Z", or an offset from UTC +hh:mm, +hhmm
// or +hh (or with "-"), which is taken away to give UTC. No zone means UTC. Nothing when the text is not such
// a time or names no real date or time of day.
std::optional<UtcMinute> parse_iso_time(std::string_view text);

}  // namespace skyflag
