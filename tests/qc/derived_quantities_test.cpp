/*
 * Checks how a record gets its derived values: the solar terms, the column selection with its unit
 * conversions and range limits, and the filling of one missing shortwave component from the other
 * two. Each test prepares a record and a few settings, makes the call and compares the record's
 * fields. CosZ has to be in the record before select_columns runs, since the horizontal direct
 * value is formed with it. The tables place readings on and just beyond the limits, so they fix
 * which side a boundary value belongs to.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "qc/column_selection.h"
#include "qc/shortwave_fill.h"
#include "qc_fixture.h"

namespace skyflag {
namespace {

using test::Columns;
using test::line_set;
using test::record_at;
using test::site_settings;

TEST(SolarTerms, CosineClampedAtNightAndIrradianceFallsWithDistance) {
    const MeasurementRecord noon = record_at(60.0);
    EXPECT_EQ(noon.CosZ, std::cos(std::acos(-1.0) * 60.0 / 180.0));
    EXPECT_EQ(noon.TOASW, 1368.0);
    EXPECT_EQ(record_at(95.0).CosZ, 0.0);

    // Assigning AU does not touch TOASW, so the terms are derived again afterwards; the result is
    // 1368 / 1.0167^2, about 1323.4.
    MeasurementRecord far = record_at(30.0);
    far.AU = 1.0167;
    derive_solar_terms(far);
    EXPECT_EQ(far.TOASW, 1368.0 / (1.0167 * 1.0167));
}

TEST(ColumnSelection, NegativeOrOutOfRangeSettingsSelectMissing) {
    Settings s = site_settings();
    LineSet ls = line_set({});
    s.a[1] = -1;   // GSW: negative column
    s.a[2] = 0;    // DIF: column 0 is the missing marker
    s.a[4] = 101;  // SWup: beyond the columns
    s.a[5] = -3;   // LWdn: negative column
    MeasurementRecord r = record_at(30.0);
    select_columns(s, ls, r);
    EXPECT_EQ(r.GSW, kMissing);
    EXPECT_EQ(r.DIF, kMissing);
    EXPECT_EQ(r.SWup, kMissing);
    EXPECT_EQ(r.LWdn, kMissing);
    // LWup keeps its valid column, which shows that a bad index blanks its own quantity and leaves
    // the others readable.
    EXPECT_EQ(r.LWup, 380.0);
}

TEST(ColumnSelection, DirectNormalIsProjectedOnTheHorizontal) {
    const Settings s = site_settings();
    Columns c;
    c.DIRn = 800.0;
    MeasurementRecord day = record_at(60.0);
    select_columns(s, line_set(c), day);
    EXPECT_EQ(day.DIRn, 800.0);
    EXPECT_EQ(day.DIR, 800.0 * day.CosZ);
    // The computed cosine of 60 degrees need not be exactly 0.5, so the round number gets a
    // tolerance, while the product above is compared exactly.
    EXPECT_NEAR(day.DIR, 400.0, 1e-9);

    MeasurementRecord night = record_at(95.0);  // CosZ 0: kept unscaled
    select_columns(s, line_set(c), night);
    EXPECT_EQ(night.DIR, 800.0);

    c.DIRn = -998.0;  // at bdat: missing, but DIRn keeps the reading
    MeasurementRecord missing = record_at(60.0);
    select_columns(s, line_set(c), missing);
    EXPECT_EQ(missing.DIR, kMissing);
    EXPECT_EQ(missing.DIRn, -998.0);
}

// Without a direct-normal column the record has no direct-normal reading: nothing is left over from the record
// before.
TEST(ColumnSelection, DirectNormalIsMissingWhenNotReadFromItsColumn) {
    Settings s = site_settings();
    MeasurementRecord r = record_at(30.0);
    r.DIRn = 123.0;  // left by an earlier record

    s.a[3] = -1;  // direct-normal column switched off
    select_columns(s, line_set({}), r);
    EXPECT_EQ(r.DIR, kMissing);
    EXPECT_EQ(r.DIRn, kMissing);

    // The first call cleared the field, so a stale value is planted again; otherwise the second
    // check could pass without DIRn being reset.
    r.DIRn = 123.0;
    s.a[3] = 3;
    s.dirflg = 1;  // the column holds the horizontal component
    Columns c;
    c.DIRn = 450.0;
    select_columns(s, line_set(c), r);
    EXPECT_EQ(r.DIR, 450.0);
    EXPECT_EQ(r.DIRn, kMissing);

    c.DIRn = -998.0;
    select_columns(s, line_set(c), r);
    EXPECT_EQ(r.DIR, kMissing);
}

TEST(ColumnSelection, RelativeHumidityIsClampedOrRejected) {
    struct Case {
        int32_t rhf;
        double column, expected;
    };
    const Case cases[] = {
        {0, 50.0, 50.0},  {0, 100.0, 100.0},   {0, 105.0, 100.0},   {0, 110.0, 100.0},
        {0, 110.01, kMissing}, {0, -0.0, 0.0},  {0, -5.0, 0.0},      {0, -5.01, kMissing},
        {0, kMissing, kMissing}, {1, 0.5, 50.0}, {1, 1.05, 100.0},   {1, 1.2, kMissing},
        {1, kMissing, kMissing},
    };
    for (const Case& c : cases) {
        Settings s = site_settings();
        s.rhf = c.rhf;
        Columns columns;
        columns.RH = c.column;
        MeasurementRecord r = record_at(30.0);
        select_columns(s, line_set(columns), r);
        EXPECT_EQ(r.RH, c.expected) << "rhf " << c.rhf << " column " << c.column;
    }
}

// Prs keeps the converted reading even when it is unusable, while PrsUsed falls back to 770. Both
// ends are excluded: 500 and 1100 fall back, 500.1 and 1099.9 are used. With pflg 1 the column is
// multiplied by 10, so 101.3 becomes 1013.
TEST(ColumnSelection, PressureUsedOnlyWithinItsValidRange) {
    struct Case {
        int32_t pflg;
        double column, expectedPrs, expectedUsed;
    };
    const Case cases[] = {
        {0, 800.0, 800.0, 800.0},        {0, 1100.0, 1100.0, 770.0},  {0, 1099.9, 1099.9, 1099.9},
        {0, 500.0, 500.0, 770.0},        {0, 500.1, 500.1, 500.1},    {1, 101.3, 1013.0, 1013.0},
        {1, kMissing, kMissing, 770.0},  {0, kMissing, kMissing, 770.0},
    };
    for (const Case& c : cases) {
        Settings s = site_settings();
        s.pflg = c.pflg;
        Columns columns;
        columns.Prs = c.column;
        MeasurementRecord r = record_at(30.0);
        select_columns(s, line_set(columns), r);
        EXPECT_DOUBLE_EQ(r.Prs, c.expectedPrs) << "pflg " << c.pflg << " column " << c.column;
        EXPECT_DOUBLE_EQ(r.PrsUsed, c.expectedUsed) << "pflg " << c.pflg << " column " << c.column;
    }
}

// A fill needs exactly one missing component and two usable ones. In the first row GSW becomes 5 +
// -1 = 4; with -2 in place of -1 it stays missing.
TEST(ShortwaveFill, OneMissingComponentIsFilledFromTheOtherTwo) {
    struct Case {
        double GSW, DIF, DIR;
        double expectedGSW, expectedDIF, expectedDIR;
    };
    const Case cases[] = {
        {kMissing, 5.0, -1.0, 4.0, 5.0, -1.0},              // GSW from the sum
        {kMissing, 5.0, -2.0, kMissing, 5.0, -2.0},         // -2 is not usable
        {500.0, kMissing, 400.0, 500.0, 100.0, 400.0},      // DIF from GSW - DIR
        {500.0, 100.0, kMissing, 500.0, 100.0, 400.0},      // DIR from GSW - DIF
        {kMissing, kMissing, 400.0, kMissing, kMissing, 400.0},
        {kMissing, kMissing, kMissing, kMissing, kMissing, kMissing},
        {-998.0, 5.0, 1.0, -998.0, 5.0, 1.0},               // equal to bdat: not filled
    };
    for (const Case& c : cases) {
        MeasurementRecord r;
        r.GSW = c.GSW;
        r.DIF = c.DIF;
        r.DIR = c.DIR;
        r.DIRn = 7.0;
        fill_missing_shortwave(-998.0, r);
        EXPECT_EQ(r.GSW, c.expectedGSW);
        EXPECT_EQ(r.DIF, c.expectedDIF);
        EXPECT_EQ(r.DIR, c.expectedDIR);
        // DIRn is left alone even in the row where DIR is filled, so the two fields need not agree
        // after a fill.
        EXPECT_EQ(r.DIRn, 7.0);
    }
}

}  // namespace
}  // namespace skyflag
