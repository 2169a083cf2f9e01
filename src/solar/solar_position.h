#pragma once

#include "core/measurement_record.h"
#include "core/settings.h"

namespace skyflag {

// Sets the record's zenith angle Z and earth-sun distance AU for its decoded date and time at the site of the
// settings. Between 00:59:59 and 01:01:01 the position is blended from those two instants.
void compute_solar_position(const Settings& settings, MeasurementRecord& record);

}  // namespace skyflag
