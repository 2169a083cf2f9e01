#pragma once

#include "core/measurement_record.h"

namespace skyflag {

// CosZ (never negative) and TOASW, the solar irradiance at the top of the atmosphere for this day, from Z and AU.
void derive_solar_terms(MeasurementRecord& record);

}  // namespace skyflag
