/*
 * Rewrites the settings in place, each step working on its own fields. It must run once per
 * configuration read: a second call would add the kelvin offset to cf[20] and cf[21] again.
 */
#include "run/derive_settings.h"

namespace skyflag {

namespace {

constexpr double kKelvinOffset = 273.1499938964844;  // 273.15 held in single precision

struct Cap {
    int row;
    double bound;
    bool atMost;  // false: at least
};

// Bounds on the wider (extremely rare) coefficients; 0.95, 1.2, 1.1 and 0.2 are held in single precision.
constexpr Cap kCaps[] = {
    {1, 1.5, true},   {2, 0.949999988079071, true}, {3, 1.0, true},   {4, 1.2000000476837158, true},
    {9, 1.0, true},   {10, 1.100000023841858, true}, {11, 0.20000000298023224, false},
    {12, 50.0, true}, {13, 25.0, true},             {14, 35.0, true}, {15, 400.0, true},
    {16, 50.0, true},
};

}  // namespace

// 200 gives 160, -105.9 gives 105.9 and -200 gives -160. One turn at most is taken off, so only
// inputs from -360 to 360 end within -180 to 180.
double west_positive_longitude(double xlong) {
    if (xlong >= 0.0) return xlong > 180.0 ? 360.0 - xlong : -xlong;
    return xlong >= -180.0 ? -xlong : -(xlong + 360.0);
}

void derive_settings(Settings& s) {
    // With bdat well below both, a threshold of 2 becomes 275.15 and stays, while -110 becomes
    // 163.15 and then -9999.
    if (s.tslim > s.bdat) s.tslim += kKelvinOffset;
    if (s.tslim < 170.0 || s.tslim > 350.0) s.tslim = -9999.0;
    s.cf[20] += kKelvinOffset;
    s.cf[21] += kKelvinOffset;
    for (const Cap& cap : kCaps) {
        double& value = s.cf2[cap.row];
        // Row 11 alone has a lower bound: 0.1 there is raised to 0.2, whereas 2 in row 1 is
        // lowered to 1.5.
        if (cap.atMost ? value > cap.bound : value < cap.bound) value = cap.bound;
    }
    s.westLongitude = west_positive_longitude(s.xlong);
}

}  // namespace skyflag
