#pragma once

#include "core/line_set.h"
#include "qc/counters.h"
#include "core/measurement_record.h"
#include "qc/solar_terms.h"
#include "core/settings.h"

namespace skyflag::test {

inline constexpr double kKelvin = 273.1499938964844;

// In a table of cases: the case counts no test failure.
inline constexpr Counter kNoFailure = totn;

// The counts of test failures (every counter before the tested-value counts).
inline int32_t failure_count(const FileCounters& counters) {
    int32_t sum = 0;
    for (int i = pqc1; i < tq1; ++i) sum += counters.count[i];
    return sum;
}

// Settings of a mid-latitude site, as they arrive after the derivation step: temperatures in kelvin, caps applied.
// Columns 1..13 hold GSW, DIF, DIR (direct-normal), SWup, LWdn, LWup, Ta, RH, Prs, LWdTc, LWdTd, LWuTc, LWuTd, all
// already in kelvin; no infrared-loss correction, no filter, no tracker test.
inline Settings site_settings() {
    Settings s;
    for (int i = 1; i <= 13; ++i) s.a[i] = i;
    s.tslim = 0.0 + kKelvin;
    s.bdat = -998.0;
    s.qclim = 4;
    s.SWlim = 4;
    const double cf[22] = {0,   1.2, 0.75, 0.95, 1.0,  100.0, 450.0, 150.0, 600.0, 0.4, 0.95,
                           0.6, 25.0, 10.0, 20.0, 200.0, 15.0, 10.0, -1.5, 3.0, -60.0 + kKelvin, 60.0 + kKelvin};
    const double cf2[18] = {0,   1.5,  0.949999988079071, 1.0,  1.2,   60.0,  500.0, 100.0, 700.0,
                            0.5, 1.05, 0.4,               35.0, 15.0, 25.0, 300.0, 25.0, 15.0};
    for (int i = 0; i < 22; ++i) s.cf[i] = cf[i];
    for (int i = 0; i < 18; ++i) s.cf2[i] = cf2[i];
    s.cswa = 1150.0;
    s.cswb = 1.2;
    s.minprs = 500.0;
    s.dprs = 770.0;
    return s;
}

// A record at the given zenith angle, one astronomical unit from the sun, with CosZ and TOASW derived.
inline MeasurementRecord record_at(double Z) {
    MeasurementRecord r;
    r.Z = Z;
    r.AU = 1.0;
    derive_solar_terms(r);
    return r;
}

// A clear midday record (Z = 30) with every radiation quantity measured.
inline MeasurementRecord measured_record() {
    MeasurementRecord r = record_at(30.0);
    r.GSW = 580.0;
    r.DIF = 100.0;
    r.DIR = 500.0;
    r.DIRn = 577.0;
    r.SWup = 120.0;
    r.LWdn = 300.0;
    r.LWup = 380.0;
    return r;
}

// Line-set columns in the layout of site_settings.
struct Columns {
    double GSW = 500.0, DIF = 100.0, DIRn = 700.0, SWup = 100.0, LWdn = 300.0, LWup = 380.0, Ta = 290.0;
    double RH = 50.0, Prs = 800.0, LWdTc = 290.0, LWdTd = 290.0, LWuTc = 290.0, LWuTd = 290.0;
};

inline LineSet line_set(const Columns& c) {
    LineSet ls;
    const double values[14] = {kMissing, c.GSW,  c.DIF, c.DIRn, c.SWup,  c.LWdn,  c.LWup,
                               c.Ta,     c.RH,   c.Prs, c.LWdTc, c.LWdTd, c.LWuTc, c.LWuTd};
    for (int i = 1; i <= 13; ++i) ls.X[i] = values[i];
    return ls;
}

}  // namespace skyflag::test
