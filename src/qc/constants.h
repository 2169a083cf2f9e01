#pragma once

#include <cmath>

#include "core/missing_value.h"

namespace skyflag {

inline const double kPi = std::acos(-1.0);

inline constexpr double kSolarConstant = 1368.0;            // W/m2
inline constexpr double kStefanBoltzmann = 5.67e-8;         // W/(m2 K4)
inline constexpr double kInverseStefanBoltzmann = 17636684.30335097;

// Decimal constants of the tests that are held in single precision; the arithmetic uses the widened values.
inline constexpr double kSingle0_8 = 0.800000011920929;
inline constexpr double kSingle0_85 = 0.8500000238418579;
inline constexpr double kSingle0_92 = 0.9200000166893005;
inline constexpr double kSingle0_95 = 0.949999988079071;
inline constexpr double kSingle1_05 = 1.0499999523162842;
inline constexpr double kSingle1_08 = 1.0800000429153442;
inline constexpr double kSingle1_1 = 1.100000023841858;
inline constexpr double kSingle1_15 = 1.149999976158142;
inline constexpr double kSingle1_2 = 1.2000000476837158;
inline constexpr double kKelvinOffset = 273.1499938964844;  // 273.15, degrees Celsius to kelvin

// T^4 as repeated products, left to right.
inline double fourth_power(double t) { return t * t * t * t; }

}  // namespace skyflag
