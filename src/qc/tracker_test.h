#pragma once

#include "qc/counters.h"
#include "core/measurement_record.h"
#include "core/settings.h"

namespace skyflag {

// The clear-sky shortwave ClrSW of the site's model, and the test for a sun tracker that has lost the sun: a
// clear-sky total that is nearly all diffuse. When it fires, qc2 and qc3 become 9 and, unless qclim keeps code 9,
// DIF and DIR are removed.
void test_sun_tracker(const Settings& settings, MeasurementRecord& record, FileCounters& counters);

}  // namespace skyflag
