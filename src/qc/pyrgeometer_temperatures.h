#pragma once

#include "core/measurement_record.h"

namespace skyflag {

// The four pyrgeometer body temperatures in the order the tests visit them: case and dome of the downward-facing
// pyrgeometer (LWdn), then case and dome of the upward-facing one (LWup).
inline constexpr double MeasurementRecord::* kPyrgeometerTemperatures[4] = {
    &MeasurementRecord::LWdTc, &MeasurementRecord::LWdTd, &MeasurementRecord::LWuTc, &MeasurementRecord::LWuTd};

}  // namespace skyflag
