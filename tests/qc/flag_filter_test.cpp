/*
 * Checks the two steps that act on finished quality codes: apply_flag_filter blanks measurements
 * whose codes are too high, and estimate_best_shortwave chooses between the component sum and the
 * global value. The filter reads its level from qflg and its thresholds from qclim and SWlim, and
 * it changes measurements but not the codes under test. The estimate reads codes 1 and 2 as well
 * as the values, so the tables vary both.
 */
#include <gtest/gtest.h>

#include "qc/flag_filter.h"
#include "qc_fixture.h"

namespace skyflag {
namespace {

using test::measured_record;
using test::record_at;
using test::site_settings;

// Removal needs a code strictly above the threshold. GSW is held against SWlim, so code 4 stays
// and 5 goes, while the other measurements use qclim. Code 9 on flag 3 removes DIR even with qclim
// 9, though the same code on flag 2 leaves DIF in place. Level 2 adds the comparison flags, of
// which 9, 10, 13, 15, 17 and 18 remove a value here.
TEST(FlagFilter, RemovesValuesWhoseFlagsExceedTheirThresholds) {
    struct Case {
        const char* name;
        int32_t qflg, qclim, SWlim;
        int flag, code;
        double MeasurementRecord::* removed;  // nullptr: nothing removed
    };
    const Case cases[] = {
        {"filter off", 0, 2, 4, 1, 6, nullptr},
        {"GSW at its threshold", 1, 2, 4, 1, 4, nullptr},
        {"GSW above its threshold", 1, 2, 4, 1, 5, &MeasurementRecord::GSW},
        {"DIF", 1, 2, 4, 2, 3, &MeasurementRecord::DIF},
        {"tracker code kept by qclim 9", 1, 9, 4, 2, 9, nullptr},
        {"tracker code removes DIR", 1, 9, 4, 3, 9, &MeasurementRecord::DIR},
        {"SWup", 1, 2, 4, 4, 3, &MeasurementRecord::SWup},
        {"LWdn", 1, 2, 4, 5, 3, &MeasurementRecord::LWdn},
        {"LWup", 1, 2, 4, 6, 3, &MeasurementRecord::LWup},
        {"comparison flag at level 1", 1, 2, 4, 10, 3, nullptr},
        {"qc9 removes SWup", 2, 2, 4, 9, 5, &MeasurementRecord::SWup},
        {"qc10 removes LWdn", 2, 2, 4, 10, 3, &MeasurementRecord::LWdn},
        {"qc13 removes LWdn", 2, 2, 4, 13, 4, &MeasurementRecord::LWdn},
        {"qc17 removes LWdn", 2, 2, 4, 17, 3, &MeasurementRecord::LWdn},
        {"qc15 removes LWup", 2, 2, 4, 15, 4, &MeasurementRecord::LWup},
        {"qc18 removes LWup", 2, 2, 4, 18, 4, &MeasurementRecord::LWup},
        {"qc7 removes nothing", 2, 2, 4, 7, 2, nullptr},
        {"qc8 removes nothing", 2, 2, 4, 8, 2, nullptr},
        {"qc12 removes nothing", 2, 2, 4, 12, 4, nullptr},
        {"qc19 removes nothing", 2, 2, 4, 19, 4, nullptr},
    };
    for (const Case& c : cases) {
        Settings s = site_settings();
        s.qflg = c.qflg;
        s.qclim = c.qclim;
        s.SWlim = c.SWlim;
        MeasurementRecord r = measured_record();
        r.qc[c.flag] = c.code;
        // The copy is taken after the code is set, so that every measurement other than the
        // expected one can be compared with its state just before the filter.
        const MeasurementRecord before = r;
        apply_flag_filter(s, r);
        for (auto member : {&MeasurementRecord::GSW, &MeasurementRecord::DIF, &MeasurementRecord::DIR,
                            &MeasurementRecord::SWup, &MeasurementRecord::LWdn, &MeasurementRecord::LWup}) {
            EXPECT_EQ(r.*member, member == c.removed ? kMissing : before.*member) << c.name;
        }
        EXPECT_EQ(r.qc[c.flag], c.code) << c.name;
        // DIRn has no flag of its own in this table; it goes missing together with DIR and
        // otherwise keeps the fixture's 577.
        EXPECT_EQ(r.DIRn, c.removed == &MeasurementRecord::DIR ? kMissing : 577.0) << c.name;
    }
}

TEST(FlagFilter, NegativeThresholdsRemoveUnflaggedValues) {
    Settings s = site_settings();
    s.qflg = 1;
    s.qclim = -2;
    s.SWlim = -1;
    MeasurementRecord r = measured_record();
    r.qc[1] = -1;
    apply_flag_filter(s, r);
    EXPECT_EQ(r.GSW, 580.0);  // -1 is not above -1
    // With qclim at -2 even a code of 0 or -1 is above the threshold, so these five go.
    for (double value : {r.DIF, r.DIR, r.SWup, r.LWdn, r.LWup}) EXPECT_EQ(value, kMissing);
}

// By day the sum of DIF and DIR wins whenever it exists, and GSW is the fallback. At night the
// larger of the two is taken: GSW 2 beats a sum of 1, unless code 3 on GSW rules it out. The last
// row shows that a flagged GSW is still used when there is no sum. A diffuse code of 3 makes the
// sum itself missing.
TEST(BestEstimate, SumOfComponentsByDayLargerValueByNight) {
    struct Case {
        double Z, GSW, DIF, DIR;
        int32_t qc1, qc2, qc3;
        double SumSW, BESW;
    };
    const Case cases[] = {
        {30.0, 580.0, 100.0, 500.0, 0, 0, 0, 600.0, 600.0},
        {30.0, 580.0, 100.0, kMissing, 0, 0, 0, kMissing, 580.0},
        {30.0, 580.0, 100.0, -2.0, 0, 0, 0, 98.0, 98.0},
        {30.0, 580.0, 100.0, 500.0, 0, 3, 0, kMissing, 580.0},   // flagged diffuse
        {30.0, 580.0, 100.0, 500.0, 0, 0, 2, 600.0, 600.0},
        {90.0, 2.0, 1.0, 0.0, 0, 0, 0, 1.0, 1.0},                // 90 still counts as day
        {95.0, 2.0, 1.0, 0.0, 0, 0, 0, 1.0, 2.0},
        {95.0, 2.0, 1.0, 0.0, 3, 0, 0, 1.0, 1.0},
        {95.0, 1.0, 3.0, 0.0, 0, 0, 0, 3.0, 3.0},
        {95.0, 1.0, 1.0, 0.0, 0, 0, 0, 1.0, 1.0},
        {95.0, 2.0, kMissing, 0.0, 3, 0, 0, kMissing, 2.0},
    };
    for (const Case& c : cases) {
        MeasurementRecord r = record_at(c.Z);
        r.GSW = c.GSW;
        r.DIF = c.DIF;
        r.DIR = c.DIR;
        r.qc[1] = c.qc1;
        r.qc[2] = c.qc2;
        r.qc[3] = c.qc3;
        estimate_best_shortwave(r);
        EXPECT_EQ(r.SumSW, c.SumSW) << c.Z << " " << c.GSW << " " << c.DIF << " " << c.DIR;
        EXPECT_EQ(r.BESW, c.BESW) << c.Z << " " << c.GSW << " " << c.DIF << " " << c.DIR;
    }
}

}  // namespace
}  // namespace skyflag
