#pragma once

#include <cstdint>

#include "core/measurement_record.h"
#include "core/settings.h"

namespace skyflag {

// Coefficients of one pyranometer's infrared-loss correction, in the order the correction takes them.
struct IrLossCoefficients {
    double moistDome;     // full correction, moist air: coefficient of the dome term
    double moistNet;      // full correction, moist air: coefficient of the net-infrared term
    double dryDome;       // full correction, dry air: coefficient of the dome term
    double dryNet;        // full correction, dry air: coefficient of the net-infrared term
    double moistNetOnly;  // net-infrared-only correction, moist air
    double dryNetOnly;    // net-infrared-only correction, dry air
};

struct IrLossResult {
    double value;       // the corrected shortwave value, or -9999 when no correction could be computed
    double correction;  // what was added to the value
    int32_t code;       // 0 none, 1/2 full dry/moist, 3/4 net-infrared-only dry/moist, -1 impossible
};

// Corrects a thermopile shortwave reading for its thermal offset, from the net infrared at the downward
// pyrgeometer and its case-dome exchange, with coefficients for moist or dry air.
IrLossResult IrLossCorrection(double sw, double LWdn, double RH, double TcaseIR, double LWdTc, double LWdTd,
                              double NetIR, double Z, const IrLossCoefficients& coefficients);

// Corrects GSW (when irl2 is 1), then DIF (when irl1 is 1), and records GSWCorr, gflg, DifCorr, dflg.
void correct_for_ir_loss(const Settings& settings, MeasurementRecord& record);

}  // namespace skyflag
