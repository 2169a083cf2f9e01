/*
 * Checks the tests that hold a record's measurements against each other and against air
 * temperature, and so set the flags qc7 to qc12. The cases start from a record that passes, alter
 * some values, earlier flags or settings, and run the comparison on a copy with fresh counters. A
 * flag of 0 means passed, -1 not tested, and a positive code tells which limit was broken. The
 * flags of earlier tests are inputs here: a value they have marked can keep a comparison from
 * running.
 */
#include <gtest/gtest.h>

#include "qc/comparison_tests.h"
#include "qc_fixture.h"

namespace skyflag {
namespace {

using test::kKelvin;
using test::kNoFailure;
using test::record_at;
using test::site_settings;

// A clear midday record that passes every comparison test with the site settings.
MeasurementRecord passing_record(double Z) {
    // DIR + DIF equals GSW, so their ratio is 1, and DIF is 0.2 of GSW. The limits worked out in
    // the cases below rest on these numbers.
    MeasurementRecord r = record_at(Z);
    r.GSW = 500.0;
    r.DIR = 400.0;
    r.DIF = 100.0;
    r.SWup = 100.0;
    r.Ta = 280.0;
    r.LWdn = 300.0;
    r.LWup = 350.0;
    return r;
}

struct Compared {
    MeasurementRecord record;
    FileCounters counters;
};

// Takes the record by value, so a test can alter one field of its own record and compare again
// without flags left from the run before.
Compared compare(MeasurementRecord r, const Settings& s = site_settings()) {
    Compared run{r, {}};
    run_comparison_tests(s, run.record, run.counters);
    return run;
}

TEST(ComparisonTests, PassingRecord) {
    const Compared run = compare(passing_record(40.0));
    for (int i = 7; i <= 12; ++i) EXPECT_EQ(run.record.qc[i], 0) << "qc" << i;
    for (Counter c : {tn1, tn2, tn4, tn5_6, tn7_8, tn9_10}) EXPECT_EQ(run.counters[c], 1);
}

TEST(ComparisonTests, RatioBoundsAndCodesByZenithAngle) {
    struct Case {
        double Z, GSW;
        double GSmin, GSmax, DRmax;
        int32_t qc7;
    };
    // Against a sum of 500, 543 is a ratio of 1.086 and 580 is 1.16: the first breaks only the
    // limit of 1.08, the second also 1.15. At 93 degrees the limits are still filled in though the
    // test no longer runs. The long decimals are 0.92, 1.08 and so on in single precision; plain
    // double constants would not compare equal.
    const Case cases[] = {
        {75.0, 543.0, 0.9200000166893005, 1.0800000429153442, 1.0499999523162842, 1},
        {75.01, 543.0, 0.8500000238418579, 1.149999976158142, 1.100000023841858, 0},
        {75.01, 580.0, 0.8500000238418579, 1.149999976158142, 1.100000023841858, 2},
        {93.0, 580.0, 0.8500000238418579, 1.149999976158142, 1.100000023841858, -1},
        {93.01, 580.0, kMissing, kMissing, kMissing, -1},
    };
    for (const Case& c : cases) {
        MeasurementRecord r = passing_record(c.Z);
        r.GSW = c.GSW;
        const Compared run = compare(r);
        EXPECT_EQ(run.record.GSmin, c.GSmin) << c.Z;
        EXPECT_EQ(run.record.GSmax, c.GSmax) << c.Z;
        EXPECT_EQ(run.record.DRmax, c.DRmax) << c.Z;
        EXPECT_EQ(run.record.qc[7], c.qc7) << c.Z;
        EXPECT_EQ(run.counters[nqc1], c.qc7 > 0 ? 1 : 0) << c.Z;
        EXPECT_EQ(run.counters[tn1], c.Z < 93.0 ? 1 : 0) << c.Z;
    }
}

TEST(ComparisonTests, GlobalAgainstSum) {
    struct Case {
        double GSW, DIR, DIF;
        int32_t qc1;
        int32_t qc7, tn1;
    };
    // 500 / 460 breaks the limit of 1.08, while 500 / 463, about 1.0799, just keeps it.
    const Case cases[] = {
        {500.0, 300.0, 160.0, 0, 1, 1},  // ratio 1.087
        {500.0, 300.0, 163.0, 0, 0, 1},  // ratio 1.078
        {50.0, 25.0, 25.0, 0, -1, 1},    // sum of exactly 50: not tested but counted
        {500.0, 300.0, 160.0, 2, -1, 0}, // a flagged global value closes the gate
    };
    for (const Case& c : cases) {
        MeasurementRecord r = passing_record(40.0);
        r.GSW = c.GSW;
        r.DIR = c.DIR;
        r.DIF = c.DIF;
        r.qc[1] = c.qc1;
        const Compared run = compare(r);
        EXPECT_EQ(run.record.qc[7], c.qc7) << c.DIF;
        EXPECT_EQ(run.counters[tn1], c.tn1) << c.DIF;
    }
}

TEST(ComparisonTests, DiffuseRatio) {
    struct Case {
        double Z, GSW, DIF;
        int32_t qc2;
        int32_t qc8, tn2;
    };
    // With GSW at 100, a DIF of 106 breaks the limit of 1.05 and 104 keeps it; at 80 degrees 111
    // breaks 1.10. Unlike tn1, tn2 leaves out a record at exactly 50.
    const Case cases[] = {
        {40.0, 100.0, 106.0, 0, 1, 1}, {40.0, 100.0, 104.0, 0, 0, 1}, {80.0, 100.0, 111.0, 0, 2, 1},
        {40.0, 50.0, 60.0, 0, -1, 0},  {40.0, 100.0, 106.0, 3, -1, 0}, {93.0, 100.0, 106.0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        MeasurementRecord r = passing_record(c.Z);
        r.GSW = c.GSW;
        r.DIF = c.DIF;
        // Keeps the sum equal to GSW, so the ratio of qc7 stays 1 even where DIR turns negative,
        // as in 100 - 106.
        r.DIR = c.GSW - c.DIF;
        r.qc[2] = c.qc2;
        const Compared run = compare(r);
        EXPECT_EQ(run.record.qc[8], c.qc8) << c.Z << " " << c.DIF;
        EXPECT_EQ(run.counters[tn2], c.tn2) << c.Z << " " << c.DIF;
        EXPECT_EQ(run.counters[nqc2], c.qc8 > 0 ? 1 : 0);
    }
}

TEST(ComparisonTests, UpwellingShortwaveGate) {
    struct Case {
        int32_t qc1, qc2, qc3, qc4;
        double GSW, DIR, DIF;
        int32_t qc9;
    };
    // Falling back on GSW depends on the components' flags, not on a small sum: the third case has
    // a GSW of 500 and is still not tested, because nothing is flagged.
    const Case cases[] = {
        {0, 0, 0, 0, 500.0, 400.0, 100.0, 0},
        {0, 0, 0, 3, 500.0, 400.0, 100.0, -1},  // SWup itself flagged
        {0, 0, 0, 0, 500.0, 20.0, 30.0, -1},    // sum not above 50
        {0, 0, 5, 0, 300.0, 20.0, 30.0, 0},     // components flagged: falls back on GSW
        {0, 0, 5, 0, 50.0, 20.0, 30.0, -1},
        {2, 0, 5, 0, 300.0, 20.0, 30.0, -1},
    };
    for (const Case& c : cases) {
        MeasurementRecord r = passing_record(40.0);
        r.qc[1] = c.qc1;
        r.qc[2] = c.qc2;
        r.qc[3] = c.qc3;
        r.qc[4] = c.qc4;
        r.GSW = c.GSW;
        r.DIR = c.DIR;
        r.DIF = c.DIF;
        const Compared run = compare(r);
        EXPECT_EQ(run.record.qc[9], c.qc9);
        EXPECT_EQ(run.counters[tn4], c.qc9 == -1 ? 0 : 1);
    }
}

TEST(ComparisonTests, UpwellingAboveTheReference) {
    MeasurementRecord r = passing_record(40.0);
    r.GSW = 60.0;
    r.DIR = 40.0;
    r.DIF = 60.0;
    r.SWup = 126.0;  // above the reference 100 + 25 and above GSW + 25
    Compared run = compare(r);
    EXPECT_EQ(run.record.SWdnRef, 100.0);
    EXPECT_EQ(run.record.GSWchk, 60.0);
    // 126 is also above the albedo limits for a reference of 100, 0.4 * 100 + 25 = 65 and 0.5 *
    // 100 + 30 = 80, but the reference test decides the code.
    EXPECT_EQ(run.record.qc[9], 6);
    EXPECT_EQ(run.counters[nqc4], 1);

    r.GSW = 200.0;  // GSW + 25 not exceeded: stays 5
    run = compare(r);
    EXPECT_EQ(run.record.qc[9], 5);
    EXPECT_EQ(run.counters[nqc4], 1);

    r.DIR = 20.0;
    r.DIF = 30.0;  // sum 50: the reference is GSW and there is no GSW check value
    r.qc[3] = 5;   // so the test runs on GSW alone
    // One above 200 + 25; with no GSW check value the code stays 5.
    r.SWup = 226.0;
    run = compare(r);
    EXPECT_EQ(run.record.SWdnRef, 200.0);
    EXPECT_EQ(run.record.GSWchk, kMissing);
    EXPECT_EQ(run.record.qc[9], 5);
}

TEST(ComparisonTests, AlbedoLimitsWithAndWithoutSnow) {
    struct Case {
        double Ta, SWup;
        int32_t qc9;
        Counter counter;
    };
    // Reference 500: no snow C 0.4*500+25 = 225, E 0.5*500+30 = 280; snow C min(0.95*500+25, 500) = 500,
    // E min(1.05*500+30, 525) = 525, so with snow only the reference test can fire.
    const Case cases[] = {
        {280.0, 225.0, 0, kNoFailure}, {280.0, 226.0, 1, cqc9}, {280.0, 281.0, 3, cqc9},
        {0.0 + kKelvin, 226.0, 1, cqc9},  // at the threshold: no snow
        {270.0, 500.0, 0, kNoFailure},
    };
    for (const Case& c : cases) {
        MeasurementRecord r = passing_record(40.0);
        r.Ta = c.Ta;
        r.SWup = c.SWup;
        const Compared run = compare(r);
        // Both pairs of limits are filled in for warm and cold cases alike; Ta only chooses which
        // pair applies.
        EXPECT_EQ(run.record.CSWupmxn, 225.0);
        EXPECT_EQ(run.record.ESWupmxn, 280.0);
        EXPECT_EQ(run.record.CSWupmxs, 500.0);
        EXPECT_EQ(run.record.ESWupmxs, 525.0);
        EXPECT_EQ(run.record.qc[9], c.qc9) << c.Ta << " " << c.SWup;
        if (c.counter != kNoFailure) {
            EXPECT_EQ(run.counters[c.counter], 1);
        }
    }
}

TEST(ComparisonTests, SnowLimitsRebuiltWhenAirTemperatureIsMissing) {
    Settings s = site_settings();
    s.cf[10] = 0.8;
    s.cf2[10] = 0.9;
    struct Case {
        double SWup;
        int32_t qc9;
    };
    // The reference is 300 + 100 = 400, so the snow limits are 0.8 * 400 + 25 = 345 and 0.9 * 400
    // + 30 = 390, and the reference test fails above 425. Each value falls in a different range.
    for (const Case& c : {Case{340.0, 0}, Case{360.0, 2}, Case{400.0, 4}, Case{430.0, 5}}) {
        MeasurementRecord r = passing_record(40.0);
        r.DIR = 300.0;
        r.Ta = kMissing;
        r.SWup = c.SWup;
        const Compared run = compare(r, s);
        EXPECT_EQ(run.record.CSWupmxn, kMissing);
        EXPECT_EQ(run.record.ESWupmxn, kMissing);
        if (c.qc9 != 5) {
            EXPECT_DOUBLE_EQ(run.record.CSWupmxs, 345.0);
            EXPECT_DOUBLE_EQ(run.record.ESWupmxs, 390.0);
        }
        EXPECT_EQ(run.record.qc[9], c.qc9) << c.SWup;
        EXPECT_EQ(run.counters[cqc10], c.qc9 == 2 || c.qc9 == 4 ? 1 : 0);
    }
}

TEST(ComparisonTests, LongwaveBoundsFromAirTemperature) {
    Settings s = site_settings();
    s.cf[12] = 20.0;
    MeasurementRecord r = passing_record(40.0);
    r.Ta = 273.15;
    const Compared run = compare(r, s);
    // Multiplied from left to right, while LWdnTmin below groups the fourth power first. Rounding
    // depends on the grouping and these checks are exact, so regrouping a product can break them
    // in the last bit.
    const double sigmaT4 = 5.67e-8 * 273.15 * 273.15 * 273.15 * 273.15;
    EXPECT_EQ(run.record.CLdnTmax, sigmaT4 + 20.0);
    EXPECT_NEAR(run.record.CLdnTmax, 335.64, 0.005);
    EXPECT_EQ(run.record.LWdnTmin, 0.4 * 5.67e-8 * (273.15 * 273.15 * 273.15 * 273.15));
    const double cold = 273.15 - 15.0;
    EXPECT_EQ(run.record.LwupTmin, 5.67e-8 * (cold * cold * cold * cold));

    r.Ta = kMissing;
    const Compared missing = compare(r, s);
    for (double bound : {missing.record.LWdnTmin, missing.record.CLdnTmin, missing.record.LWdnTmax,
                         missing.record.CLdnTmax, missing.record.LwupTmin, missing.record.CLupTmin,
                         missing.record.LwupTmax, missing.record.CLupTmax}) {
        EXPECT_EQ(bound, kMissing);
    }
    EXPECT_EQ(missing.record.qc[10], -1);
    EXPECT_EQ(missing.record.qc[11], -1);
    EXPECT_EQ(missing.counters[tn5_6], 0);
}

TEST(ComparisonTests, LongwaveChainsTakeTheFirstFailure) {
    // Ta 280: sigma Ta^4 = 348.5; LWdn E min 139.4, C min 209.1, E max 383.5, C max 373.5.
    struct Case {
        double LWdn;
        int32_t qc10;
        Counter counter;
    };
    // 139 is below both lower limits and 390 above both upper ones, so codes 3 and 4 show that the
    // wider limits are tried first.
    const Case cases[] = {
        {139.0, 3, nqc5}, {200.0, 1, cqc11}, {380.0, 2, cqc12}, {390.0, 4, nqc6}, {300.0, 0, kNoFailure},
    };
    for (const Case& c : cases) {
        MeasurementRecord r = passing_record(40.0);
        r.LWdn = c.LWdn;
        // LWdn then lies between its limits of LWup - 200 and LWup + 15.
        r.LWup = c.LWdn + 50.0;  // keeps qc12 quiet
        const Compared run = compare(r);
        EXPECT_EQ(run.record.qc[10], c.qc10) << c.LWdn;
        if (c.counter != kNoFailure) {
            EXPECT_EQ(run.counters[c.counter], 1) << c.LWdn;
        }
        EXPECT_EQ(run.counters[tn5_6], 1);
    }
}

TEST(ComparisonTests, DownwellingAgainstUpwellingLongwave) {
    // LWup 350: E min 50, C min 150, E max 375, C max 365.
    struct Case {
        double LWdn;
        int32_t qc5;
        int32_t qc12;
        Counter counter;
    };
    const Case cases[] = {
        {49.0, 0, 3, nqc9}, {149.0, 0, 1, cqc15}, {366.0, 0, 2, cqc16}, {376.0, 0, 4, nqc10},
        {365.0, 0, 0, kNoFailure}, {376.0, 2, -1, kNoFailure},
    };
    for (const Case& c : cases) {
        MeasurementRecord r = passing_record(40.0);
        // Without an air temperature qc10 is not tested, so LWdn is judged against LWup alone.
        r.Ta = kMissing;
        r.LWdn = c.LWdn;
        r.qc[5] = c.qc5;
        const Compared run = compare(r);
        // The limits come from LWup and are filled in even for the last case, where qc5 stops the
        // test.
        EXPECT_EQ(run.record.LupMinusLm2, 50.0);
        EXPECT_EQ(run.record.LupPlusClim, 365.0);
        EXPECT_EQ(run.record.qc[12], c.qc12) << c.LWdn;
        if (c.counter != kNoFailure) {
            EXPECT_EQ(run.counters[c.counter], 1) << c.LWdn;
        }
        EXPECT_EQ(run.counters[tn9_10], c.qc12 == -1 ? 0 : 1);
    }

    MeasurementRecord r = passing_record(40.0);
    // A negative LWup gives missing limits, not sums such as -1 + 25 = 24.
    r.LWup = -1.0;
    const Compared run = compare(r);
    EXPECT_EQ(run.record.LupMinusClim, kMissing);
    EXPECT_EQ(run.record.LupPlusLm2, kMissing);
}

}  // namespace
}  // namespace skyflag
