/*
 * Maps each quantity to the variable names it may have, as a table of constant lists indexed by
 * quantity number. A list's order is its order of preference, since ArmFile takes the first name
 * the file has.
 */
#include "import/netcdf/arm_variables.h"

#include <array>

namespace skyflag {

namespace {

using Names = std::string_view[];
constexpr Names kGlobal = {"down_short_hemisp"};
constexpr Names kDiffuse = {"down_short_diffuse_hemisp"};
constexpr Names kDirect = {"short_direct_normal"};
constexpr Names kUpShortwave = {"up_short_hemisp"};
// In a file with both, down_long_hemisp_shaded is therefore used and down_long_hemisp ignored.
constexpr Names kDownLongwave = {"down_long_hemisp_shaded", "down_long_hemisp", "down_long_hemisp_shaded1",
                                 "down_long_hemisp1"};
constexpr Names kUpLongwave = {"up_long_hemisp"};
constexpr Names kAirTemperature = {"temp_mean", "air_temperature", "temp_air"};
constexpr Names kHumidity = {"rh_mean", "relative_humidity"};
constexpr Names kPressure = {"atmos_pressure", "air_pressure", "pres"};
constexpr Names kDownCase = {"inst_down_long_shaded_case_temp", "inst_down_long_case_temp",
                             "inst_down_long_hemisp_shaded_case_temp"};
constexpr Names kDownDome = {"inst_down_long_shaded_dome_temp", "inst_down_long_dome_temp",
                             "inst_down_long_hemisp_shaded_dome_temp"};
constexpr Names kUpCase = {"inst_up_long_case_temp", "inst_up_long_hemisp_case_temp"};
constexpr Names kUpDome = {"inst_up_long_dome_temp", "inst_up_long_hemisp_dome_temp"};

// By quantity number.
const std::array<std::span<const std::string_view>, kQuantityCount + 1> kNames = {{
    {}, kGlobal, kDiffuse, kDirect, kUpShortwave, kDownLongwave, kUpLongwave, kAirTemperature, kHumidity, kPressure,
    kDownCase, kDownDome, kUpCase, kUpDome,
}};

}  // namespace

// Position in kNames must match the quantity's number; entry 0 is empty because numbers start at
// 1. The spans point to static arrays, so they stay valid throughout the run.
std::span<const std::string_view> arm_variable_names(Quantity q) { return kNames[number_of(q)]; }

}  // namespace skyflag
