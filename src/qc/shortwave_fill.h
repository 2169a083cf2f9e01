#pragma once

#include "core/measurement_record.h"

namespace skyflag {

// Fills one missing component of GSW = DIR + DIF from the other two when both are usable (above -2 W/m2).
// Runs on the values corrected for infrared loss; DIRn is never filled.
void fill_missing_shortwave(double bdat, MeasurementRecord& record);

}  // namespace skyflag
