/*
 * Checks the Z and AU that compute_solar_position puts into a record against positions taken
 * straight from SolarEphemeris. Each test builds a record, runs the function on it and works out
 * the expected values through direct(). Away from the change of hour, one evaluation at the record
 * time must match to the last bit; at 60, 99 and 100 the result must be a weighted mix of the
 * evaluations at 59.59 and 101.01.
 */
#include "solar/solar_position.h"

#include "solar/solar_ephemeris.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace skyflag {
namespace {

// A southern site on local standard time; xlong is set apart from the west longitude so that only the derived
// west longitude can give the expected positions.
Settings southern_site() {
    Settings settings;
    settings.slat = -34.0;
    settings.xlong = 0.0;
    settings.westLongitude = -151.0;
    settings.ip5 = 0;
    return settings;
}

MeasurementRecord record_at(int32_t time) {
    MeasurementRecord record;
    record.year = 2012;
    record.month = 3;
    record.day = 1;
    record.Date = 20120301;
    record.Time = time;
    return record;
}

// The time is passed apart from the record, so that a test can ask for 59.59 or 101.01, which
// record_at, with its whole numbers, cannot express.
SolarPosition direct(const Settings& settings, const MeasurementRecord& record, double time) {
    return SolarEphemeris(settings.slat, settings.westLongitude, record.day, record.month, record.year, time,
                          settings.ip5);
}

TEST(SolarPosition, OneCallAtTheRecordTimeOutsideTheHourBlend) {
    const Settings settings = southern_site();
    for (int32_t time : {0, 59, 101, 930, 1200, 2359}) {
        MeasurementRecord record = record_at(time);
        compute_solar_position(settings, record);
        const SolarPosition expected = direct(settings, record, time);
        EXPECT_EQ(record.Z, expected.zenithAngle) << time;
        EXPECT_EQ(record.AU, expected.distance) << time;
    }
}

TEST(SolarPosition, OneAmIsBlendedCloseToOneSecondBeforeIt) {
    const Settings settings = southern_site();
    MeasurementRecord record = record_at(100);
    compute_solar_position(settings, record);

    const SolarPosition early = direct(settings, record, 59.59);
    const SolarPosition late = direct(settings, record, 101.01);
    // The weight formula of the next test at time 100: (0 + 0.009999999776482582) *
    // 1.639344262295082, the first factor being 0.01 in single precision. EXPECT_EQ allows no
    // rounding difference, so the digits matter.
    const double w = 0.016393442256528824;
    EXPECT_EQ(record.Z, early.zenithAngle + (late.zenithAngle - early.zenithAngle) * w);
    EXPECT_EQ(record.AU, early.distance + (late.distance - early.distance) * w);

    EXPECT_GT(record.Z, std::min(early.zenithAngle, late.zenithAngle));
    EXPECT_LT(record.Z, std::max(early.zenithAngle, late.zenithAngle));
    EXPECT_LT(std::abs(record.Z - early.zenithAngle), std::abs(record.Z - late.zenithAngle));
    EXPECT_NE(record.AU, early.distance);
    EXPECT_LT(std::abs(record.AU - early.distance), std::abs(record.AU - late.distance));
}

TEST(SolarPosition, MinutesSixtyToNinetyNineOfHourZeroAreBlendedToo) {
    const Settings settings = southern_site();
    for (int32_t time : {60, 99}) {
        MeasurementRecord record = record_at(time);
        compute_solar_position(settings, record);
        const SolarPosition early = direct(settings, record, 59.59);
        const SolarPosition late = direct(settings, record, 101.01);
        // Below 100 the weight is negative, about -1.62 at 99 and -65.6 at 60, so the expected
        // value lies beyond the early position, not between the two.
        const double w = ((time - 100.0) + 0.009999999776482582) * 1.639344262295082;
        EXPECT_EQ(record.Z, early.zenithAngle + (late.zenithAngle - early.zenithAngle) * w) << time;
        EXPECT_EQ(record.AU, early.distance + (late.distance - early.distance) * w) << time;
    }
}

}  // namespace
}  // namespace skyflag
