/*
 * Decodes a record's date and time from the columns its settings select, and keeps records in time
 * order. decode_date must run before decode_time on the same record, because a time of 24:00 or
 * later steps the date just decoded, and a real date's fraction is measured from it. Products and
 * sums that column values could overflow wrap around, and range checks follow them.
 * accept_in_order then compares the final date and time with a clock the caller keeps between
 * records.
 */
#include "core/date_time.h"

#include <cmath>

#include "core/calendar.h"
#include "core/wrapping_int.h"

namespace skyflag {

namespace {

int32_t month_length(int32_t year, int32_t month) {
    return month >= 1 && month <= 12 ? days_in_month(year, month) : 31;  // month 13 of a day past December
}

int32_t compose_date(int32_t year, int32_t month, int32_t day) {
    return wrap_add(wrap_add(wrap_mul(year, 10000), wrap_mul(month, 100)), day);
}

// Month and day taken back from Date for the record's year.
void take_month_and_day(MeasurementRecord& r) {
    // 20240315 with year 2024 gives 202403 - 202400 = 3, then 20240315 - 20240000 - 300 = 15.
    r.month = wrap_sub(r.Date / 100, wrap_mul(r.year, 100));
    r.day = wrap_sub(wrap_sub(r.Date, wrap_mul(r.year, 10000)), wrap_mul(r.month, 100));
}

// The whole part of a real, as a 32-bit number; a value beyond that range is held at its end, where the date
// range check rejects it.
int32_t saturated_whole(double value) {
    // The comparisons are negated so that NaN, which fails every comparison, ends at INT32_MIN and
    // does not reach the cast, which is undefined outside the 32-bit range.
    if (!(value > -2147483649.0)) return INT32_MIN;
    if (!(value < 2147483648.0)) return INT32_MAX;
    return static_cast<int32_t>(value);
}

int32_t floor_to_int32(double value) { return saturated_whole(std::floor(value)); }

// Rounds half away from zero, held within the 32-bit range.
int32_t round_to_int32(double value) { return saturated_whole(std::round(value)); }

void set_time(MeasurementRecord& r, int32_t minutesOfDay) {
    r.hr = minutesOfDay / 60;
    r.minit = wrap_sub(minutesOfDay, wrap_mul(r.hr, 60));
    r.Time = wrap_add(wrap_mul(r.hr, 100), r.minit);
}

// Takes off one day only: 3000 minutes leave 1560, a Time of 2600 that decode_time then rejects.
void step_to_next_day(MeasurementRecord& r, int32_t minutesOfDay) {
    set_time(r, wrap_sub(minutesOfDay, 1440));
    r.day = wrap_add(r.day, 1);
    if (r.day > month_length(r.year, r.month)) {
        r.day = 1;
        r.month = wrap_add(r.month, 1);
        if (r.month > 12) {
            r.month = 1;
            r.year = wrap_add(r.year, 1);
        }
    }
    r.Date = compose_date(r.year, r.month, r.day);
}

}  // namespace

int32_t date_from_day_of_year(int32_t year, int32_t dayOfYear) {
    int32_t n = dayOfYear;
    for (int32_t month = 1; month <= 12; ++month) {
        // Day 60 of 2024 leaves 29 after January and 0 after February; adding February's 29 back
        // gives 20240229.
        n = wrap_sub(n, month_length(year, month));
        if (n <= 0) return compose_date(year, month, n + month_length(year, month));
    }
    return compose_date(year, 13, n);
}

Decoded decode_date(const Settings& s, const LineSet& ls, MeasurementRecord& r) {
    int32_t year = 0;
    switch (s.dattyp) {
        case 0: r.Date = ls.integer(s.d1); break;
        case 1: r.Date = compose_date(ls.integer(s.d1), ls.integer(s.d2), ls.integer(s.d3)); break;
        case 2: r.Date = floor_to_int32(ls.real(s.d1)); break;
        case 3: {
            const int32_t packed = ls.integer(s.d1);
            year = packed / 1000;
            r.Date = date_from_day_of_year(year, packed - year * 1000);
            break;
        }
        case 4:
            year = ls.integer(s.d1);
            r.Date = date_from_day_of_year(year, ls.integer(s.d2));
            break;
        default: return Decoded::InvalidLayout;
    }
    // Only Date is written before this check, so a rejected record keeps its earlier year, month
    // and day.
    if (r.Date < kFirstDate || r.Date > kLastDate) return Decoded::OutOfRange;
    if (s.dattyp == 1) {
        // Taken from the columns because Date alone does not fix them: month 1 with day 131
        // composes to the same number as month 2 with day 31.
        r.year = ls.integer(s.d1);
        r.month = ls.integer(s.d2);
        r.day = ls.integer(s.d3);
    } else {
        r.year = (s.dattyp == 3 || s.dattyp == 4) ? year : r.Date / 10000;
        take_month_and_day(r);
    }
    return Decoded::Accepted;
}

Decoded decode_time(const Settings& s, const LineSet& ls, MeasurementRecord& r) {
    int32_t minutesOfDay = 0;
    bool nextDay = false;
    r.ncdxtim = 0.0;
    switch (s.timtyp) {
        case 0:
            r.Time = ls.integer(s.t1);
            r.hr = r.Time / 100;
            r.minit = r.Time - r.hr * 100;
            minutesOfDay = r.hr * 60 + r.minit;
            nextDay = minutesOfDay >= 1440;
            break;
        case 1:
            r.hr = ls.integer(s.t1);
            r.minit = ls.integer(s.t2);
            r.Time = wrap_add(wrap_mul(r.hr, 100), r.minit);
            minutesOfDay = wrap_add(wrap_mul(r.hr, 60), r.minit);
            nextDay = minutesOfDay >= 1440;
            break;
        case 2:
            minutesOfDay = ls.integer(s.t1);
            set_time(r, minutesOfDay);
            nextDay = r.Time > 2359;
            break;
        case 3: {
            r.ncdxtim = ls.real(s.d1) - r.Date;
            // The fraction is read as hhmm: 0.1234 becomes 1234, then 34 + 12 * 60 = 754 minutes.
            // Rounding is needed because the subtraction may leave slightly less than 0.1234.
            const int32_t v = round_to_int32(r.ncdxtim * 10000);
            minutesOfDay = (v - (v / 100) * 100) + (v / 100) * 60;
            set_time(r, minutesOfDay);
            nextDay = minutesOfDay >= 1440 || r.Time > 2359;
            break;
        }
        case 4: {
            // 123456 gives hour 12 and minute 1234 - 1200 = 34; the seconds are dropped.
            const int32_t hhmmss = ls.integer(s.t1);
            r.hr = hhmmss / 10000;
            r.minit = hhmmss / 100 - r.hr * 100;
            r.Time = r.hr * 100 + r.minit;
            minutesOfDay = r.hr * 60 + r.minit;
            nextDay = minutesOfDay >= 1440;
            break;
        }
        default: return Decoded::InvalidLayout;
    }
    if (nextDay) step_to_next_day(r, minutesOfDay);
    const int32_t latest = s.timtyp == 3 ? 2400 : 2359;
    return r.Time >= 0 && r.Time <= latest ? Decoded::Accepted : Decoded::OutOfRange;
}

bool accept_in_order(const MeasurementRecord& r, RecordClock& clock) {
    // A repeated time is dropped and leaves the clock as it was. Another date is accepted even if
    // earlier, and becomes the new reference.
    if (r.Date == clock.lastDate && r.Time <= clock.lastTime) return false;
    clock.lastDate = r.Date;
    clock.lastTime = r.Time;
    return true;
}

}  // namespace skyflag
