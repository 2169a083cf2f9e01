/*
 * Supplies the starting values of a generated configuration and the standard-atmosphere pressure
 * that stands in for a missing measurement.
 */
#include "import/default_settings.h"

#include <cmath>

namespace skyflag {

Settings default_settings() {
    Settings s;
    s.ip5 = 1;
    s.tslim = 0.0;
    s.skip = 1;
    s.dyflg = 1;
    s.dnflg = 1;
    s.aflg = 2;
    s.bdat = -998.0;
    s.qclim = 4;
    s.SWlim = 4;
    s.qflg = 1;
    s.trflg = 1;
    const double rows[22][2] = {
        {0, 0},         {1.2, 1.5},   {0.75, 0.95}, {0.95, 1.0},  {1.0, 1.2},   {100.0, 60.0}, {450.0, 500.0},
        {150.0, 100.0}, {600.0, 700.0}, {0.4, 0.5}, {0.95, 1.05}, {0.6, 0.4},   {25.0, 35.0},  {10.0, 15.0},
        {20.0, 25.0},   {200.0, 300.0}, {15.0, 25.0}, {10.0, 15.0}, {-1.5, 0},  {3.0, 0},      {-60.0, 0},
        {60.0, 0}};
    // Row 0 only fills the place of index 0, so cf[1] is 1.2 and cf2[1] is 1.5. Rows 18 to 21 have
    // no second limit to copy.
    for (int i = 1; i <= 21; ++i) {
        s.cf[i] = rows[i][0];
        if (i <= 17) s.cf2[i] = rows[i][1];
    }
    s.cswa = 1150.0;
    s.cswb = 1.2;
    s.minprs = 500.0;
    // The sea-level value; set_site replaces it when the site has an elevation.
    s.dprs = standard_pressure(0.0);
    s.irl1 = 1;
    s.irc1m = 0.008;
    s.irc1d = 0.012;
    s.difm1 = 0.0;
    s.difm2 = 0.006;
    s.difd1 = 0.0;
    s.difd2 = 0.01;
    s.irl2 = 1;
    s.irc2m = 0.015;
    s.irc2d = 0.02;
    s.gswm1 = 0.0;
    s.gswm2 = 0.012;
    s.gswd1 = 0.0;
    s.gswd2 = 0.016;
    s.enum_ = 0;
    return s;
}

double standard_pressure(double elevationMetres) {
    return 1013.25 * std::pow(1.0 - 2.25577e-5 * elevationMetres, 5.25588);
}

double default_pressure(double elevationMetres) {
    constexpr double kLowest = 500.0;
    // For 1000 m, 898.746 becomes 898.7.
    const double pressure = std::round(standard_pressure(elevationMetres) * 10.0) / 10.0;
    // Above about 44331 m the power is NaN; the comparison is then false and gives 500.
    return pressure >= kLowest ? pressure : kLowest;
}

}  // namespace skyflag
