/*
 * Holds the fixed table of record layouts and finds the one that fits a record by its number of
 * values alone: 48, 22 or 31. Columns count from 1 among the reals, after the six whole numbers:
 * the first pair's value is column 3 and its quality code column 4, so the value columns are odd.
 */
#include "import/surfrad/daily_layout.h"

namespace skyflag {

namespace {

// Quantity order: GSW, DIF, DIR, SWup, LWdn, LWup, Ta, RH, Prs, LWdTc, LWdTd, LWuTc, LWuTd.
constexpr DailyLayout kLayouts[] = {
    {"SURFRAD", 48, "decimal hour, zenith angle, then 20 pairs of value and quality code",
     {0, 3, 9, 7, 5, 11, 17, 33, 35, 41, 13, 15, 19, 21},
     {"", "dw_solar", "diffuse", "direct_n", "uw_solar", "dw_ir", "uw_ir", "temp", "rh", "pressure", "dw_casetemp",
      "dw_dometemp", "uw_casetemp", "uw_dometemp"}},
    {"SOLRAD", 22, "decimal hour, zenith angle, 5 pairs of value and quality code (global, direct normal, diffuse, "
                   "UVB, UVB temperature), 4 standard deviations",
     {0, 3, 7, 5}, {"", "dw_psp", "diffuse", "direct"}},
    {"SOLRAD", 31, "decimal hour, zenith angle, 8 pairs of value and quality code (global, direct normal, diffuse, "
                   "UVB, UVB temperature, downwelling longwave, pyrgeometer case and dome temperature), 7 standard "
                   "deviations",
     {0, 3, 7, 5, 0, 13, 0, 0, 0, 0, 15, 17},
     {"", "dw_psp", "diffuse", "direct", "", "dw_ir", "", "", "", "", "dw_casetemp", "dw_dometemp"}},
};

}  // namespace

// The count must match exactly. The result points into a table that lives as long as the program,
// so it can be kept in a DailyFile.
const DailyLayout* daily_layout_of(std::size_t values) {
    for (const DailyLayout& layout : kLayouts) {
        if (layout.values == values) return &layout;
    }
    return nullptr;
}

}  // namespace skyflag
