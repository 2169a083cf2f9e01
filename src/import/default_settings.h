#pragma once

#include "core/settings.h"

namespace skyflag {

// The settings of a generated configuration that do not come from the input: UTC times, short per-file records
// named after their first date, long records in skyflag.all, the flag filter, the limit table, the clear-sky model,
// the lowest valid pressure and the infrared-loss coefficients, at generic values for a station of a
// radiation network (each explained in the generated file's comments).
Settings default_settings();

// The pressure of the standard atmosphere at an elevation: 1013.25 hPa at sea level, falling by the barometric
// formula 1013.25 (1 - 2.25577e-5 h)^5.25588, hPa.
double standard_pressure(double elevationMetres);

// The pressure used where the measured one is not valid (dprs), for a station at the elevation: the standard
// atmosphere's, to 0.1 hPa, at least 500 hPa.
double default_pressure(double elevationMetres);

}  // namespace skyflag
