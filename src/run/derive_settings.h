#pragma once

#include "core/settings.h"

namespace skyflag {

// Turns the settings as read into the values the tests use for the whole run: the snow threshold and the
// temperature bounds in kelvin, the caps on the wider limit coefficients, the west-positive longitude.
void derive_settings(Settings& settings);

// The site longitude, degrees west positive, from the east-positive one.
double west_positive_longitude(double xlong);

}  // namespace skyflag
