#pragma once

#include "core/line_set.h"
#include "core/measurement_record.h"
#include "core/settings.h"

namespace skyflag {

// Takes the measured quantities from the real columns named by a1..a13: the direct beam on the horizontal (and
// the direct-normal reading when the column holds it), relative humidity in percent within 0..100, station
// pressure in hPa and the pressure the tests use. Needs CosZ.
void select_columns(const Settings& settings, const LineSet& lineSet, MeasurementRecord& record);

}  // namespace skyflag
