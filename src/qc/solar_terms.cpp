/*
 * Takes Z in degrees, so 60 gives CosZ 0.5, and divides the solar constant by AU squared.
 */
#include "qc/solar_terms.h"

#include <cmath>

#include "qc/constants.h"

namespace skyflag {

void derive_solar_terms(MeasurementRecord& record) {
    record.CosZ = std::cos(kPi * record.Z / 180.0);
    if (record.CosZ < 0.0) record.CosZ = 0.0;  // sun below the horizon
    record.TOASW = kSolarConstant / (record.AU * record.AU);
}

}  // namespace skyflag
