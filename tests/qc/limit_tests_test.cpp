/*
 * Checks run_limit_tests, which computes the limits for a record, stores them in it, gives each
 * radiation quantity a code in qc[1] to qc[6] and adds to the file counters. Odd codes 1, 3 and 5
 * mean below a minimum and even codes 2, 4 and 6 above a maximum, with the higher number for the
 * wider limit; 8 is the Rayleigh failure and -1 a missing value. Most tests start from a quiet
 * record and disturb one quantity, so that a code or count can be traced to it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "qc/limit_tests.h"
#include "qc_fixture.h"

namespace skyflag {
namespace {

using test::failure_count;
using test::kNoFailure;
using test::record_at;
using test::site_settings;

// A record with every radiation quantity present and well inside its limits.
MeasurementRecord quiet_record(double Z) {
    MeasurementRecord r = record_at(Z);
    r.GSW = 40.0;
    r.DIF = 30.0;
    r.DIR = 10.0;
    r.DIRn = 10.0;
    r.SWup = 5.0;
    r.LWdn = 300.0;
    r.LWup = 380.0;
    r.PrsUsed = 1013.0;
    return r;
}

// With the sun down the terms that scale with CosZ vanish. GSW 60 lies above 55 but below 100,
// hence code 4 and not 6.
TEST(LimitTests, NightLimitsAreTheOffsetsAlone) {
    MeasurementRecord r = quiet_record(95.0);
    r.GSW = 60.0;
    FileCounters counters;
    run_limit_tests(site_settings(), r, counters);
    EXPECT_EQ(r.PGSWmax, 100.0);
    EXPECT_EQ(r.EGSWmax, 55.0);
    EXPECT_EQ(r.CGSWmax, 50.0);
    EXPECT_EQ(r.PDirmax, 10.0);
    EXPECT_EQ(r.RLim, 0.0);
    EXPECT_EQ(r.qc[1], 4);
    EXPECT_EQ(counters[eqc2], 1);
}

TEST(LimitTests, LimitsFollowTheSun) {
    MeasurementRecord r = quiet_record(60.0);
    // Sets the cosine to exactly 0.5, because the rounded cosine of 60 degrees could break the
    // exact comparisons below.
    r.CosZ = 0.5;
    FileCounters counters;
    run_limit_tests(site_settings(), r, counters);
    EXPECT_NEAR(r.PGSWmax, 993.18, 0.005);
    EXPECT_NEAR(r.PDifmax, 615.68, 0.005);
    EXPECT_NEAR(r.RLim, 44.374, 0.0005);
    // This exponent is 1.2 in single precision widened to double. A plain 1.2 would change the
    // last digits and fail the exact checks.
    const double m = std::pow(0.5, 1.2000000476837158);
    EXPECT_EQ(r.PGSWmax, 1.5 * 1368.0 * m + 100.0);
    EXPECT_EQ(r.EDirmax, 1.0 * 1368.0 * m + 15.0);
    EXPECT_EQ(r.PSWupmax, 1.2000000476837158 * 1368.0 * m + 50.0);
    EXPECT_EQ(r.CSWupmax, 1.0 * 1368.0 * m + 50.0);
    // The direct limit is linear in CosZ, without the power used for the others: 684 + 10 = 694.
    EXPECT_EQ(r.PDirmax, 1368.0 * 0.5 + 10.0);
}

// A value equal to a limit passes that limit: -4.0 gets code 3 and only -4.01 gets 5, and cgswmax
// itself, about 764.5, gets 0. Just the widest limit broken is counted, so 1000 adds to pqc2 but
// not to eqc2.
TEST(LimitTests, GlobalCodesAtTheBoundaries) {
    const double cgswmax = 1.2 * 1368.0 * std::pow(0.5, 1.2000000476837158) + 50.0;
    struct Case {
        double GSW;
        int32_t code;
        Counter counter;
    };
    const Case cases[] = {
        {-4.0, 3, eqc1},  {-4.01, 5, pqc1},       {-2.0, 0, kNoFailure},         {cgswmax, 0, kNoFailure},
        {cgswmax + 0.01, 2, cqc1}, {950.0, 4, eqc2}, {1000.0, 6, pqc2},  {-998.0, -1, kNoFailure},
    };
    for (const Case& c : cases) {
        MeasurementRecord r = quiet_record(60.0);
        r.CosZ = 0.5;
        r.GSW = c.GSW;
        // With the quiet value of 30 a large GSW would also trigger the diffuse test, and
        // failure_count would no longer be 1.
        r.DIF = 100.0;  // above the Rayleigh limit
        FileCounters counters;
        run_limit_tests(site_settings(), r, counters);
        EXPECT_EQ(r.qc[1], c.code) << c.GSW;
        if (c.counter != kNoFailure) {
            EXPECT_EQ(counters[c.counter], 1) << c.GSW;
        }
        EXPECT_EQ(failure_count(counters), c.counter == kNoFailure ? 0 : 1) << c.GSW;
        // tq1 counts the values that were tested, whether they passed or failed, so a missing one
        // is left out.
        EXPECT_EQ(counters[tq1], c.code == -1 ? 0 : 1) << c.GSW;
        if (c.code == -1) {
            EXPECT_EQ(r.GSW, kMissing);
        }
    }
}

// RLim is about 44.374 here, so the bound is 43.374: 40 fails and 43.4 passes.
TEST(LimitTests, DiffuseBelowTheRayleighLimit) {
    struct Case {
        double GSW, DIF;
        int32_t code;
    };
    const Case cases[] = {
        {400.0, 40.0, 8},  // ratio 0.1, and 40 < RLim - 1
        {50.0, 40.0, 0},   // the global value is too small for the test
        {400.0, 43.4, 0},  // not below RLim - 1
        {40.0, 35.0, 0},
        {400.0, -3.0, 8},  // the Rayleigh failure replaces the minimum chain
        {400.0, 700.0, 6}, // a maximum code wins
    };
    for (const Case& c : cases) {
        MeasurementRecord r = quiet_record(60.0);
        r.CosZ = 0.5;
        r.GSW = c.GSW;
        r.DIF = c.DIF;
        FileCounters counters;
        run_limit_tests(site_settings(), r, counters);
        EXPECT_EQ(r.qc[2], c.code) << c.GSW << " " << c.DIF;
        EXPECT_EQ(counters[pqc3], c.code == 8 ? 1 : 0) << c.GSW << " " << c.DIF;
        // The row with -3.0 must count as a Rayleigh failure and not also as a low value.
        EXPECT_EQ(counters[eqc3], 0);
    }
}

// 315 is below the minimum of 320 and above the maximum of 310. Minimum and maximum are tested
// separately, so both counters rise, while the single code keeps the maximum's 2.
TEST(LimitTests, CrossedLimitsCountBothChains) {
    Settings s = site_settings();
    s.cf[5] = 320.0;  // configurable minimum above the configurable maximum
    s.cf[6] = 310.0;
    MeasurementRecord r = quiet_record(60.0);
    r.LWdn = 315.0;
    FileCounters counters;
    run_limit_tests(s, r, counters);
    EXPECT_EQ(r.qc[5], 2);
    EXPECT_EQ(counters[cqc5], 1);
    EXPECT_EQ(counters[cqc6], 1);
}

// The horizontal value is about 243.1 and PDirmax about 247.5, so comparing those two would pass.
// Code 6 shows that the 1400 in DIRn is what gets tested, though the stored limit is the
// horizontal one.
TEST(LimitTests, DirectMaximumComparesTheDirectNormalReading) {
    MeasurementRecord r = quiet_record(80.0);
    r.DIRn = 1400.0;
    r.DIR = 1400.0 * r.CosZ;
    FileCounters counters;
    run_limit_tests(site_settings(), r, counters);
    EXPECT_EQ(r.qc[3], 6);
    EXPECT_EQ(counters[pqc6], 1);
    EXPECT_EQ(r.PDirmax, 1368.0 * r.CosZ + 10.0);

    r = quiet_record(80.0);
    r.DIR = kMissing;
    // A high reading is left in DIRn on purpose: with DIR missing it must be cleared and not
    // tested, and the limit is still stored.
    r.DIRn = 1400.0;
    run_limit_tests(site_settings(), r, counters);
    EXPECT_EQ(r.qc[3], -1);
    EXPECT_EQ(r.DIRn, kMissing);
    EXPECT_EQ(r.PDirmax, 1368.0 * r.CosZ + 10.0);
}

// The limits are strict here too: LWdn 39 gets code 5 while 40 gets 3. The value 65 clears the 60
// stored in ELWdnmin and fails just the configurable minimum.
TEST(LimitTests, LongwaveChains) {
    struct Case {
        double LWdn, LWup;
        int32_t qc5, qc6;
        Counter counter;
    };
    const Case cases[] = {
        {45.0, 380.0, 3, 0, eqc9},   {65.0, 380.0, 1, 0, cqc5},  {39.0, 380.0, 5, 0, pqc9},
        {40.0, 380.0, 3, 0, eqc9},   {100.0, 380.0, 0, 0, kNoFailure}, {450.0, 380.0, 0, 0, kNoFailure},
        {451.0, 380.0, 2, 0, cqc6},  {501.0, 380.0, 4, 0, eqc10}, {701.0, 380.0, 6, 0, pqc10},
        {300.0, 0.0, 0, 5, pqc11},   {300.0, 120.0, 0, 1, cqc7}, {300.0, 650.0, 0, 2, cqc8},
        {300.0, 750.0, 0, 4, eqc12}, {300.0, 901.0, 0, 6, pqc12}, {300.0, 99.0, 0, 3, eqc11},
    };
    for (const Case& c : cases) {
        MeasurementRecord r = quiet_record(60.0);
        r.LWdn = c.LWdn;
        r.LWup = c.LWup;
        FileCounters counters;
        run_limit_tests(site_settings(), r, counters);
        EXPECT_EQ(r.qc[5], c.qc5) << c.LWdn;
        EXPECT_EQ(r.qc[6], c.qc6) << c.LWup;
        if (c.counter != kNoFailure) {
            EXPECT_EQ(counters[c.counter], 1) << c.LWdn << " " << c.LWup;
        }
        EXPECT_EQ(failure_count(counters), c.counter == kNoFailure ? 0 : 1) << c.LWdn << " " << c.LWup;
        EXPECT_EQ(r.ELWdnmin, 60.0);
        EXPECT_EQ(r.CLWupmax, 600.0);
    }
}

// Readings of -998 are replaced by kMissing as well as flagged, so later steps see one marker.
TEST(LimitTests, MissingValuesAreFlaggedAndNotCounted) {
    MeasurementRecord r = record_at(60.0);
    r.GSW = r.DIF = r.DIR = r.SWup = r.LWdn = r.LWup = -998.0;
    FileCounters counters;
    run_limit_tests(site_settings(), r, counters);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(r.qc[i], -1) << i;
    EXPECT_EQ(r.GSW, kMissing);
    EXPECT_EQ(r.LWup, kMissing);
    for (Counter c : {tq1, tq2, tq3, tq4, tq5, tq6}) EXPECT_EQ(counters[c], 0);
}

}  // namespace
}  // namespace skyflag
