#pragma once

#include <cstdint>

namespace skyflag {

// Where the sun stands for one site and one instant.
struct SolarPosition {
    double azimuth = 0.0;      // degrees from north through east, 0 to 360
    double distance = 0.0;     // earth-sun distance (radius vector), astronomical units
    double zenithAngle = 0.0;  // geometric zenith angle (no refraction), degrees, 0 to 180
    double hourAngle = 0.0;    // local hour angle, degrees, 0 (inclusive) to 360 (exclusive), westward
    double declination = 0.0;  // apparent declination, degrees
};

// The sun's place on the celestial sphere at T Julian centuries from 1900 January 0.5, with the mean elements
// it is built from.
struct ApparentSun {
    double meanLongitude = 0.0;            // L, degrees
    double meanAnomaly = 0.0;              // M, degrees
    double eccentricity = 0.0;             // e
    double trueAnomaly = 0.0;              // v, degrees, 0 to 360
    double distance = 0.0;                 // R, astronomical units
    double longitude = 0.0;                // apparent longitude, degrees
    double latitude = 0.0;                 // ecliptic latitude, degrees
    double obliquity = 0.0;                // true obliquity of the ecliptic, degrees
    double meanSunRightAscension = 0.0;    // right ascension of the mean sun, degrees
};

// Sun's position for a site (latitude north positive, longitude WEST positive, degrees), a calendar date and a
// time of day in the form HHMM.SS. A time kind of 1 means the time is universal time; any other value means
// local standard time of the site's zone meridian. Pure function of its inputs.
SolarPosition SolarEphemeris(double latitude, double westLongitude, int32_t day, int32_t month, int32_t year,
                             double time, int32_t timeKind);

// The zenith angle and the earth-sun distance of SolarEphemeris alone, without the cost of the rest.
struct ZenithAndDistance {
    double zenithAngle = 0.0;  // degrees
    double distance = 0.0;     // astronomical units
};
ZenithAndDistance zenith_and_distance(double latitude, double westLongitude, int32_t day, int32_t month,
                                      int32_t year, double time, int32_t timeKind);

// Meridian of the site's time zone, degrees west positive: the longitude rounded to a multiple of 15, halves
// away from zero.
double zone_meridian(double westLongitude);

// Fraction of the day elapsed at a time of day in the form HHMM.SS.
double day_fraction(double time);

// Days from 1900 January 0.5 to 0 h of a calendar date.
double day_number_d0(int32_t day, int32_t month, int32_t year);

// Julian centuries from 1900 January 0.5, for the universal time as an angle (15 degrees per hour, may lie
// outside 0..360) on the day that starts d0 days after that epoch.
double julian_centuries(double universalTimeAngle, double d0);

// Eccentric anomaly E (radians) solving Kepler's equation E = M + e sin E by fixed-point iteration from E = M,
// until the relative change of a step is at most 1e-8. A mean anomaly of 0 gives 0.
double eccentric_anomaly(double meanAnomalyRadians, double e);

// Mean elements, Kepler's equation, perturbations, nutation and aberration at T.
ApparentSun apparent_sun(double T);

// Apparent right ascension, degrees 0 to 360, from the apparent longitude and the true obliquity.
double right_ascension(double longitude, double obliquity);

}  // namespace skyflag
