#pragma once

#include <optional>
#include <string_view>

#include "import/quantity.h"

namespace skyflag {

// The unit a table gives a quantity in, where it is not the standard one: W/m2 for irradiances, degrees Celsius
// for temperatures, percent for humidity, hPa for pressure.
enum class Unit { Standard, Kelvin, Fraction, Kilopascal, Pascal };

// The unit of a header such as "T2 [°C]", "air_temperature (K)", "RH [%]", "PoPoPoPo [hPa]", "SWD [W/m**2]"; an empty
// text means the standard unit. Nothing when the text is not a unit of the quantity.
std::optional<Unit> read_unit(Quantity q, std::string_view text);
// "degrees Celsius", "kelvin", "percent", "fraction", "hPa", "kPa", "Pa", "W/m2".
std::string_view unit_name(Quantity q, Unit unit);

// A header cell parted into its name and its unit: "SWD [W/m**2]" gives "SWD" and "W/m**2"; "temp (degC)" gives
// "temp" and "degC"; a header without a bracketed ending has no unit.
struct NamedColumn {
    std::string_view name;
    std::string_view unit;
};
NamedColumn split_unit(std::string_view header);

}  // namespace skyflag
