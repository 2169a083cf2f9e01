#pragma once

#include "core/measurement_record.h"
#include "core/settings.h"

namespace skyflag {

// Removes (sets to -9999) the values whose flags exceed their thresholds: at qflg 1 or more the limit-test
// flags (SWlim for GSW and DIR, qclim for the rest), at qflg 2 or more also the comparison flags. Flags stay.
void apply_flag_filter(const Settings& settings, MeasurementRecord& record);

// SumSW from the components and BESW, the best estimate of the downwelling shortwave.
void estimate_best_shortwave(MeasurementRecord& record);

}  // namespace skyflag
