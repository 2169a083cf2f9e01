#include "solar/solar_ephemeris.h"

#include <cmath>

namespace skyflag {
namespace {

// Degrees to radians multiply by this, radians to degrees divide by it.
const double kRadiansPerDegree = std::acos(-1.0) / 180.0;

double sind(double degrees) { return std::sin(degrees * kRadiansPerDegree); }
double cosd(double degrees) { return std::cos(degrees * kRadiansPerDegree); }
double tand(double degrees) { return std::tan(degrees * kRadiansPerDegree); }
double degrees(double radians) { return radians / kRadiansPerDegree; }

// Angle reduced below one turn keeping its sign: a negative angle stays negative.
double mod360(double x) { return x - 360.0 * std::trunc(x / 360.0); }

// The angle whose sine is x, in degrees from -90 to 90, as the arc tangent of x / sqrt(1 - x^2).
double arcsine_degrees(double x) { return degrees(std::atan2(x, std::sqrt(1.0 - x * x))); }

// Arguments of the Moon's theory, degrees.
struct MoonArguments {
    double anomaly;          // M'
    double elongation;       // Dm
    double node;             // Omega
    double meanLongitude;    // L'
    double argumentLatitude; // F, not reduced
};

MoonArguments moon_arguments(double T, double T2, double T3) {
    MoonArguments moon{};
    moon.anomaly =
        mod360(mod360(477000.0 * T) + 296.104608 + 198.8491083 * T + 0.00919167 * T2 + 0.000014388 * T3);
    moon.elongation = mod360(mod360(444960.0 * T) + 350.73748779296875 + 307.1142167 * T - 0.001436 * T2);
    moon.node = mod360(mod360(-1800.0 * T) + 259.183275 - 134.142008 * T + 0.0020778 * T2);
    moon.meanLongitude = mod360(mod360(480960.0 * T) + 270.434164 + 307.8831417 * T - 0.0011333 * T2);
    moon.argumentLatitude = mod360(483120.0 * T) + 11.250889 + 82.02515 * T + 0.003211 * T2;
    return moon;
}

// Mean anomalies of the perturbing planets, degrees.
struct PlanetAnomalies {
    double venus, mars, jupiter, saturn;
};

PlanetAnomalies planet_anomalies(double T, double T2) {
    PlanetAnomalies p{};
    p.venus = mod360(mod360(58320.0 * T) + 212.603222 + 197.803875 * T + 0.001286 * T2);
    p.mars = mod360(mod360(19080.0 * T) + 319.529022 + 59.8592194 * T + 0.00018083 * T2);
    p.jupiter = mod360(mod360(2880.0 * T) + 225.3225 + 154.583 * T);
    p.saturn = mod360(mod360(1080.0 * T) + 175.613 + 141.794 * T);
    return p;
}

// Lunar perturbation of the longitude, arc seconds.
double lunar_longitude_term(const MoonArguments& moon, double M) {
    const double Dm = moon.elongation;
    const double Mm = moon.anomaly;
    return 6.454 * sind(Dm) + 0.013 * sind(3.0 * Dm) + 0.177 * sind(Dm + Mm) - 0.424 * sind(Dm - Mm) +
           0.039 * sind(3.0 * Dm - Mm) - 0.064 * sind(Dm + M) + 0.172 * sind(Dm - M);
}

// Perturbations of the longitude by the planets, arc seconds.
struct PlanetaryTerms {
    double venus, mars, jupiter, saturn;
};

PlanetaryTerms planetary_longitude_terms(const PlanetAnomalies& p, double M) {
    const double V = p.venus;
    const double Ma = p.mars;
    const double J = p.jupiter;
    const double S = p.saturn;
    PlanetaryTerms terms{};
    terms.venus = 4.838 * cosd(299.171 + V - M) + 5.526 * cosd(148.5259 + 2.0 * V - 2.0 * M) +
                  2.497 * cosd(316.5759 + 2.0 * V - 3.0 * M) + 0.666 * cosd(177.71 + 3.0 * V - 3.0 * M) +
                  1.559 * cosd(345.4559 + 3.0 * V - 4.0 * M) + 1.024 * cosd(318.15 + 3.0 * V - 5.0 * M);
    terms.mars = 0.273 * cosd(217.7 - Ma + M) + 2.043 * cosd(343.888 - 2.0 * Ma + 2.0 * M) +
                 1.77 * cosd(200.4017 - 2.0 * Ma + M) + 0.425 * cosd(338.88 - 3.0 * Ma + 2.0 * M) +
                 0.5 * cosd(105.18 - 4.0 * Ma + 3.0 * M) + 0.585 * cosd(334.06 - 4.0 * Ma + 2.0 * M);
    terms.jupiter = 7.208 * cosd(179.5317 - J + M) + 2.6 * cosd(263.2167 - J) +
                    2.7309999465942383 * cosd(87.145 - 2.0 * J + 2.0 * M) + 1.61 * cosd(109.4933 - 2.0 * J + M) +
                    0.556 * cosd(82.65 - 3.0 * J + 2.0 * M);
    terms.saturn = 0.4189999997615814 * cosd(100.58 - S + M) + 0.32 * cosd(269.46 - S);
    return terms;
}

// Ecliptic latitude of the sun, degrees: the Moon's, Venus's and Jupiter's terms.
double ecliptic_latitude(const MoonArguments& moon, const PlanetAnomalies& p, double M) {
    const double V = p.venus;
    const double J = p.jupiter;
    const double venus = 0.21 * cosd(151.8 + 3.0 * V - 4.0 * M) + 0.092 * cosd(93.7 + V - 2.0 * M) +
                         0.067 * cosd(123.0 + 2.0 * V - 3.0 * M);
    const double jupiter = 0.166 * cosd(265.5 - 2.0 * J + M);
    return (0.576 * sind(moon.argumentLatitude) + venus + jupiter) / 3600.0;
}

// Nutation in longitude, arc seconds.
double nutation_in_longitude(const MoonArguments& moon, double L, double T) {
    return -(17.2327 - 0.017 * T) * sind(moon.node) + 0.2088 * sind(2.0 * moon.node) -
           0.2037 * sind(2.0 * moon.meanLongitude) - 1.2729 * sind(2.0 * L) + 0.1261 * sind(moon.anomaly);
}

// Nutation in obliquity, arc seconds.
double nutation_in_obliquity(const MoonArguments& moon, double L) {
    return 9.21 * cosd(moon.node) + 0.5522 * cosd(2.0 * L) - 0.09 * cosd(2.0 * moon.node) +
           0.0889 * cosd(2.0 * moon.meanLongitude);
}

// Long-period terms of the longitude, arc seconds.
double long_period_terms(double T, double T2) {
    return 0.266 * sind(31.8 + 119.0 * T) + (1.882 - 0.016 * T) * sind(57.24 + 150.27 * T) +
           0.202 * sind(315.6 + 893.3 * T) + 1.089 * T2 + 6.4 * sind(231.19 + 20.2 * T);
}

// Azimuth, degrees from north through east, of a sun at zenith angle Z, declination delta and local hour angle
// H, seen from latitude phi. With the sun exactly overhead (sin Z = 0) the azimuth has no meaning; it is then 0
// (north).
double azimuth(double sinDelta, double cosDelta, double sinPhi, double cosPhi, double H, double cosH, double Z) {
    const double sinZ = sind(Z);
    if (sinZ == 0.0) return 0.0;
    double x = (sinDelta * cosPhi - cosDelta * sinPhi * cosH) / sinZ;
    if (std::fabs(x) > 1.0) x = x < 0.0 ? -1.0 : 1.0;
    double A = 90.0 - arcsine_degrees(x);
    const int p = -(cosDelta * sind(H)) / sinZ < 0.0 ? -1 : 1;
    const int q = sind(A) < 0.0 ? -1 : 1;
    if (p != q) A = 360.0 - A;  // the sun is west of the meridian
    return A;
}

}  // namespace

double zone_meridian(double westLongitude) {
    const double sign = westLongitude < 0.0 ? -1.0 : 1.0;
    return sign * std::trunc((std::fabs(westLongitude) + 7.5) / 15.0) * 15.0;
}

double day_fraction(double time) {
    const double a = std::trunc(time);
    const double h = std::trunc(a * 0.01);
    const double m = (a * 0.01 - std::trunc(a * 0.01)) * 100.0;
    const double s = (time - a) * 100.0;
    return (m / 60.0 + s / 3600.0 + h) / 24.0;
}

double day_number_d0(int32_t day, int32_t month, int32_t year) {
    int32_t shiftedMonth = month + 1;
    int32_t shiftedYear = year;
    if (shiftedMonth < 4) {
        shiftedMonth = shiftedMonth + 12;
        shiftedYear = shiftedYear - 1;
    }
    const double N = std::trunc(shiftedMonth * 30.600000381469727) + std::trunc(shiftedYear * 365.25);
    double d0 = N + day - 694038.5;
    // The day count runs on the Julian-calendar leap rule; 1900 and 1800 were no leap years.
    const double c = year + month * 0.01 + day * 0.0001;
    if (c < 1900.0228) d0 = d0 + 1.0;
    if (c < 1800.0228) d0 = d0 + 1.0;
    return d0;
}

double eccentric_anomaly(double meanAnomalyRadians, double e) {
    double E = meanAnomalyRadians;
    for (;;) {
        const double next = meanAnomalyRadians + e * std::sin(E);
        // No change at all also ends the iteration: with a mean anomaly of 0 the relative change is 0/0.
        const bool converged = next == E || std::fabs((next - E) / next) <= 1e-8;
        E = next;
        if (converged) return E;
    }
}

double julian_centuries(double universalTimeAngle, double d0) {
    return (universalTimeAngle / 360.0 + d0) * 2.7378507871321012e-05;
}

ApparentSun apparent_sun(double T) {
    const double D = 36525.0 * T;
    const double T2 = T * T;
    const double T3 = T * T * T;

    // The sun's mean orbit and its place on it.
    const double L = mod360(mod360(0.9856473354 * D) + 279.69668 + 0.000303 * T2);
    const double M = mod360(mod360(0.985600267 * D) + 358.47583 - 0.00015 * T2 - 0.000003 * T3);
    const double e = 0.01675104 - 0.0000418 * T - 0.000000126 * T2;
    const double E = eccentric_anomaly(M * kRadiansPerDegree, e);
    double v = degrees(2.0 * std::atan(std::sqrt((1.0 + e) / (1.0 - e)) * std::tan(E / 2.0)));
    if (v < 0.0) v = v + 360.0;
    const double R = 1.0 - e * std::cos(E);
    const double aberration = -(20.469999313354492 / R) / 3600.0;
    const double meanObliquity = 23.452294 - 0.0130125 * T - 0.00000164 * T2 + 0.000000503 * T3;

    // Perturbations by the Moon and the planets, nutation and long-period terms.
    const MoonArguments moon = moon_arguments(T, T2, T3);
    const PlanetAnomalies planets = planet_anomalies(T, T2);
    const PlanetaryTerms planetary = planetary_longitude_terms(planets, M);
    const double perturbations =
        lunar_longitude_term(moon, M) + planetary.venus + planetary.mars + planetary.jupiter + planetary.saturn;

    const double longitude = L + (v - M) + aberration + perturbations / 3600.0 +
                             long_period_terms(T, T2) / 3600.0 + nutation_in_longitude(moon, L, T) / 3600.0;
    return ApparentSun{
        .meanLongitude = L,
        .meanAnomaly = M,
        .eccentricity = e,
        .trueAnomaly = v,
        .distance = R,
        .longitude = longitude,
        .latitude = ecliptic_latitude(moon, planets, M),
        .obliquity = meanObliquity + nutation_in_obliquity(moon, L) / 3600.0,
        .meanSunRightAscension = mod360(mod360(0.98564734 * D) + 279.6909832 + 0.00038708 * T2),
    };
}

namespace {

// The right ascension from the longitude with its sine and the obliquity's cosine, which the declination needs too.
double right_ascension_of(double longitude, double sinLongitude, double cosObliquity) {
    double alpha = degrees(std::atan(cosObliquity * tand(longitude)));
    // The arc tangent gives -90..90: move alpha into the half-turn of the longitude (a zero counts as positive).
    if ((alpha < 0.0) != (sinLongitude < 0.0)) alpha = alpha + 180.0;
    if (alpha < 0.0) alpha = alpha + 360.0;
    return alpha;
}

}  // namespace

double right_ascension(double longitude, double obliquity) {
    return right_ascension_of(longitude, sind(longitude), cosd(obliquity));
}

namespace {

// Where the sun stands for the site, but for its azimuth, with the terms the azimuth is computed from.
struct SkyPlace {
    double distance, delta, sinDelta, cosDelta, sinPhi, cosPhi, H, cosH, Z;
};

SkyPlace sky_place(double latitude, double westLongitude, int32_t day, int32_t month, int32_t year, double time,
                   int32_t timeKind) {
    const double zoneOffset = timeKind == 1 ? 0.0 : zone_meridian(westLongitude);
    const double u = 360.0 * day_fraction(time) + zoneOffset;
    const double T = julian_centuries(u, day_number_d0(day, month, year));
    const ApparentSun sun = apparent_sun(T);

    const double sinLongitude = sind(sun.longitude);
    const double sinObliquity = sind(sun.obliquity);
    const double cosObliquity = cosd(sun.obliquity);
    double equationOfTime =
        sun.meanSunRightAscension - right_ascension_of(sun.longitude, sinLongitude, cosObliquity);
    if (equationOfTime > 180.0) equationOfTime = equationOfTime - 360.0;
    const double greenwichHourAngle = equationOfTime + u - 180.0;
    double H = mod360(greenwichHourAngle - westLongitude);
    if (H < 0.0) H = H + 360.0;

    const double sinDelta =
        sinObliquity * sinLongitude * cosd(sun.latitude) + cosObliquity * sind(sun.latitude);
    const double delta = arcsine_degrees(sinDelta);
    const double cosDelta = cosd(delta);
    const double sinPhi = sind(latitude);
    const double cosPhi = cosd(latitude);

    // Cosine of the zenith angle; rounding can carry it just past +-1 with the sun at the zenith or nadir.
    const double cosH = cosd(H);
    double c = sinPhi * sinDelta + cosPhi * cosDelta * cosH;
    if (1.0 - c * c < 0.0) c = c < 0.0 ? -1.0 : 1.0;
    const double Z = 90.0 - arcsine_degrees(c);
    return {sun.distance, delta, sinDelta, cosDelta, sinPhi, cosPhi, H, cosH, Z};
}

}  // namespace

SolarPosition SolarEphemeris(double latitude, double westLongitude, int32_t day, int32_t month, int32_t year,
                             double time, int32_t timeKind) {
    const SkyPlace place = sky_place(latitude, westLongitude, day, month, year, time, timeKind);
    SolarPosition position;
    position.azimuth =
        azimuth(place.sinDelta, place.cosDelta, place.sinPhi, place.cosPhi, place.H, place.cosH, place.Z);
    position.distance = place.distance;
    position.zenithAngle = place.Z;
    position.hourAngle = place.H;
    position.declination = place.delta;
    return position;
}

ZenithAndDistance zenith_and_distance(double latitude, double westLongitude, int32_t day, int32_t month,
                                      int32_t year, double time, int32_t timeKind) {
    const SkyPlace place = sky_place(latitude, westLongitude, day, month, year, time, timeKind);
    return {place.Z, place.distance};
}

}  // namespace skyflag
