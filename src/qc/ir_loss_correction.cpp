/*
 * Offsets the infrared loss in the shortwave readings, first in GSW and then in DIF.
 * correct_for_ir_loss picks the coefficients, correct_reading guards the switch and missing
 * values, and IrLossCorrection tries the full formula, then net infrared alone, then gives up with
 * -9999. Neither reading is an input to the other's correction.
 */
#include "qc/ir_loss_correction.h"

#include <cmath>

#include "qc/constants.h"

namespace skyflag {

namespace {

struct ZenithFactors {
    double full;
    double net;
};

// The correction is weighted down smoothly between 80 and 90 degrees and fixed at 1 with the sun down.
ZenithFactors zenith_factors(double Z) {
    // At Z = 85, t is 0.5 and the factors are 1.5 and 1.2; the ramp meets the constant branches at
    // 80 and 90 without a jump.
    const double t = 0.1 * (90.0 - Z);
    if (Z <= 80.0) return {2.0, 1.4};
    if (Z < 90.0) return {1.0 + t, 1.0 + 0.4 * t};
    return {1.0, 1.0};
}

// Inverts the Stefan-Boltzmann law: 300 W/m2 gives about 270 K. A missing LWdn yields -9999, which
// the SkyTemp check later rejects.
double sky_temperature(double LWdn) {
    return LWdn > 0.0 ? std::pow(LWdn * kInverseStefanBoltzmann, 0.25) : kMissing;
}

// Infrared exchange between case and dome; only for plausible, close temperatures.
double dome_term(double LWdTc, double LWdTd) {
    const double difference = LWdTc - LWdTd;
    if (LWdTc > 10.0 && LWdTd > 10.0 && -1.5 <= difference && difference < 3.0) {
        return kStefanBoltzmann * (fourth_power(LWdTc) - fourth_power(LWdTd));
    }
    return kMissing;
}

IrLossResult applied(double sw, double correction, int32_t code) { return {sw + correction, correction, code}; }

}  // namespace

IrLossResult IrLossCorrection(double sw, double LWdn, double RH, double TcaseIR, double LWdTc, double LWdTd,
                              double NetIR, double Z, const IrLossCoefficients& coefficients) {
    const double SkyTemp = sky_temperature(LWdn);
    const double DomeTerm = dome_term(LWdTc, LWdTd);
    const ZenithFactors zenith = zenith_factors(Z);
    // Written as a negation so that a NaN in these three also ends here, with the reading
    // unchanged and code 0.
    if (!(NetIR > -250.0 && SkyTemp > 0.0 && TcaseIR > 0.0)) return {sw, 0.0, 0};

    // RH below 0 is the missing marker: a sky close to the case temperature is then taken as moist.
    const bool moist = TcaseIR - SkyTemp <= 6.0 && (RH >= 80.0 || RH < 0.0);
    const int32_t code = moist ? 2 : 1;
    const double domeCoefficient = moist ? coefficients.moistDome : coefficients.dryDome;
    const double netCoefficient = moist ? coefficients.moistNet : coefficients.dryNet;
    const double netOnlyCoefficient = moist ? coefficients.moistNetOnly : coefficients.dryNetOnly;

    const double NetCorr = NetIR * netOnlyCoefficient * zenith.net;
    const double FullCorr =
        DomeTerm > -9990.0 ? domeCoefficient * DomeTerm + netCoefficient * NetIR * zenith.full : kMissing;
    // A kMissing FullCorr fails this check too, which leads on to the net-only formula. The sign
    // flips: a FullCorr of -2.8 adds 2.8 to the reading.
    if (FullCorr > -900.0) return applied(sw, -FullCorr, code);
    if (-NetCorr > -900.0) return applied(sw, -NetCorr, code + 2);
    return {kMissing, 0.0, -1};
}

namespace {

// Corrects one present reading when its switch is 1; otherwise the reading stays with correction 0 and code 0.
void correct_reading(int32_t enabled, double bdat, const IrLossCoefficients& coefficients,
                     const MeasurementRecord& record, double& reading, double& correction, int32_t& code) {
    // Set before the early return so that a skipped reading carries no stale result.
    correction = 0.0;
    code = 0;
    if (enabled != 1 || reading <= bdat) return;
    const IrLossResult result = IrLossCorrection(reading, record.LWdn, record.RH, record.TcaseIR, record.LWdTc,
                                                 record.LWdTd, record.NetIR, record.Z, coefficients);
    reading = result.value;
    correction = result.correction;
    code = result.code;
}

}  // namespace

void correct_for_ir_loss(const Settings& settings, MeasurementRecord& record) {
    // The braces fill IrLossCoefficients by position and all six are doubles, so a swapped pair
    // would compile unnoticed.
    correct_reading(settings.irl2, settings.bdat,
                    {settings.gswm1, settings.gswm2, settings.gswd1, settings.gswd2, settings.irc2m, settings.irc2d},
                    record, record.GSW, record.GSWCorr, record.gflg);
    correct_reading(settings.irl1, settings.bdat,
                    {settings.difm1, settings.difm2, settings.difd1, settings.difd2, settings.irc1m, settings.irc1d},
                    record, record.DIF, record.DifCorr, record.dflg);
}

}  // namespace skyflag
