/*
 * Checks the radiation readings of a record against each other and against the air temperature,
 * and writes the results to qc[7] to qc[12]. There -1 means not tested, 0 passed, and a positive
 * code tells which limit was broken. The flags qc[1] to qc[6] must be set before, as they decide
 * which tests run. The limits live in the record, so each set_ function has to run before the test
 * that reads its values, and the shortwave reference before the albedo limits built on it.
 */
#include "qc/comparison_tests.h"

#include "qc/constants.h"

namespace skyflag {

namespace {

constexpr double kSunUsable = 50.0;       // W/m2: below this the shortwave ratios mean nothing
constexpr double kHighSunZenith = 75.0;   // degrees
constexpr double kLowSunZenith = 93.0;    // degrees
constexpr double kAlbedoMargin = 25.0;    // W/m2

// Failure code of the shortwave ratio tests: 1 with a high sun, 2 with a low one.
int32_t ratio_failure_code(double Z) { return Z <= kHighSunZenith ? 1 : 2; }

// At exactly 93 degrees the bounds are still set although the two ratio tests no longer run;
// beyond that they are kMissing.
void set_ratio_bounds(MeasurementRecord& r) {
    if (r.Z <= kHighSunZenith) {
        r.GSmin = kSingle0_92;
        r.GSmax = kSingle1_08;
        r.DRmax = kSingle1_05;
    } else if (r.Z <= kLowSunZenith) {
        r.GSmin = kSingle0_85;
        r.GSmax = kSingle1_15;
        r.DRmax = kSingle1_1;
    } else {
        r.GSmin = kMissing;
        r.GSmax = kMissing;
        r.DRmax = kMissing;
    }
}

// qc7: GSW against DIR + DIF.
void test_global_against_sum(MeasurementRecord& r, double sum, FileCounters& counters) {
    if (!(r.qc[1] == 0 && r.qc[2] == 0 && r.qc[3] == 0 && r.Z < kLowSunZenith)) {
        r.qc[7] = -1;
        return;
    }
    // Counted before the sum is looked at, so tn1 includes records that end with -1 for a small
    // sum; tn2 below counts only ratios really checked.
    counters.bump(tn1);
    if (sum <= kSunUsable) {
        r.qc[7] = -1;
        return;
    }
    // GSW 450 over a sum of 500 gives 0.9: below 0.92 and so code 1 at a zenith angle of 60, but
    // within the wider bounds at 80.
    const double ratio = (1.0 / sum) * r.GSW;
    r.qc[7] = 0;
    if (ratio < r.GSmin || ratio > r.GSmax) {
        r.qc[7] = ratio_failure_code(r.Z);
        counters.bump(nqc1);
    }
}

// qc8: the diffuse fraction DIF / GSW.
void test_diffuse_ratio(MeasurementRecord& r, FileCounters& counters) {
    if (!(r.qc[1] == 0 && r.qc[2] == 0 && r.Z < kLowSunZenith) || r.GSW <= kSunUsable) {
        r.qc[8] = -1;
        return;
    }
    counters.bump(tn2);
    r.qc[8] = 0;
    // Only an upper bound applies: DIF 216 over GSW 200 is 1.08, which fails at a zenith angle of
    // 60 and passes at 80.
    if ((1.0 / r.GSW) * r.DIF > r.DRmax) {
        r.qc[8] = ratio_failure_code(r.Z);
        counters.bump(nqc2);
    }
}

void set_shortwave_reference(MeasurementRecord& r, double sum) {
    // The sum of the components is preferred; GSW stands in only when the sum is too small.
    if (sum > kSunUsable) {
        r.SWdnRef = sum;
    } else if (r.GSW > kSunUsable) {
        r.SWdnRef = r.GSW;
    } else {
        r.SWdnRef = kMissing;
    }
    // Set only when the reference is the sum, so that it gives the upwelling test a second,
    // separate measurement to compare with.
    r.GSWchk = sum > kSunUsable && r.GSW > kSunUsable ? r.GSW : kMissing;
}

// Upper limits of SWup from the albedo of ground without snow (...mxn) and with snow (...mxs).
void set_albedo_limits(const Settings& settings, MeasurementRecord& r) {
    // With one of the three inputs missing all four limits are marked missing, which
    // test_upwelling_shortwave relies on to choose its last branch.
    if (!(r.Ta > settings.bdat && settings.tslim > settings.bdat && r.SWdnRef > settings.bdat)) {
        r.CSWupmxn = kMissing;
        r.CSWupmxs = kMissing;
        r.ESWupmxn = kMissing;
        r.ESWupmxs = kMissing;
        return;
    }
    r.CSWupmxn = settings.cf[9] * r.SWdnRef + kAlbedoMargin;
    r.CSWupmxs = settings.cf[10] * r.SWdnRef + kAlbedoMargin;
    // Snow limits may not pass the reference, or the reference plus 25 for the rare one: with a
    // reference of 100 and cf[10] of 0.9, the 115 computed is cut to 100.
    if (r.SWdnRef < r.CSWupmxs) r.CSWupmxs = r.SWdnRef;
    r.ESWupmxn = settings.cf2[9] * r.SWdnRef + 30.0;
    r.ESWupmxs = settings.cf2[10] * r.SWdnRef + 30.0;
    if (r.SWdnRef + kAlbedoMargin < r.ESWupmxs) r.ESWupmxs = r.SWdnRef + kAlbedoMargin;
}

// rareCode above the extremely rare limit, configurableCode above the configurable one, otherwise 0.
int32_t albedo_code(double SWup, double rareMax, double configurableMax, int32_t rareCode,
                    int32_t configurableCode) {
    // The rare limit comes first, so a value above both gets the rarer code.
    if (SWup > rareMax) return rareCode;
    if (SWup > configurableMax) return configurableCode;
    return 0;
}

bool upwelling_test_runs(const MeasurementRecord& r, double sum) {
    // With good components the sum alone decides: a small sum stops the test even if GSW is above
    // 50.
    if (r.qc[2] == 0 && r.qc[3] == 0 && r.qc[4] == 0) return sum > kSunUsable;
    if (r.qc[1] == 0 && r.qc[4] == 0) return r.GSW > kSunUsable;
    return false;
}

// qc9: SWup against the downwelling shortwave.
void test_upwelling_shortwave(const Settings& settings, MeasurementRecord& r, double sum, FileCounters& counters) {
    if (!upwelling_test_runs(r, sum)) {
        r.qc[9] = -1;
        return;
    }
    counters.bump(tn4);
    int32_t code = 0;
    // This check outranks the albedo limits. With a reference of 400 and GSWchk 410, an SWup of
    // 430 gives code 5 and 440 gives 6; nqc4 is bumped once either way.
    if (r.SWup > r.SWdnRef + kAlbedoMargin) {
        code = 5;
        counters.bump(nqc4);
        if (r.GSWchk > 0.0 && r.SWup > r.GSWchk + kAlbedoMargin) code = 6;
    } else if (r.Ta >= settings.tslim && r.CSWupmxn > settings.bdat) {
        // Air at or above tslim is taken to mean ground without snow, with codes 3 and 1; colder
        // air means snow, with 4 and 2.
        code = albedo_code(r.SWup, r.ESWupmxn, r.CSWupmxn, 3, 1);
        if (code != 0) counters.bump(cqc9);
    } else if (r.Ta < settings.tslim && r.CSWupmxs > settings.bdat) {
        code = albedo_code(r.SWup, r.ESWupmxs, r.CSWupmxs, 4, 2);
        if (code != 0) counters.bump(cqc10);
    } else if (r.CSWupmxs < settings.bdat && r.SWdnRef > settings.bdat) {
        // Air temperature or snow threshold unknown: assume snow, with the limits not clamped to the reference.
        r.ESWupmxs = settings.cf2[10] * r.SWdnRef + 30.0;
        // Both snow limits are stored in the record, replacing the missing markers set earlier.
        r.CSWupmxs = settings.cf[10] * r.SWdnRef + kAlbedoMargin;
        code = albedo_code(r.SWup, r.ESWupmxs, r.CSWupmxs, 4, 2);
        if (code != 0) counters.bump(cqc10);
    }
    r.qc[9] = code;
}

void set_longwave_bounds_from_air(const Settings& settings, MeasurementRecord& r) {
    if (!(r.Ta > 0.0)) {
        r.LWdnTmin = kMissing;
        r.CLdnTmin = kMissing;
        r.LWdnTmax = kMissing;
        r.CLdnTmax = kMissing;
        r.LwupTmin = kMissing;
        r.CLupTmin = kMissing;
        r.LwupTmax = kMissing;
        r.CLupTmax = kMissing;
        return;
    }
    // Ta has to be in kelvin here. At 300 K the product with kStefanBoltzmann is about 459 W/m2;
    // LWdn gets a fraction of it as minimum and a fixed amount above it as maximum.
    const double Ta4 = fourth_power(r.Ta);
    r.LWdnTmin = settings.cf2[11] * kStefanBoltzmann * Ta4;
    r.CLdnTmin = settings.cf[11] * kStefanBoltzmann * Ta4;
    r.LWdnTmax = kStefanBoltzmann * Ta4 + settings.cf2[12];
    r.CLdnTmax = kStefanBoltzmann * Ta4 + settings.cf[12];
    // For LWup the offset shifts the temperature before the fourth power: 290 K less 10 gives the
    // emission at 280 K, about 349 W/m2.
    r.LwupTmin = kStefanBoltzmann * fourth_power(r.Ta - settings.cf2[13]);
    r.CLupTmin = kStefanBoltzmann * fourth_power(r.Ta - settings.cf[13]);
    r.LwupTmax = kStefanBoltzmann * fourth_power(r.Ta + settings.cf2[14]);
    r.CLupTmax = kStefanBoltzmann * fourth_power(r.Ta + settings.cf[14]);
}

void set_longwave_bounds_from_upwelling(const Settings& settings, MeasurementRecord& r) {
    if (!(r.LWup > -1.0)) {
        r.LupMinusLm2 = kMissing;
        r.LupMinusClim = kMissing;
        r.LupPlusLm2 = kMissing;
        r.LupPlusClim = kMissing;
        return;
    }
    // Here the offsets are in W/m2: an LWup of 400 with cf2[15] of 300 puts the lower bound for
    // LWdn at 100.
    r.LupMinusLm2 = r.LWup - settings.cf2[15];
    r.LupMinusClim = r.LWup - settings.cf[15];
    r.LupPlusLm2 = r.LWup + settings.cf2[16];
    r.LupPlusClim = r.LWup + settings.cf[16];
}

// Filled by position in the calls below, both minima before both maxima.
struct Bounds {
    double rareMin, configurableMin, rareMax, configurableMax;
};

// All members share one type, so counters given in the wrong order would still compile.
struct BoundCounters {
    Counter tested, belowRare, belowConfigurable, aboveRare, aboveConfigurable;
};

// The first failing bound gives the code: 3 below E, 1 below C, 4 above E, 2 above C; -1 when not tested.
int32_t longwave_code(bool tested, double value, const Bounds& bounds, const BoundCounters& ids,
                      FileCounters& counters) {
    if (!tested) return -1;
    counters.bump(ids.tested);
    // The rare bound is tried before the configurable one on each side, so a value below both
    // bumps only the rare counter.
    if (value < bounds.rareMin) {
        counters.bump(ids.belowRare);
        return 3;
    }
    if (value < bounds.configurableMin) {
        counters.bump(ids.belowConfigurable);
        return 1;
    }
    if (value > bounds.rareMax) {
        counters.bump(ids.aboveRare);
        return 4;
    }
    if (value > bounds.configurableMax) {
        counters.bump(ids.aboveConfigurable);
        return 2;
    }
    return 0;
}

void test_longwave(MeasurementRecord& r, FileCounters& counters) {
    r.qc[10] = longwave_code(r.Ta > 0.0 && r.qc[5] == 0, r.LWdn, {r.LWdnTmin, r.CLdnTmin, r.LWdnTmax, r.CLdnTmax},
                             {tn5_6, nqc5, cqc11, nqc6, cqc12}, counters);
    r.qc[11] = longwave_code(r.Ta > 0.0 && r.qc[6] == 0, r.LWup, {r.LwupTmin, r.CLupTmin, r.LwupTmax, r.CLupTmax},
                             {tn7_8, nqc7, cqc13, nqc8, cqc14}, counters);
}

}  // namespace

void run_comparison_tests(const Settings& settings, MeasurementRecord& record, FileCounters& counters) {
    const double sum = record.DIR + record.DIF;
    set_ratio_bounds(record);
    test_global_against_sum(record, sum, counters);
    test_diffuse_ratio(record, counters);
    set_shortwave_reference(record, sum);
    set_albedo_limits(settings, record);
    test_upwelling_shortwave(settings, record, sum, counters);
    set_longwave_bounds_from_air(settings, record);
    test_longwave(record, counters);
    set_longwave_bounds_from_upwelling(settings, record);
    // This test does not look at Ta, so it also runs for records without an air temperature.
    record.qc[12] = longwave_code(record.qc[5] == 0 && record.qc[6] == 0, record.LWdn,
                                  {record.LupMinusLm2, record.LupMinusClim, record.LupPlusLm2, record.LupPlusClim},
                                  {tn9_10, nqc9, cqc15, nqc10, cqc16}, counters);
}

}  // namespace skyflag
