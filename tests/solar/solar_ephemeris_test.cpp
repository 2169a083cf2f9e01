/*
 * Checks the solar position from its parts up to the complete result. The call SolarEphemeris
 * takes a site and an instant, and the helpers tested separately supply its steps: time of day,
 * day number, Julian centuries, the apparent sun and right ascension. Worked examples pin the
 * final digits, while the other tests check properties such as agreement between local and
 * universal time, the quadrant of the azimuth and the range of each result. Longitudes are
 * positive to the west throughout, the opposite of the usual sign.
 */
#include "solar/solar_ephemeris.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

namespace skyflag {
namespace {

// Formats for comparison as text, so a result matches when it rounds to the same printed digits;
// no separate tolerance is needed.
std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// One site and moment in the argument order of SolarEphemeris. The time is packed as hhmm.ss, so
// 930.30 means 09:30:30, and a timeKind of 1 means universal time, any other value local standard
// time.
struct Instant {
    double latitude;
    double westLongitude;
    int32_t day, month, year;
    double time;
    int32_t timeKind;
};

SolarPosition position_at(const Instant& at) {
    return SolarEphemeris(at.latitude, at.westLongitude, at.day, at.month, at.year, at.time, at.timeKind);
}

// Expected results are strings, which keeps trailing zeros and so fixes the number of decimals
// compared.
struct WorkedExample {
    const char* name;
    Instant at;
    const char* zenith;       // 6 decimals
    const char* azimuth;      // 6 decimals
    const char* distance;     // 8 decimals
    const char* hourAngle;    // 6 decimals
    const char* declination;  // 6 decimals
};

// GoogleTest finds this overload by its name and uses it to print the parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const WorkedExample& example, std::ostream* os) { *os << example.name; }

class WorkedExamples : public testing::TestWithParam<WorkedExample> {};

TEST_P(WorkedExamples, GiveEveryResultToTheDigitsShown) {
    const WorkedExample& example = GetParam();
    const SolarPosition p = position_at(example.at);
    EXPECT_EQ(fixed(p.zenithAngle, 6), example.zenith);
    EXPECT_EQ(fixed(p.azimuth, 6), example.azimuth);
    EXPECT_EQ(fixed(p.distance, 8), example.distance);
    EXPECT_EQ(fixed(p.hourAngle, 6), example.hourAngle);
    EXPECT_EQ(fixed(p.declination, 6), example.declination);
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores, and they must be unique.
INSTANTIATE_TEST_SUITE_P(
    SolarEphemeris, WorkedExamples,
    testing::Values(
        WorkedExample{"UniversalTimeNewYear2000", {40.0, 105.0, 1, 1, 2000, 1200.00, 1},
                      "116.336791", "98.889080", "0.98330700", "254.182965", "-23.032596"},
        WorkedExample{"LocalTimeSummerSolstice", {40.0, 105.25, 21, 6, 2012, 1200.00, 0},
                      "16.577775", "177.624354", "1.01630351", "359.261448", "23.433955"},
        WorkedExample{"LocalMorningOnThePreviousUniversalDay", {-34.0, -151.0, 1, 3, 2012, 930.30, 0},
                      "44.950819", "63.115268", "0.99086218", "320.534913", "-7.521019"}),
    [](const testing::TestParamInfo<WorkedExample>& info) { return std::string(info.param.name); });

TEST(SolarEphemeris, IntermediateValuesOfNoonOnNewYear2000) {
    // Noon is half a day, or 180 degrees, and the day number is 36524.5. Together with the half
    // day that makes 36525 days, exactly one Julian century, so T can be compared without a
    // tolerance.
    const double T = julian_centuries(360.0 * day_fraction(1200.00), day_number_d0(1, 1, 2000));
    EXPECT_EQ(T, 1.0);

    const ApparentSun sun = apparent_sun(T);
    EXPECT_EQ(fixed(sun.meanLongitude, 6), "280.465908");
    EXPECT_EQ(fixed(sun.meanAnomaly, 6), "357.525429");
    EXPECT_EQ(fixed(sun.eccentricity, 9), "0.016709114");
    EXPECT_EQ(fixed(sun.trueAnomaly, 6), "357.440999");
    EXPECT_EQ(fixed(sun.longitude, 6), "280.368082");
    EXPECT_EQ(fixed(sun.obliquity, 6), "23.437682");
    EXPECT_EQ(fixed(sun.meanSunRightAscension, 6), "280.460464");
    const double alpha = right_ascension(sun.longitude, sun.obliquity);
    EXPECT_EQ(fixed(alpha, 6), "281.277499");
    // The mean sun minus the true sun in right ascension is the equation of time: -0.817 degrees,
    // at 4 minutes per degree, is about -3.3 minutes.
    EXPECT_EQ(fixed(sun.meanSunRightAscension - alpha, 6), "-0.817035");
}

// A zone is 15 degrees wide and centred on its meridian: 105.25 / 15 = 7.02 rounds to 7, giving
// 105. The halves at 7.5 and -7.5 go outward to 15 and -15, so east and west are treated alike.
TEST(SolarEphemeris, ZoneMeridianRoundsToWholeZonesHalvesAwayFromZero) {
    const struct {
        double westLongitude, meridian;
    } cases[] = {{105.25, 105.0}, {-151.0, -150.0}, {7.4, 0.0},     {7.5, 15.0},
                 {-7.5, -15.0},   {0.0, 0.0},       {180.0, 180.0}, {-180.0, -180.0}};
    for (const auto& c : cases) EXPECT_EQ(zone_meridian(c.westLongitude), c.meridian) << c.westLongitude;
}

TEST(SolarEphemeris, LocalStandardTimeIsUniversalTimeShiftedByTheZone) {
    const struct {
        Instant local, universal;
    } cases[] = {
        // Meridian 105: universal time is local time + 7 h.
        {{40.0, 105.25, 21, 6, 2012, 1200.00, 0}, {40.0, 105.25, 21, 6, 2012, 1900.00, 1}},
        // Meridian -150: universal time is local time - 10 h, here on the previous day.
        {{-34.0, -151.0, 1, 3, 2012, 930.30, 0}, {-34.0, -151.0, 29, 2, 2012, 2330.30, 1}},
        // Any time kind other than 1 is local time.
        {{-34.0, -151.0, 1, 3, 2012, 930.30, -1}, {-34.0, -151.0, 29, 2, 2012, 2330.30, 1}},
    };
    // The two forms reach the same moment through different arithmetic, so they agree to a small
    // tolerance and not bit for bit. The second pair also crosses into 29 February, which exists
    // because 2012 is a leap year.
    for (const auto& c : cases) {
        const SolarPosition local = position_at(c.local);
        const SolarPosition universal = position_at(c.universal);
        EXPECT_NEAR(local.zenithAngle, universal.zenithAngle, 1e-9);
        EXPECT_NEAR(local.azimuth, universal.azimuth, 1e-9);
        EXPECT_NEAR(local.distance, universal.distance, 1e-12);
        EXPECT_NEAR(local.hourAngle, universal.hourAngle, 1e-9);
        EXPECT_NEAR(local.declination, universal.declination, 1e-9);
    }
}

TEST(SolarEphemeris, TimeOfDayIsReadAsHoursMinutesAndSeconds) {
    const struct {
        double time;
        int hours, minutes, seconds;
    } cases[] = {{1230.45, 12, 30, 45}, {59.59, 0, 59, 59}, {101.01, 1, 1, 1}, {0.0, 0, 0, 0}, {2400.0, 24, 0, 0}};
    // The digits are split, not scaled: 1230.45 is 12 h 30 min 45 s, or 45045 s, a fraction of
    // 0.52135. Most decimals such as .45 have no exact binary form, so seconds need careful
    // rounding. 2400 is accepted and gives a full day of 1.0.
    for (const auto& c : cases) {
        const double seconds = c.hours * 3600.0 + c.minutes * 60.0 + c.seconds;
        EXPECT_NEAR(day_fraction(c.time), seconds / 86400.0, 1e-12) << c.time;
    }
}

// Day numbers are whole days plus one half, which a double holds exactly, so equality is the right
// comparison. From 1 January to 1 March 1900 is 59 days, 0.5 to 59.5, with no leap day in between.
TEST(SolarEphemeris, DayNumberCountsFrom1900January0Point5) {
    const struct {
        int32_t day, month, year;
        double d0;
    } cases[] = {
        {1, 1, 2000, 36524.5},
        {1, 1, 1900, 0.5},
        {27, 2, 1900, 57.5},
        {28, 2, 1900, 57.5},  // c = 1900.0228 is not below the threshold: no correction
        {1, 3, 1900, 59.5},
        {1, 1, 1800, -36523.5},  // before 1800.0228: both corrections
        {27, 2, 1800, -36466.5},
        {1, 3, 1800, -36464.5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(day_number_d0(c.day, c.month, c.year), c.d0) << c.year << '-' << c.month << '-' << c.day;
}

TEST(SolarEphemeris, DayNumberFollowsTheCalendarFrom1800To2100) {
    using namespace std::chrono;
    const sys_days epoch = year{1900} / January / 1;
    // The range ends on 28 February 2100, just before the calendar omits a leap day for the first
    // time since 1900.
    for (sys_days date = year{1800} / January / 1; date <= sys_days{year{2100} / February / 28}; date += days{1}) {
        const year_month_day ymd{date};
        const int32_t y = static_cast<int>(ymd.year());
        const int32_t m = static_cast<int>(static_cast<unsigned>(ymd.month()));
        const int32_t d = static_cast<int>(static_cast<unsigned>(ymd.day()));
        // 28 February of 1800 and 1900 repeat the day number of 27 February (the corrections stop one day early).
        const bool repeatsTheDayBefore = m == 2 && d == 28 && (y == 1800 || y == 1900);
        const double expected = (date - epoch).count() + 0.5 - (repeatsTheDayBefore ? 1.0 : 0.0);
        // Stops at the first wrong date; an error in a correction would otherwise be reported for
        // every later day.
        ASSERT_EQ(day_number_d0(d, m, y), expected) << y << '-' << m << '-' << d;
    }
}

TEST(SolarEphemeris, KeplerSolutionSatisfiesTheEquation) {
    EXPECT_EQ(eccentric_anomaly(0.0, 0.0167), 0.0);
    for (double M : {1e-9, 0.5, 1.0, 3.0, 3.14159, 6.0, -0.5}) {
        const double E = eccentric_anomaly(M, 0.0167);
        // Puts the solution back into E - e sin E = M instead of comparing with stored values. The
        // tolerance scales with M, and the small fixed part allows for rounding when M is as tiny
        // as 1e-9.
        EXPECT_NEAR(E - 0.0167 * std::sin(E), M, 1e-9 * std::fabs(M) + 1e-15) << M;
    }
}

// Azimuth runs clockwise from north, so 90 is east, 180 south and 270 west. The hour angle runs
// from 0 at noon up to 360, which puts the morning above 180. The cases cover all four quadrants,
// where a wrong sign or a missing quadrant correction would show.
TEST(SolarEphemeris, AzimuthFollowsTheSunAcrossTheSky) {
    const struct {
        const char* name;
        Instant at;
        bool morning;
        double azimuthMin, azimuthMax;
    } cases[] = {
        {"mid-latitude winter morning, south-east", {37.7, 105.92, 1, 1, 2016, 1600, 1}, true, 90, 180},
        {"mid-latitude winter afternoon, south-west", {37.7, 105.92, 1, 1, 2016, 2100, 1}, false, 180, 270},
        {"high-latitude summer morning, north-east", {65.0, -25.0, 21, 6, 2015, 500, 0}, true, 0, 90},
        {"high-latitude summer evening, north-west", {65.0, -25.0, 21, 6, 2015, 1900, 0}, false, 270, 360},
        {"southern morning, north-east", {-34.0, -151.0, 1, 3, 2012, 930.30, 0}, true, 0, 90},
        {"southern afternoon, north-west", {-34.0, -151.0, 1, 3, 2012, 1500, 0}, false, 270, 360},
    };
    for (const auto& c : cases) {
        const SolarPosition p = position_at(c.at);
        if (c.morning) {
            EXPECT_GT(p.hourAngle, 180.0) << c.name;
        } else {
            EXPECT_LT(p.hourAngle, 180.0) << c.name;
        }
        EXPECT_GT(p.azimuth, c.azimuthMin) << c.name;
        EXPECT_LT(p.azimuth, c.azimuthMax) << c.name;
    }
}

// The arc cosine of a value just outside -1 to 1 is NaN, so the cosine has to be limited before
// the angle is taken. The third site is the antipode of the first at the same moment, which turns
// zenith into nadir.
TEST(SolarEphemeris, SunAtTheZenithOrNadirGivesAFiniteZenithAngle) {
    // Sites and instants where the cosine of the zenith angle rounds past +-1.
    const struct {
        Instant at;
        double zenith;
    } cases[] = {
        {{0.35353010523223688, 208.20913744579974, 21, 3, 2016, 200, 1}, 0.0},
        {{0.40671597614699923, 256.71921509871703, 21, 3, 2016, 514, 1}, 0.0},
        {{-0.35353010523223688, 28.20913744579974, 21, 3, 2016, 200, 1}, 180.0},
    };
    for (const auto& c : cases) {
        const SolarPosition p = position_at(c.at);
        // Close to 0 and 180 degrees the arc cosine is very steep: an error of 1e-16 in the cosine
        // already moves the angle by about 1e-6 degrees, hence the wide tolerance.
        EXPECT_NEAR(p.zenithAngle, c.zenith, 1e-5);
        EXPECT_TRUE(std::isfinite(p.azimuth));
        EXPECT_GE(p.azimuth, 0.0);
        EXPECT_LE(p.azimuth, 360.0);
    }
}

TEST(SolarEphemeris, SunOverheadHasAzimuthNorth) {
    // Here both the east-west and the north-south component of the direction come out exactly 0.
    const SolarPosition p = SolarEphemeris(0.32062864269498148, 178.20290817546436, 21, 3, 2016, 0, 1);
    // Makes sure the sun really is overhead; otherwise the azimuth below would say nothing about
    // this special case.
    ASSERT_EQ(p.zenithAngle, 0.0);
    EXPECT_EQ(p.azimuth, 0.0);
}

// The sites include one almost at the South Pole, one in the far north and one on the equator with
// a negative west longitude, so shifts to another date and days without sunrise or sunset are
// covered.
TEST(SolarEphemeris, ResultsStayInTheirRangesThroughTheYear) {
    const double sites[][2] = {{37.7, 105.92}, {-89.9, 0.0}, {71.3, 156.6}, {0.0, -172.5}};
    for (const auto& site : sites) {
        for (int32_t month = 1; month <= 12; ++month) {
            // Stopping at 28 keeps the date valid in every month.
            for (int32_t day = 1; day <= 28; day += 3) {
                // A step of 100 in hhmm form is one hour, and the loop includes both 0 and 2400,
                // the two ends of the day.
                for (double time = 0.0; time <= 2400.0; time += 100.0) {
                    const SolarPosition p = SolarEphemeris(site[0], site[1], day, month, 2016, time, 0);
                    ASSERT_GE(p.zenithAngle, 0.0);
                    ASSERT_LE(p.zenithAngle, 180.0);
                    ASSERT_GE(p.azimuth, 0.0);
                    ASSERT_LE(p.azimuth, 360.0);
                    ASSERT_GE(p.hourAngle, 0.0);
                    // The hour angle must stay strictly below 360, while the azimuth may reach it.
                    ASSERT_LT(p.hourAngle, 360.0);
                    // The bounds enclose the nearest and farthest distance of the earth from the
                    // sun in astronomical units; the declination is likewise bounded by the tilt
                    // of the earth's axis, about 23.44 degrees.
                    ASSERT_GT(p.distance, 0.983);
                    ASSERT_LT(p.distance, 1.017);
                    ASSERT_LE(std::fabs(p.declination), 23.45);
                }
            }
        }
    }
}

}  // namespace
}  // namespace skyflag
