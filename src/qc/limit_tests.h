#pragma once

#include "qc/counters.h"
#include "core/measurement_record.h"
#include "core/settings.h"

namespace skyflag {

// qc1..qc6: GSW, DIF, DIR, SWup, LWdn, LWup in this order against their physically possible, extremely rare and
// configurable limits (and DIF against its Rayleigh limit); each quantity's limits are set just before its test.
// A missing quantity becomes -9999 with code -1.
void run_limit_tests(const Settings& settings, MeasurementRecord& record, FileCounters& counters);

}  // namespace skyflag
