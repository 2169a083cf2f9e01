#include "core/calendar.h"

#include <chrono>

namespace skyflag {

int32_t february_length(int32_t year) {
    if (year % 4 != 0) return 28;
    if (year % 400 == 0) return 29;
    return year % 100 == 0 ? 28 : 29;
}

int days_in_month(int year, int month) {
    constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 ? february_length(year) : kLengths[month - 1];
}

// The conversions count days with the standard library's calendar, which is faster than stepping through months
// and is held equal to the months above on every day a run's dates can hold (tests/core/calendar_test.cpp).
UtcMinute utc_minute(const CivilMinute& t) {
    using namespace std::chrono;
    const sys_days date = year(t.year) / month(static_cast<unsigned>(t.month)) / day(static_cast<unsigned>(t.day));
    return date.time_since_epoch().count() * kMinutesPerDay + t.hour * 60 + t.minute;
}

CivilMinute civil_minute(UtcMinute t) {
    using namespace std::chrono;
    int64_t days = t / kMinutesPerDay;
    int64_t minuteOfDay = t % kMinutesPerDay;
    if (minuteOfDay < 0) {
        minuteOfDay += kMinutesPerDay;
        --days;
    }
    const year_month_day date{sys_days{std::chrono::days{days}}};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(minuteOfDay / 60),
            static_cast<int>(minuteOfDay % 60)};
}

}  // namespace skyflag
