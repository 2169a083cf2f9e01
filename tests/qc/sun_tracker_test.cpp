/*
 * Checks test_sun_tracker, which looks for a tracker that has lost the sun: nearly all shortwave
 * arrives as diffuse although the clear-sky model expects a bright sky. The tests start from
 * measured_record, replace the components, and read back codes 2 and 3, the counter nqc3, the
 * total SWdnTrk and the modelled ClrSW.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "qc/tracker_test.h"
#include "qc_fixture.h"

namespace skyflag {
namespace {

using test::measured_record;
using test::site_settings;

// In the first row the total of 920 is close to the modelled 967.9 and 900 / 920 = 0.98 of it is
// diffuse, so the test fires. With a direct beam of 200 the share drops to 700 / 900 = 0.78; in
// the cloudy row all is diffuse, but 300 is far below the model.
TEST(SunTracker, NearlyAllDiffuseUnderAClearSkyFires) {
    struct Case {
        const char* name;
        double cswa;
        int32_t trflg, qclim;
        double DIF, DIR;
        bool fires, removes;
    };
    // ClrSW at Z = 30 with cswa 1150 and cswb 1.2: 1150 * cos(30)^1.2 = 967.9.
    const Case cases[] = {
        {"diffuse only", 1150.0, 1, 4, 900.0, 20.0, true, true},
        {"qclim keeps code 9", 1150.0, 1, 9, 900.0, 20.0, true, false},
        {"test off", 1150.0, 0, 4, 900.0, 20.0, false, false},
        {"no clear-sky model", 0.0, 1, 4, 900.0, 20.0, false, false},
        {"direct beam present", 1150.0, 1, 4, 700.0, 200.0, false, false},
        {"cloudy", 1150.0, 1, 4, 300.0, 0.0, false, false},
    };
    for (const Case& c : cases) {
        Settings s = site_settings();
        s.cswa = c.cswa;
        s.trflg = c.trflg;
        s.qclim = c.qclim;
        MeasurementRecord r = measured_record();
        r.DIF = c.DIF;
        r.DIR = c.DIR;
        FileCounters counters;
        test_sun_tracker(s, r, counters);
        EXPECT_EQ(r.qc[2] == 9 && r.qc[3] == 9, c.fires) << c.name;
        EXPECT_EQ(counters[nqc3], c.fires ? 1 : 0) << c.name;
        EXPECT_EQ(r.DIF == kMissing && r.DIR == kMissing, c.removes) << c.name;
        // The total is taken from the original components, so it is set even when the test is off
        // or removes them afterwards.
        EXPECT_EQ(r.SWdnTrk, c.DIF + c.DIR) << c.name;
        if (c.cswa == 0.0) {
            EXPECT_EQ(r.ClrSW, kMissing);
        }
    }
}

TEST(SunTracker, DiffuseRatioFiresAtEquality) {
    Settings s = site_settings();
    s.trflg = 1;
    s.cswa = 100.0;  // a clear-sky value well below the measured total
    const double total = 128.0;  // a power of two, so that 1 / total is exact
    const double atRatio = 0.8500000238418579 * total;
    // The second value is the next double below the threshold, so the pair separates "at least"
    // from "greater than".
    for (const double dif : {atRatio, std::nextafter(atRatio, 0.0)}) {
        MeasurementRecord r = measured_record();
        r.DIF = dif;
        // This subtraction is exact for both values, so DIF + DIR gives back exactly 128.
        r.DIR = total - dif;
        FileCounters counters;
        test_sun_tracker(s, r, counters);
        EXPECT_EQ(r.SWdnTrk, total);
        EXPECT_EQ(r.qc[2], dif == atRatio ? 9 : 0);
    }
}

// The sum of the components is preferred, then GSW, then -999. The second call reuses the record
// with DIR still unusable, so spoiling GSW removes the last source. A CosZ of 0 leaves ClrSW
// missing.
TEST(SunTracker, ShortwaveForTheTrackerFallsBack) {
    MeasurementRecord r = measured_record();
    r.DIR = -90.0;
    FileCounters counters;
    test_sun_tracker(site_settings(), r, counters);
    EXPECT_EQ(r.SWdnTrk, 580.0);
    r.GSW = -90.0;
    test_sun_tracker(site_settings(), r, counters);
    EXPECT_EQ(r.SWdnTrk, -999.0);
    MeasurementRecord night = measured_record();
    night.CosZ = 0.0;
    test_sun_tracker(site_settings(), night, counters);
    EXPECT_EQ(night.ClrSW, kMissing);
}

}  // namespace
}  // namespace skyflag
