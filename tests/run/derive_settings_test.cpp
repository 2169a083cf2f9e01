/*
 * Checks derive_settings, which changes settings as read into the form used by the tests of the
 * records, and west_positive_longitude, which turns the sign of a longitude. Exact comparisons are
 * intended: constants such as 273.1499938964844 are single-precision values widened to double, and
 * using 273.15 would give different results.
 */
#include "run/derive_settings.h"

#include <gtest/gtest.h>

namespace skyflag {
namespace {

TEST(DeriveSettings, SnowThresholdInKelvinOrMissing) {
    struct Case {
        double tslim, bdat, expected;
    } cases[] = {
        {0.0, -998.0, 273.1499938964844},     // converted with 273.15 held in single precision
        {-998.0, -998.0, -9999.0},            // at bdat: never converted
        {80.0, -998.0, -9999.0},              // 353.15 K is above 350
        {76.8500061035156, -998.0, 350.0},    // 350 K itself passes
        {-103.14999389648438, -998.0, 170.0}, // and so does 170 K
        {-104.0, -998.0, -9999.0},
    };
    for (const Case& c : cases) {
        Settings s;
        s.tslim = c.tslim;
        s.bdat = c.bdat;
        derive_settings(s);
        EXPECT_EQ(s.tslim, c.expected) << "tslim " << c.tslim;
    }
}

TEST(DeriveSettings, TemperatureBoundsInKelvinAndCapsOnTheWiderCoefficients) {
    Settings s;
    s.cf[20] = -60.0;
    s.cf[21] = 60.0;
    // Every limited row starts beyond its limit. Row 11 is the odd one: 0.1 is raised to 0.2, a
    // lower limit, while the others are lowered. Rows 5 to 8 and 17 pass unchanged.
    const double read[18] = {0, 2.0, 1.0, 1.1, 1.3, 30, 800, 30, 990, 1.1, 1.2, 0.1, 60, 30, 40, 500, 60, 99};
    for (int i = 1; i <= 17; ++i) s.cf2[i] = read[i];
    derive_settings(s);
    EXPECT_EQ(s.cf[20], 213.14999389648438);
    EXPECT_EQ(s.cf[21], 333.1499938964844);
    const double capped[18] = {0, 1.5, 0.949999988079071, 1.0, 1.2000000476837158, 30, 800, 30, 990,
                               1.0, 1.100000023841858, 0.20000000298023224, 50, 25, 35, 400, 50, 99};
    for (int i = 1; i <= 17; ++i) EXPECT_EQ(s.cf2[i], capped[i]) << "row " << i;

    // Values already inside their limits must not be moved to them.
    Settings within;
    within.cf2[1] = 1.4;
    within.cf2[11] = 0.5;
    derive_settings(within);
    EXPECT_EQ(within.cf2[1], 1.4);
    EXPECT_EQ(within.cf2[11], 0.5);
}

// The sign is reversed and the result brought back by 360 when it leaves -180 to 180: 200 becomes
// -200, then 160. Both ends are kept, so 180 and -180 do not collapse into one. Negative zero
// compares equal to zero.
TEST(DeriveSettings, WestPositiveLongitude) {
    const double cases[][2] = {{-105.0, 105.0}, {200.0, 160.0}, {-200.0, -160.0}, {180.0, -180.0},
                               {-180.0, 180.0}, {0.0, -0.0},    {10.0, -10.0},    {360.0, 0.0}};
    for (const auto& c : cases) EXPECT_EQ(west_positive_longitude(c[0]), c[1]) << c[0];
}

}  // namespace
}  // namespace skyflag
