#pragma once

#include "qc/counters.h"
#include "core/measurement_record.h"
#include "core/settings.h"

namespace skyflag {

// qc7..qc12: global against the sum of its components, the diffuse ratio, upwelling against downwelling
// shortwave (with albedo limits for ground with and without snow), both longwaves against the air temperature
// and downwelling against upwelling longwave. Gated by the limit-test flags; sets every bound they use.
void run_comparison_tests(const Settings& settings, MeasurementRecord& record, FileCounters& counters);

}  // namespace skyflag
