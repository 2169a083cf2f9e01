#pragma once

#include <cstdint>

namespace skyflag {

// The one calendar of both programs: the Gregorian calendar, with minutes counted from 1970-01-01 00:00 UTC.

// A calendar date and a time of day to the minute.
struct CivilMinute {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

// The minutes of a day.
inline constexpr int kMinutesPerDay = 1440;

// Minutes since 1970-01-01 00:00 UTC: the one key by which times are compared and shifted.
using UtcMinute = int64_t;

// 29 in a leap year (a multiple of 4, but not of 100 unless of 400), else 28; for any year, however far off.
int32_t february_length(int32_t year);
// The days of month 1..12 of the year.
int days_in_month(int year, int month);

// The key of a valid civil time (month 1..12, day within its month, hour 0..23, minute 0..59).
UtcMinute utc_minute(const CivilMinute& t);
CivilMinute civil_minute(UtcMinute t);

}  // namespace skyflag
