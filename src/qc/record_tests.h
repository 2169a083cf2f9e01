#pragma once

#include "core/line_set.h"
#include "qc/counters.h"
#include "core/measurement_record.h"
#include "core/settings.h"

namespace skyflag {

// Every quality-control step of one accepted record, in their fixed order, from the line set's columns (with Z
// and AU already set and qc1..qc19 cleared) to the final values, limits and flags the output record shows.
void run_record_tests(const Settings& settings, const LineSet& lineSet, MeasurementRecord& record,
                      FileCounters& counters);

}  // namespace skyflag
