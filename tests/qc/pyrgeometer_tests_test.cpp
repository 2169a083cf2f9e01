/*
 * Checks the pyrgeometer temperatures, first against the air temperature and then case against
 * dome, for the downward and the upward instrument. In both tests code 3 means too low, 4 too high
 * and -1 that an input is missing. A record adds at most one to the counter however many of its
 * comparisons fail, and the limits used are written into the record.
 */
#include <gtest/gtest.h>

#include "qc/pyrgeometer_tests.h"
#include "qc_fixture.h"

namespace skyflag {
namespace {

using test::site_settings;

MeasurementRecord with_temperatures(double Ta, double dTc, double dTd, double uTc, double uTd) {
    MeasurementRecord r;
    r.Ta = Ta;
    r.LWdTc = dTc;
    r.LWdTd = dTd;
    r.LWuTc = uTc;
    r.LWuTd = uTd;
    return r;
}

// The allowed distance from Ta is 3 K downward and 5 K upward, bounds included. A missing Ta
// disables all four comparisons, whereas a missing body temperature disables its own.
TEST(PyrgeometerTests, BodyTemperaturesAgainstAir) {
    Settings s = site_settings();
    s.cf[17] = 3.0;   // downward pyrgeometer
    s.cf2[17] = 5.0;  // upward pyrgeometer
    struct Case {
        double Ta, dTc, dTd, uTc, uTd;
        int32_t qc13, qc14, qc15, qc16;
        int32_t cqc17;
    };
    const Case cases[] = {
        {280.0, 283.0, 277.0, 285.0, 275.0, 0, 0, 0, 0, 0},       // on the bounds
        {280.0, 283.01, 276.99, 285.01, 274.99, 4, 3, 4, 3, 1},   // four failures, one count
        {280.0, 280.0, 280.0, 280.0, 274.0, 0, 0, 0, 3, 1},
        {kMissing, 280.0, 280.0, 280.0, 280.0, -1, -1, -1, -1, 0},
        {280.0, kMissing, 280.0, -998.0, 280.0, -1, 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        MeasurementRecord r = with_temperatures(c.Ta, c.dTc, c.dTd, c.uTc, c.uTd);
        FileCounters counters;
        test_body_temperatures_against_air(s, r, counters);
        EXPECT_EQ(r.qc[13], c.qc13) << c.dTc;
        EXPECT_EQ(r.qc[14], c.qc14) << c.dTd;
        EXPECT_EQ(r.qc[15], c.qc15) << c.uTc;
        EXPECT_EQ(r.qc[16], c.qc16) << c.uTd;
        EXPECT_EQ(counters[cqc17], c.cqc17);
        EXPECT_EQ(r.TacdLdn, 3.0);
        EXPECT_EQ(r.TacdLup, 5.0);
        // A failed or missing temperature is flagged without being overwritten.
        EXPECT_EQ(r.LWdTc, c.dTc);  // the temperatures stay
    }
}

// The difference is case minus dome, with one pair of limits for both instruments: 290 - 292.5 =
// -2.5 is below -2 and gets code 3, 293.5 - 290 = 3.5 is above 3 and gets 4. One missing
// temperature of a pair is enough for -1.
TEST(PyrgeometerTests, CaseDomeDifferences) {
    Settings s = site_settings();
    s.cf[18] = -2.0;
    s.cf[19] = 3.0;
    struct Case {
        double dTc, dTd, uTc, uTd;
        int32_t qc17, qc18;
        int32_t cqc18;
    };
    const Case cases[] = {
        {290.0, 292.0, 293.0, 290.0, 0, 0, 0},  // on the bounds
        {290.0, 292.5, 290.0, 290.0, 3, 0, 1},
        {293.5, 290.0, 290.0, 292.5, 4, 3, 1},  // both fail: counted once
        {kMissing, 290.0, 290.0, -998.0, -1, -1, 0},
    };
    for (const Case& c : cases) {
        MeasurementRecord r = with_temperatures(280.0, c.dTc, c.dTd, c.uTc, c.uTd);
        FileCounters counters;
        test_case_dome_differences(s, r, counters);
        EXPECT_EQ(r.qc[17], c.qc17) << c.dTc << " " << c.dTd;
        EXPECT_EQ(r.qc[18], c.qc18) << c.uTc << " " << c.uTd;
        EXPECT_EQ(counters[cqc18], c.cqc18);
        EXPECT_EQ(r.TcTdMin, -2.0);
        EXPECT_EQ(r.TcTdMax, 3.0);
    }
}

}  // namespace
}  // namespace skyflag
