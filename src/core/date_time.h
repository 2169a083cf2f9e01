#pragma once

#include <cstdint>

#include "core/line_set.h"
#include "core/measurement_record.h"
#include "core/settings.h"

namespace skyflag {

enum class Decoded { Accepted, OutOfRange, InvalidLayout };

// The dates a record may hold, yyyymmdd: from 1900 to 2099.
inline constexpr int32_t kFirstDate = 19000000;
inline constexpr int32_t kLastDate = 21000000;
inline constexpr int kFirstYear = kFirstDate / 10000;
inline constexpr int kLastYear = kLastDate / 10000 - 1;

// The date and time of the last accepted record, against which the next one is put in order (never reset
// between data files).
struct RecordClock {
    int32_t lastDate = -9999;
    int32_t lastTime = -9999;
};

// Sets Date, year, month and day of the record from the line set by dattyp; accepted when Date lies
// between 19000000 and 21000000.
Decoded decode_date(const Settings& settings, const LineSet& lineSet, MeasurementRecord& record);

// Sets Time, hr and minit by timtyp, and ncdxtim (0 unless timtyp is 3), stepping to the next day (at most once)
// when the time of day reaches 24:00.
Decoded decode_time(const Settings& settings, const LineSet& lineSet, MeasurementRecord& record);

// Drops a record not later than the last accepted one of the same date; an accepted record becomes the last.
bool accept_in_order(const MeasurementRecord& record, RecordClock& clock);

// yyyymmdd of day `dayOfYear` of `year`; a day past December gives month 13.
int32_t date_from_day_of_year(int32_t year, int32_t dayOfYear);

}  // namespace skyflag
