#pragma once

#include <span>
#include <string_view>

#include "import/quantity.h"

namespace skyflag {

// The names a quantity's variable has in ARM's radiometer files (SIRS, BRS) and in its surface meteorology, in
// the order they are looked for; none for a quantity those files do not give.
std::span<const std::string_view> arm_variable_names(Quantity q);

}  // namespace skyflag
