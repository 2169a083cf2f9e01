#pragma once

#include <array>
#include <string_view>

#include "import/quantity.h"

namespace skyflag {

// The record layouts of the daily files skyflag reads where they are. Every record starts with 6 whole numbers
// (year, day of year, month, day, hour, minute; UTC) and 2 reals (decimal hour, solar zenith angle), then pairs of
// a value and its quality code, and in SOLRAD files the standard deviations of some values:
// - SURFRAD (and NOAA's baseline stations): 20 pairs, 48 values in all;
// - SOLRAD: global, direct normal, diffuse, UVB, UVB temperature, 4 deviations: 22 values;
// - SOLRAD with longwave (Madison): also downwelling longwave, pyrgeometer case and dome temperature after the UVB
//   temperature, and 3 deviations more: 31 values.
struct DailyLayout {
    static constexpr int kHeaderLines = 2;
    static constexpr int kWholeNumbers = 6;
    static constexpr int kYearColumn = 1, kMonthColumn = 3, kDayColumn = 4, kHourColumn = 5, kMinuteColumn = 6;

    std::string_view network;    // "SURFRAD" or "SOLRAD"
    std::size_t values;          // per record, whole numbers included
    std::string_view reals;      // what the reals are, for the configuration's comment
    std::array<int, kQuantityCount + 1> realColumn;         // by quantity number; 0 where the layout lacks it
    std::array<std::string_view, kQuantityCount + 1> name;  // the network's name of each quantity it has
};

// The layout whose records hold `values` values; nullptr when none does.
const DailyLayout* daily_layout_of(std::size_t values);

}  // namespace skyflag
