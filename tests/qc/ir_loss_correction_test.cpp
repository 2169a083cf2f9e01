/*
 * Checks the infrared-loss correction added to a shortwave value, first for single values through
 * IrLossCorrection and then for a whole record through correct_for_ir_loss. The result code tells
 * which path was taken: 1 for the full correction, 2 for the full correction in moist air, 3 for
 * the net-only fallback, 0 for no attempt and -1 for a rejected result. The default inputs lead to
 * code 1, so a test changes just the inputs that should move it to another path.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "qc/ir_loss_correction.h"
#include "qc_fixture.h"

namespace skyflag {
namespace {

using test::site_settings;

constexpr double kSigma = 5.67e-8;

// The downwelling longwave whose sky temperature is `sky` kelvin.
double longwave_of_sky(double sky) { return kSigma * sky * sky * sky * sky; }

struct Inputs {
    double sw = 500.0;
    double LWdn = longwave_of_sky(260.0);
    double RH = 50.0;
    double TcaseIR = 280.0;
    double LWdTc = 280.0, LWdTd = 279.0;
    double NetIR = -100.0;
    double Z = 30.0;
};

// Coefficients that tell the regimes apart: full corrections use the dome term only, net-only ones differ.
constexpr IrLossCoefficients kCoefficients{1.0, 0.0, 2.0, 0.0, 0.03, 0.04};

IrLossResult correct(const Inputs& in, const IrLossCoefficients& k = kCoefficients) {
    return IrLossCorrection(in.sw, in.LWdn, in.RH, in.TcaseIR, in.LWdTc, in.LWdTd, in.NetIR, in.Z, k);
}

// Moist needs RH of at least 80 and a case no more than about 6 K above the sky. When RH is
// missing the temperature difference decides alone: 5 K gives code 2, 7 K gives code 1.
TEST(IrLossCorrection, MoistAirNeedsHumidityAndAWarmSky) {
    struct Case {
        double RH, caseMinusSky;
        int32_t code;
    };
    const Case cases[] = {
        {85.0, 6.0, 2},  {85.0, 6.5, 1}, {80.0, 0.0, 2},       {79.9, 0.0, 1},
        {-9999.0, 5.0, 2}, {-9999.0, 7.0, 1},
    };
    for (const Case& c : cases) {
        Inputs in;
        in.RH = c.RH;
        in.LWdn = 380.0;
        // The factor is 1 / kSigma, so the fourth root is the sky temperature that belongs to 380,
        // about 286.1 K.
        in.TcaseIR = std::pow(380.0 * 17636684.30335097, 0.25) + c.caseMinusSky;
        EXPECT_EQ(correct(in).code, c.code) << "RH " << c.RH << " case - sky " << c.caseMinusSky;
    }
}

TEST(IrLossCorrection, WorkedMoistExample) {
    Inputs in;
    in.RH = 90.0;
    in.TcaseIR = 262.0;
    in.NetIR = -100.0;
    // The case is 2 K above the 260 K sky, so the air counts as moist and the second coefficient
    // applies: -(-100 * 0.03 * 2.0) = 6.
    const IrLossResult result = correct(in, {0.0, 0.03, 0.0, 0.04, 0.0, 0.0});
    EXPECT_EQ(result.code, 2);
    EXPECT_DOUBLE_EQ(result.correction, 6.0);
    EXPECT_DOUBLE_EQ(result.value, 506.0);
}

// The dome term is usable for a case minus dome difference from -1.5 up to but not including 3.0.
// The row with 10 and 9 has a fitting difference of 1 and still falls back, so the temperatures
// themselves are checked too.
TEST(IrLossCorrection, FullCorrectionUsesTheDomeTermWhileItIsUsable) {
    struct Case {
        double LWdTc, LWdTd;
        int32_t code;
    };
    const Case cases[] = {
        {280.0, 281.5, 1},  // -1.5: still usable
        {280.0, 281.6, 3},
        {283.0, 280.0, 3},  // 3.0: not usable, net-only fallback
        {282.9, 280.0, 1},
        {10.0, 9.0, 3},
        {-9999.0, 280.0, 3},
    };
    for (const Case& c : cases) {
        Inputs in;
        in.LWdTc = c.LWdTc;
        in.LWdTd = c.LWdTd;
        const IrLossResult result = correct(in);
        EXPECT_EQ(result.code, c.code) << c.LWdTc << " " << c.LWdTd;
        if (c.code == 1) {
            const double dome = kSigma * (c.LWdTc * c.LWdTc * c.LWdTc * c.LWdTc - c.LWdTd * c.LWdTd * c.LWdTd * c.LWdTd);
            // The expression repeats the zero net term and the order of operations because the
            // comparison is exact.
            EXPECT_EQ(result.correction, -(2.0 * dome + 0.0 * -100.0 * 2.0));
        } else {
            EXPECT_EQ(result.correction, -(-100.0 * 0.04 * 1.4));
        }
        EXPECT_EQ(result.value, 500.0 + result.correction);
    }
}

// With NetIR -100 and a coefficient of 0.01 the product is 1 in size, so the correction equals the
// weight itself. The weights hold up to 80 degrees and reach 1.0 at 90; at 85 they are halfway,
// 1.5 and 1.2.
TEST(IrLossCorrection, ZenithWeights) {
    struct Case {
        double Z, full, net;
    };
    const Case cases[] = {{30.0, 2.0, 1.4}, {80.0, 2.0, 1.4}, {85.0, 1.5, 1.2}, {90.0, 1.0, 1.0}, {120.0, 1.0, 1.0}};
    for (const Case& c : cases) {
        Inputs in;
        in.Z = c.Z;
        in.NetIR = -100.0;
        EXPECT_DOUBLE_EQ(correct(in, {0.0, 0.0, 0.0, 0.01, 0.0, 0.0}).correction, c.full) << c.Z;
        in.LWdTd = 290.0;  // dome term unusable: net-only correction
        EXPECT_DOUBLE_EQ(correct(in, {0.0, 0.0, 0.0, 0.0, 0.0, 0.01}).correction, c.net) << c.Z;
    }
}

TEST(IrLossCorrection, NotAttemptedWithoutItsInputs) {
    struct Case {
        double LWdn, TcaseIR, NetIR;
    };
    const Case cases[] = {{0.0, 280.0, -100.0}, {300.0, -9999.0, -100.0}, {300.0, 280.0, -250.0}, {300.0, 280.0, -9999.0}};
    for (const Case& c : cases) {
        Inputs in;
        in.LWdn = c.LWdn;
        in.TcaseIR = c.TcaseIR;
        in.NetIR = c.NetIR;
        const IrLossResult result = correct(in);
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.correction, 0.0);
        EXPECT_EQ(result.value, 500.0);
    }
}

// 500 - 1400 would leave -900, so the value becomes missing and the reported correction is reset
// to 0.
TEST(IrLossCorrection, ImpossibleCorrectionRemovesTheValue) {
    Inputs in;
    in.LWdTd = 290.0;  // no dome term
    in.NetIR = 100.0;
    const IrLossResult result = correct(in, {0.0, 0.0, 0.0, 0.0, 0.0, 10.0});  // net-only correction of -1400
    EXPECT_EQ(result.code, -1);
    EXPECT_EQ(result.value, kMissing);
    EXPECT_EQ(result.correction, 0.0);
}

// irl2 and gswd2 belong to GSW, irl1 and difd2 to DIF. Equal case and dome temperatures make the
// dome term zero, which leaves 100 * 0.04 * 2.0 = 8.
TEST(IrLossCorrection, GlobalAndDiffuseEachFollowTheirOwnSwitch) {
    Settings s = site_settings();
    s.irl2 = 1;
    s.gswd2 = 0.04;
    s.irl1 = 0;
    s.difd2 = 0.04;
    MeasurementRecord r;
    r.GSW = 500.0;
    r.DIF = 100.0;
    r.LWdn = longwave_of_sky(260.0);
    r.RH = 50.0;
    r.TcaseIR = 280.0;
    r.LWdTc = 280.0;
    r.LWdTd = 280.0;
    r.NetIR = -100.0;
    r.Z = 30.0;
    // Leftovers that a switched-off correction has to clear.
    r.DifCorr = 9.0;
    r.dflg = 9;
    correct_for_ir_loss(s, r);
    EXPECT_EQ(r.gflg, 1);
    EXPECT_DOUBLE_EQ(r.GSWCorr, 8.0);
    EXPECT_DOUBLE_EQ(r.GSW, 508.0);
    EXPECT_EQ(r.dflg, 0);
    EXPECT_EQ(r.DifCorr, 0.0);
    EXPECT_EQ(r.DIF, 100.0);

    s.irl1 = 1;
    // With its switch still on, a missing GSW must reset its code and the 8.0 from the first call,
    // without stopping the diffuse correction.
    r.GSW = kMissing;
    r.gflg = 9;
    correct_for_ir_loss(s, r);
    EXPECT_EQ(r.gflg, 0);
    EXPECT_EQ(r.GSWCorr, 0.0);
    EXPECT_EQ(r.GSW, kMissing);
    EXPECT_EQ(r.dflg, 1);
    EXPECT_DOUBLE_EQ(r.DIF, 108.0);
}

}  // namespace
}  // namespace skyflag
