/*
 * Feeds whole line sets through run_record_tests and checks what it leaves in the measurement
 * record and in the file counters. Every test here changes a few Columns values, turns them into a
 * LineSet, and passes that with Settings based on site_settings and a record from stale_record.
 * The emphasis is on how the steps act on each other: removed temperatures feed later comparisons,
 * infrared corrections come before the limit tests and the filling of gaps, and the filter comes
 * after the tracker test. A change in the order of those steps should show up here even when the
 * tests of the single steps still pass.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "qc/record_tests.h"
#include "qc_fixture.h"

namespace skyflag {
namespace {

using test::Columns;
using test::line_set;
using test::site_settings;

// Every real of the output record after Date and Time, in the order of the long record.
constexpr double MeasurementRecord::* kOutputReals[] = {
    &MeasurementRecord::BESW,     &MeasurementRecord::GSW,      &MeasurementRecord::DIF,
    &MeasurementRecord::DIR,      &MeasurementRecord::SWup,     &MeasurementRecord::LWdn,
    &MeasurementRecord::LWup,     &MeasurementRecord::Ta,       &MeasurementRecord::RH,
    &MeasurementRecord::Prs,      &MeasurementRecord::LWdTc,    &MeasurementRecord::LWdTd,
    &MeasurementRecord::LWuTc,    &MeasurementRecord::LWuTd,    &MeasurementRecord::ClrSW,
    &MeasurementRecord::DifCorr,  &MeasurementRecord::GSWCorr,  &MeasurementRecord::PGSWmin,
    &MeasurementRecord::PGSWmax,  &MeasurementRecord::PDifmin,  &MeasurementRecord::PDifmax,
    &MeasurementRecord::PDirmin,  &MeasurementRecord::PDirmax,  &MeasurementRecord::PSWupmin,
    &MeasurementRecord::PSWupmax, &MeasurementRecord::PLWdnmin, &MeasurementRecord::PLWdnmax,
    &MeasurementRecord::PLWupmin, &MeasurementRecord::PLWupmax, &MeasurementRecord::EGSWmin,
    &MeasurementRecord::EGSWmax,  &MeasurementRecord::EDifmin,  &MeasurementRecord::EDifmax,
    &MeasurementRecord::EDirmin,  &MeasurementRecord::EDirmax,  &MeasurementRecord::ESWupmin,
    &MeasurementRecord::ESWupmax, &MeasurementRecord::ELWdnmin, &MeasurementRecord::ELWdnmax,
    &MeasurementRecord::ELWupmin, &MeasurementRecord::ELWupmax, &MeasurementRecord::ESWupmxn,
    &MeasurementRecord::ESWupmxs, &MeasurementRecord::GSmin,    &MeasurementRecord::GSmax,
    &MeasurementRecord::DRmax,    &MeasurementRecord::SWdnRef,  &MeasurementRecord::LWdnTmin,
    &MeasurementRecord::LWdnTmax, &MeasurementRecord::LwupTmin, &MeasurementRecord::LwupTmax,
    &MeasurementRecord::LupMinusLm2, &MeasurementRecord::LupPlusLm2, &MeasurementRecord::CGSWmax,
    &MeasurementRecord::CDifmax,  &MeasurementRecord::CDirmax,  &MeasurementRecord::CSWupmax,
    &MeasurementRecord::CLWdnmin, &MeasurementRecord::CLWdnmax, &MeasurementRecord::CLWupmin,
    &MeasurementRecord::CLWupmax, &MeasurementRecord::CSWupmxn, &MeasurementRecord::CSWupmxs,
    &MeasurementRecord::CLdnTmin, &MeasurementRecord::CLdnTmax, &MeasurementRecord::CLupTmin,
    &MeasurementRecord::CLupTmax, &MeasurementRecord::LupMinusClim, &MeasurementRecord::LupPlusClim,
    &MeasurementRecord::TacdLdn,  &MeasurementRecord::TacdLup,  &MeasurementRecord::TcTdMin,
    &MeasurementRecord::TcTdMax,  &MeasurementRecord::AvgLWT,   &MeasurementRecord::RLim,
};

// A record as the record cycle hands it over: solar position set, flags cleared, everything else left over.
MeasurementRecord stale_record(double Z) {
    // NaN compares unequal to every number and survives arithmetic, so an output that is never
    // written, or that is computed from a leftover value, is still NaN after the run.
    MeasurementRecord r;
    for (const auto member : kOutputReals) r.*member = std::numeric_limits<double>::quiet_NaN();
    // An integer has no NaN, so 77 marks the two flags instead; the first test checks that both
    // have been overwritten.
    r.gflg = 77;
    r.dflg = 77;
    r.Z = Z;
    r.AU = 0.98332;
    return r;
}

// Guards against values leaking from one record into the next: each output real must be assigned
// on every path, including night and input with nothing measured. A real added to the output
// record needs an entry in kOutputReals to be covered here.
TEST(RecordTests, EveryOutputFieldIsSetForEveryRecord) {
    struct Case {
        const char* name;
        double Z;
        Columns columns;
        int32_t irl;
    };
    // Columns starts with plausible measurements, so each of its thirteen members has to be set to
    // kMissing explicitly.
    Columns allMissing;
    allMissing = {kMissing, kMissing, kMissing, kMissing, kMissing, kMissing, kMissing,
                  kMissing, kMissing, kMissing, kMissing, kMissing, kMissing};
    // The night row lists just the first seven columns, GSW to Ta; humidity, pressure and the four
    // body temperatures keep their defaults.
    const Case cases[] = {
        {"day", 40.0, Columns{}, 1},
        {"night", 120.0, Columns{5.0, 3.0, 0.0, 0.0, 250.0, 300.0, 270.0}, 1},
        {"everything missing", 40.0, allMissing, 1},
        {"everything missing at night", 120.0, allMissing, 0},
    };
    for (const Case& c : cases) {
        Settings s = site_settings();
        // Both infrared-loss corrections are switched together, since site_settings leaves them
        // off and their branches would otherwise not be reached.
        s.irl1 = s.irl2 = c.irl;
        s.trflg = 1;
        MeasurementRecord r = stale_record(c.Z);
        FileCounters counters;
        run_record_tests(s, line_set(c.columns), r, counters);
        // Date and Time are the first two reals of the record, so index 0 of the table is real 3;
        // hence i + 3 in the message.
        for (size_t i = 0; i < std::size(kOutputReals); ++i) {
            EXPECT_FALSE(std::isnan(r.*kOutputReals[i])) << c.name << ": real " << i + 3 << " of the record";
        }
        EXPECT_NE(r.gflg, 77) << c.name;
        EXPECT_NE(r.dflg, 77) << c.name;
    }
}

// Missing input gets code -1, which is distinct from 0 for a value without a finding, and leaves
// the tested-value counts at zero. With neither GSW nor the two components present, the best
// estimate BESW is missing as well.
TEST(RecordTests, MissingRadiationIsFlaggedAndNotCounted) {
    Columns columns;
    columns.GSW = columns.DIF = columns.DIRn = columns.SWup = columns.LWdn = columns.LWup = kMissing;
    MeasurementRecord r = stale_record(40.0);
    FileCounters counters;
    run_record_tests(site_settings(), line_set(columns), r, counters);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(r.qc[i], -1) << "qc" << i;
    for (Counter c : {tq1, tq2, tq3, tq4, tq5, tq6}) EXPECT_EQ(counters[c], 0);
    EXPECT_EQ(r.BESW, kMissing);
    // The air temperature keeps its default of 290 K, so it is counted although no radiation was
    // measured.
    EXPECT_EQ(counters[tc13], 1);
}

TEST(RecordTests, StrayingPyrgeometerCountsTwiceInOneRecord) {
    // Only the upward pair (280, 280) forms the mean; the downward case is 20 K above it and is removed, and the
    // downward dome stays but lies 4 K below Ta - TacdLdn.
    Columns columns;
    // The downward pair spreads 300 - 284 = 16 K and is left out of the mean, which gives 280. Ta
    // is 18 K from that mean, inside the 20 K allowed, so it stays and can serve in the later
    // comparison, where the dome at 284 falls below the limit of 288.
    columns.Ta = 298.0;
    columns.LWdTc = 300.0;
    columns.LWdTd = 284.0;
    columns.LWuTc = 280.0;
    columns.LWuTd = 280.0;
    MeasurementRecord r = stale_record(40.0);
    FileCounters counters;
    run_record_tests(site_settings(), line_set(columns), r, counters);
    EXPECT_EQ(r.AvgLWT, 280.0);
    EXPECT_EQ(r.LWdTc, kMissing);
    EXPECT_EQ(r.Ta, 298.0);
    EXPECT_EQ(r.qc[13], -1);
    EXPECT_EQ(r.qc[14], 3);
    EXPECT_EQ(r.qc[15], 3);
    // The comparison with the mean adds one count however many temperatures it removes; the second
    // count comes from the tests that run after it.
    EXPECT_EQ(counters[cqc17], 2);
    EXPECT_EQ(r.TcaseIR, 298.0);  // the case temperature was removed: the air temperature stands in
}

TEST(RecordTests, LimitTestsSeeTheCorrectedGlobalValue) {
    // At night the correction (net-only, dry: about 104 * 0.06 = +6.2) lifts GSW from 52 above the extremely rare
    // maximum of 55.
    Settings s = site_settings();
    // NetIR works out as 250 - 301.3 for the case at 270 K, less 52.7 for the dome at 267 K, or
    // about -104. GSW then becomes roughly 52 + 6.2 = 58.2, which crosses the limit of 55 that the
    // raw value respects.
    s.irl2 = 1;
    s.irc2d = 0.06;
    Columns columns;
    columns.GSW = 52.0;
    columns.DIF = 30.0;
    columns.DIRn = 0.0;
    columns.LWdn = 250.0;
    columns.LWdTc = 270.0;
    columns.LWdTd = 267.0;  // case - dome of 3: no dome term, so the net-only correction applies
    columns.LWuTc = columns.LWuTd = 270.0;
    columns.Ta = 270.0;
    MeasurementRecord r = stale_record(120.0);
    FileCounters counters;
    run_record_tests(s, line_set(columns), r, counters);
    // An assertion, because the expectations below hold only if the net-only, dry branch was the
    // one taken.
    ASSERT_EQ(r.gflg, 3);
    EXPECT_LT(r.NetIR, 0.0);
    EXPECT_EQ(r.GSW, 52.0 + r.GSWCorr);
    EXPECT_GT(r.GSW, 55.0);
    EXPECT_EQ(r.qc[1], 4);
    EXPECT_EQ(counters[eqc2], 1);
}

// With GSW missing, the global value is filled from the sum of the components. NetIR is 300 - 401
// = -101 here, so DIF really is corrected, and the exact comparison with DIR + DIF would fail if
// the sum had been taken before the correction.
TEST(RecordTests, FillUsesTheCorrectedComponents) {
    Settings s = site_settings();
    s.irl1 = 1;
    s.difd2 = 0.01;
    Columns columns;
    columns.GSW = kMissing;
    columns.LWdTc = columns.LWdTd = 290.0;
    MeasurementRecord r = stale_record(60.0);
    FileCounters counters;
    run_record_tests(s, line_set(columns), r, counters);
    ASSERT_EQ(r.dflg, 1);
    EXPECT_EQ(r.DIF, 100.0 + r.DifCorr);
    EXPECT_EQ(r.GSW, r.DIR + r.DIF);
}

TEST(RecordTests, TrackerCodeIsFilteredAfterTheTests) {
    // Diffuse sky under a clear-sky model that expects less: the tracker test fires; with qflg 1 and
    // SWlim 4 the direct component is removed by the filter, and the best estimate falls back on GSW.
    Settings s = site_settings();
    s.trflg = 1;
    s.qflg = 1;
    // At qclim 9 the tracker test sets code 9 without removing the values itself, which leaves the
    // removal to the filter and its SWlim of 4.
    s.qclim = 9;
    s.cswa = 600.0;
    Columns columns;
    columns.GSW = 520.0;
    columns.DIF = 500.0;
    columns.DIRn = 20.0;
    MeasurementRecord r = stale_record(30.0);
    FileCounters counters;
    run_record_tests(s, line_set(columns), r, counters);
    EXPECT_EQ(r.qc[2], 9);
    EXPECT_EQ(r.qc[3], 9);
    EXPECT_EQ(counters[nqc3], 1);
    // Diffuse carries code 9 too but keeps its value; the filter clears the direct component in
    // both its forms, DIR and DIRn.
    EXPECT_EQ(r.DIF, 500.0);
    EXPECT_EQ(r.DIR, kMissing);
    EXPECT_EQ(r.DIRn, kMissing);
    EXPECT_EQ(r.BESW, 520.0);
}

}  // namespace
}  // namespace skyflag
