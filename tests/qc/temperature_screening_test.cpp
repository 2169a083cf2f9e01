/*
 * Covers the three steps that prepare temperatures: screen_temperatures converts and range-checks,
 * compare_with_mean_body_temperature removes outliers, and derive_net_infrared computes NetIR and
 * TcaseIR from what remains. Each step works in place on the record, marking a rejected value as
 * kMissing. The tests call the steps separately, so each record is set up as the preceding step
 * would have left it, in kelvin except where the conversion itself is tested.
 */
#include <gtest/gtest.h>

#include "qc/temperature_screening.h"
#include "qc_fixture.h"

namespace skyflag {
namespace {

using test::kKelvin;
using test::site_settings;

// The order is downward case, downward dome, upward case, upward dome. All four are plain doubles,
// so the compiler will not notice a swap. Ta is not set here; tests that depend on it assign it
// afterwards.
MeasurementRecord with_body_temperatures(double dTc, double dTd, double uTc, double uTd) {
    MeasurementRecord r;
    r.LWdTc = dTc;
    r.LWdTd = dTd;
    r.LWuTc = uTc;
    r.LWuTd = uTd;
    return r;
}

TEST(AirTemperature, SelectionConversionAndRange) {
    struct Case {
        const char* name;
        int32_t a7, tflg;
        double column, upperCelsius;
        double expectedTa;
        int32_t expectedQc19, expectedTc13, expectedCqc19;
    };
    // Code 3 and the counter cqc19 go with a positive temperature outside the bounds: 25 left
    // unconverted is read as 25 K, far below the lower bound of about 213 K. Negative values are
    // dropped without a code, yet still counted as tested in tc13. Without a column the code is
    // -1, and the 290 in the record is discarded.
    const Case cases[] = {
        {"no column", 0, 0, 290.0, 60.0, kMissing, -1, 0, 0},
        {"missing in its column", 7, 0, kMissing, 60.0, kMissing, 0, 0, 0},
        {"at bdat: counted, then out of range", 7, 0, -998.0, 60.0, kMissing, 0, 1, 0},
        {"celsius converted", 7, 1, 25.0, 60.0, 25.0 + kKelvin, 0, 1, 0},
        {"celsius above the upper bound", 7, 1, 25.0, 20.0, kMissing, 3, 1, 1},
        {"at the upper bound", 7, 0, 20.0 + kKelvin, 20.0, 20.0 + kKelvin, 0, 1, 0},
        {"celsius left unconverted", 7, 0, 25.0, 60.0, kMissing, 3, 1, 1},
        {"below zero: rejected without flag", 7, 0, -5.0, 60.0, kMissing, 0, 1, 0},
    };
    for (const Case& c : cases) {
        Settings s = site_settings();
        s.a[7] = c.a7;
        s.tflg = c.tflg;
        // Settings reach the screening with their bounds already in kelvin, so the bound is
        // converted here whatever tflg says about the data.
        s.cf[21] = c.upperCelsius + kKelvin;
        MeasurementRecord r;
        r.Ta = c.column;
        FileCounters counters;
        screen_temperatures(s, r, counters);
        EXPECT_EQ(r.Ta, c.expectedTa) << c.name;
        EXPECT_EQ(r.qc[19], c.expectedQc19) << c.name;
        EXPECT_EQ(counters[tc13], c.expectedTc13) << c.name;
        EXPECT_EQ(counters[cqc19], c.expectedCqc19) << c.name;
    }
}

// Unlike the air temperature, a body temperature out of range is dropped silently and codes 13 to
// 18 stay 0. The -60 degrees case lies exactly on the lower bound and is kept.
TEST(BodyTemperatures, ConvertedWhenCelsiusAndRejectedOutsideTheRangeWithoutFlag) {
    Settings s = site_settings();
    s.tdflg = 1;
    MeasurementRecord r = with_body_temperatures(-5.0, 61.0, -60.0, kMissing);
    FileCounters counters;
    screen_temperatures(s, r, counters);
    EXPECT_EQ(r.LWdTc, -5.0 + kKelvin);
    EXPECT_EQ(r.LWdTd, kMissing);  // above 60 degrees Celsius
    EXPECT_EQ(r.LWuTc, -60.0 + kKelvin);
    EXPECT_EQ(r.LWuTd, kMissing);
    for (int i = 13; i <= 18; ++i) EXPECT_EQ(r.qc[i], 0);
}

TEST(MeanBodyTemperature, OnlyPairsCloseToEachOtherCount) {
    struct Case {
        double dTc, dTd, uTc, uTd;
        double DTdn, DTup, AvgLWT;
    };
    // Each accepted pair contributes both its temperatures: 280 and 289.5 average to 284.75 once
    // the other pair is excluded. A pair with a missing member reports a spread of 100, which
    // excludes it by the same comparison, and with no pair left the mean is -9.
    const Case cases[] = {
        {290.0, 291.0, 290.0, 291.0, 1.0, 1.0, 290.5},
        {290.0, 305.0, 280.0, 281.0, 15.0, 1.0, 280.5},
        {290.0, 300.0, 280.0, 289.5, 10.0, 9.5, 284.75},  // a spread of 10 excludes the pair
        {290.0, kMissing, 280.0, 281.0, 100.0, 1.0, 280.5},
        {kMissing, kMissing, kMissing, kMissing, 100.0, 100.0, -9.0},
    };
    for (const Case& c : cases) {
        MeasurementRecord r = with_body_temperatures(c.dTc, c.dTd, c.uTc, c.uTd);
        // Keeps the air temperature comparison out of these cases.
        r.Ta = kMissing;
        FileCounters counters;
        compare_with_mean_body_temperature(r, counters);
        EXPECT_DOUBLE_EQ(r.DTdn, c.DTdn);
        EXPECT_DOUBLE_EQ(r.DTup, c.DTup);
        EXPECT_DOUBLE_EQ(r.AvgLWT, c.AvgLWT);
    }
}

TEST(MeanBodyTemperature, StrayingTemperaturesAreRemovedAndCountedOnce) {
    // The downward pair is too far apart to enter the mean, but its members are still measured
    // against it: 305 is 24.5 K from 280.5 and goes, 290 stays.
    MeasurementRecord r = with_body_temperatures(290.0, 305.0, 280.0, 281.0);
    r.Ta = 285.0;
    FileCounters counters;
    compare_with_mean_body_temperature(r, counters);
    EXPECT_EQ(r.LWdTc, 290.0);  // 9.5 K above the mean of 280.5
    EXPECT_EQ(r.LWdTd, kMissing);
    EXPECT_EQ(counters[cqc17], 1);

    r = with_body_temperatures(250.0, 251.0, 280.0, 281.0);  // mean 265.5: 15.5 K from every one
    FileCounters both;
    compare_with_mean_body_temperature(r, both);
    EXPECT_EQ(r.LWdTc, kMissing);
    EXPECT_EQ(r.LWuTd, kMissing);
    // All four temperatures are removed here, yet the counter rises by one for the record.
    EXPECT_EQ(both[cqc17], 1);

    r = with_body_temperatures(275.0, 275.0, 305.0, 305.0);  // exactly 15 K from the mean: stays
    FileCounters none;
    compare_with_mean_body_temperature(r, none);
    EXPECT_EQ(r.LWdTc, 275.0);
    EXPECT_EQ(r.LWuTc, 305.0);
    EXPECT_EQ(none[cqc17], 0);
}

TEST(MeanBodyTemperature, AirTemperatureMoreThan20KelvinAwayIsRejected) {
    struct Case {
        double Ta, mean;
        double expectedTa;
        int32_t expectedQc19;
    };
    // The limit itself passes: 300 is 20.5 K from 279.5 and rejected, but exactly 20 K from 280
    // and kept. 259 checks the same distance on the cold side, and a missing Ta gets no code.
    const Case cases[] = {
        {300.0, 279.5, kMissing, 4},
        {300.0, 280.0, 300.0, 0},
        {259.0, 279.5, kMissing, 4},
        {kMissing, 279.5, kMissing, 0},
    };
    for (const Case& c : cases) {
        // Four equal temperatures give a spread of 0 and a mean equal to that value, and none of
        // them is removed.
        MeasurementRecord r = with_body_temperatures(c.mean, c.mean, c.mean, c.mean);
        r.Ta = c.Ta;
        FileCounters counters;
        compare_with_mean_body_temperature(r, counters);
        EXPECT_EQ(r.Ta, c.expectedTa) << c.Ta << " against " << c.mean;
        EXPECT_EQ(r.qc[19], c.expectedQc19) << c.Ta << " against " << c.mean;
        EXPECT_EQ(counters[cqc19], c.expectedQc19 == 4 ? 1 : 0);
    }
}

TEST(NetInfrared, FromTheDownwardPyrgeometerWithAirTemperatureFallback) {
    MeasurementRecord r = with_body_temperatures(270.0, 268.0, kMissing, kMissing);
    r.LWdn = 250.0;
    r.Ta = 275.0;
    derive_net_infrared(r);
    const double sigma = 5.67e-8;
    // Written as products because the comparison below is exact and another way of raising to the
    // fourth power could round differently. The result is about 250 - 301.3 - 35.3 = -86.6.
    const double case4 = 270.0 * 270.0 * 270.0 * 270.0;
    const double dome4 = 268.0 * 268.0 * 268.0 * 268.0;
    EXPECT_EQ(r.NetIR, 250.0 - sigma * case4 + 4.0 * sigma * (dome4 - case4));
    EXPECT_EQ(r.TcaseIR, 270.0);

    // Ta stands in for the case temperature in TcaseIR but not in NetIR, which goes missing
    // without a measured case.
    r.LWdTc = kMissing;
    derive_net_infrared(r);
    EXPECT_EQ(r.NetIR, kMissing);
    EXPECT_EQ(r.TcaseIR, 275.0);

    r.Ta = kMissing;
    derive_net_infrared(r);
    EXPECT_EQ(r.TcaseIR, kMissing);

    r = with_body_temperatures(270.0, 268.0, kMissing, kMissing);
    // A downward longwave of exactly 0 counts as no measurement, even with both body temperatures
    // present.
    r.LWdn = 0.0;
    derive_net_infrared(r);
    EXPECT_EQ(r.NetIR, kMissing);
}

}  // namespace
}  // namespace skyflag
