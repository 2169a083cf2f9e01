#include "qc/limit_tests.h"

#include <cmath>
#include <optional>

#include "qc/constants.h"

namespace skyflag {

namespace {

struct Limits {
    double possibleMin, possibleMax, rareMin, rareMax;
    std::optional<double> configurableMin;  // longwave only
    double configurableMax;
};

struct LimitCounters {
    Counter present, belowPossible, abovePossible, belowRare, aboveRare;
    std::optional<Counter> belowConfigurable;
    Counter aboveConfigurable;
};

constexpr LimitCounters kGswCounters{tq1, pqc1, pqc2, eqc1, eqc2, std::nullopt, cqc1};
constexpr LimitCounters kDifCounters{tq2, pqc3, pqc4, eqc3, eqc4, std::nullopt, cqc2};
constexpr LimitCounters kDirCounters{tq3, pqc5, pqc6, eqc5, eqc6, std::nullopt, cqc3};
constexpr LimitCounters kSwupCounters{tq4, pqc7, pqc8, eqc7, eqc8, std::nullopt, cqc4};
constexpr LimitCounters kLwdnCounters{tq5, pqc9, pqc10, eqc9, eqc10, cqc5, cqc6};
constexpr LimitCounters kLwupCounters{tq6, pqc11, pqc12, eqc11, eqc12, cqc7, cqc8};

constexpr double kPossibleShortwaveMin = -4.0;
constexpr double kRareShortwaveMin = -2.0;

// Rayleigh lower limit of the diffuse component, a polynomial of u = CosZ plus a pressure term.
double rayleigh_limit(double u, double pressure) {
    return 209.3000030517578 * u - 708.2999877929688 * (u * u) + 1128.699951171875 * (u * u * u) -
           911.2000122070312 * (u * u * u * u) + 287.8500061035156 * (u * u * u * u * u) +
           0.04672500118613243 * u * pressure;
}

int32_t minimum_code(double value, const Limits& limits, const LimitCounters& ids, FileCounters& counters) {
    if (value < limits.possibleMin) {
        counters.bump(ids.belowPossible);
        return 5;
    }
    if (value < limits.rareMin) {
        counters.bump(ids.belowRare);
        return 3;
    }
    if (limits.configurableMin && value < *limits.configurableMin) {
        counters.bump(*ids.belowConfigurable);
        return 1;
    }
    return 0;
}

// possibleMaxSubject is what the physically possible maximum is compared with (the direct-normal reading for
// the direct beam, the value itself otherwise).
int32_t maximum_code(double value, double possibleMaxSubject, const Limits& limits, const LimitCounters& ids,
                     FileCounters& counters) {
    if (possibleMaxSubject > limits.possibleMax) {
        counters.bump(ids.abovePossible);
        return 6;
    }
    if (value > limits.rareMax) {
        counters.bump(ids.aboveRare);
        return 4;
    }
    if (value > limits.configurableMax) {
        counters.bump(ids.aboveConfigurable);
        return 2;
    }
    return 0;
}

// The flag of one quantity: -1 when missing (the value becomes -9999); otherwise the minimum chain (or the
// Rayleigh failure, code 8, in its place), then the maximum chain, whose code wins.
int32_t limit_code(double& value, double possibleMaxSubject, double bdat, const Limits& limits,
                   const LimitCounters& ids, FileCounters& counters, bool belowRayleigh = false) {
    if (value <= bdat) {
        value = kMissing;
        return -1;
    }
    counters.bump(ids.present);
    int32_t code = 0;
    if (belowRayleigh) {
        counters.bump(ids.belowPossible);
        code = 8;
    } else {
        code = minimum_code(value, limits, ids, counters);
    }
    const int32_t maximum = maximum_code(value, possibleMaxSubject, limits, ids, counters);
    return maximum != 0 ? maximum : code;
}

// S * m is the top-of-atmosphere irradiance on the horizontal, with m = CosZ^1.2.
struct SunTerms {
    double S;
    double m;
};

void test_global(const Settings& settings, const SunTerms& sun, MeasurementRecord& r, FileCounters& counters) {
    r.PGSWmin = kPossibleShortwaveMin;
    r.PGSWmax = 1.5 * sun.S * sun.m + 100.0;
    r.EGSWmin = kRareShortwaveMin;
    r.EGSWmax = settings.cf2[1] * sun.S * sun.m + 55.0;
    r.CGSWmax = settings.cf[1] * sun.S * sun.m + 50.0;
    const Limits limits{r.PGSWmin, r.PGSWmax, r.EGSWmin, r.EGSWmax, std::nullopt, r.CGSWmax};
    r.qc[1] = limit_code(r.GSW, r.GSW, settings.bdat, limits, kGswCounters, counters);
}

// Besides its limits, a diffuse value well below the global one must not fall below the Rayleigh limit.
void test_diffuse(const Settings& settings, const SunTerms& sun, MeasurementRecord& r, FileCounters& counters) {
    r.PDifmin = kPossibleShortwaveMin;
    r.PDifmax = kSingle0_95 * sun.S * sun.m + 50.0;
    r.EDifmin = kRareShortwaveMin;
    r.EDifmax = settings.cf2[2] * sun.S * sun.m + 35.0;
    r.CDifmax = settings.cf[2] * sun.S * sun.m + 30.0;
    r.RLim = rayleigh_limit(r.CosZ, r.PrsUsed);
    const bool belowRayleigh = r.GSW > 50.0 && (1.0 / r.GSW) * r.DIF < kSingle0_8 && r.DIF < r.RLim - 1.0;
    const Limits limits{r.PDifmin, r.PDifmax, r.EDifmin, r.EDifmax, std::nullopt, r.CDifmax};
    r.qc[2] = limit_code(r.DIF, r.DIF, settings.bdat, limits, kDifCounters, counters, belowRayleigh);
}

// The physically possible maximum of the direct beam is the top-of-atmosphere irradiance, compared with the
// direct-normal reading; the record then reports S * CosZ + 10 as PDirmax.
void test_direct(const Settings& settings, const SunTerms& sun, MeasurementRecord& r, FileCounters& counters) {
    r.PDirmin = kPossibleShortwaveMin;
    r.EDirmin = kRareShortwaveMin;
    r.EDirmax = settings.cf2[3] * sun.S * sun.m + 15.0;
    r.CDirmax = settings.cf[3] * sun.S * sun.m + 10.0;
    const Limits limits{r.PDirmin, sun.S, r.EDirmin, r.EDirmax, std::nullopt, r.CDirmax};
    r.qc[3] = limit_code(r.DIR, r.DIRn, settings.bdat, limits, kDirCounters, counters);
    if (r.qc[3] == -1) r.DIRn = kMissing;
    r.PDirmax = sun.S * r.CosZ + 10.0;
}

void test_upwelling_shortwave(const Settings& settings, const SunTerms& sun, MeasurementRecord& r,
                              FileCounters& counters) {
    r.PSWupmin = kPossibleShortwaveMin;
    r.PSWupmax = kSingle1_2 * sun.S * sun.m + 50.0;
    r.ESWupmin = kRareShortwaveMin;
    r.ESWupmax = settings.cf2[4] * sun.S * sun.m + 55.0;
    r.CSWupmax = settings.cf[4] * sun.S * sun.m + 50.0;
    const Limits limits{r.PSWupmin, r.PSWupmax, r.ESWupmin, r.ESWupmax, std::nullopt, r.CSWupmax};
    r.qc[4] = limit_code(r.SWup, r.SWup, settings.bdat, limits, kSwupCounters, counters);
}

// The longwave limits are fixed for the run: P by physics, E and C from the limit table.
void test_downwelling_longwave(const Settings& settings, MeasurementRecord& r, FileCounters& counters) {
    r.PLWdnmin = 40.0;
    r.PLWdnmax = 700.0;
    r.ELWdnmin = settings.cf2[5];
    r.ELWdnmax = settings.cf2[6];
    r.CLWdnmin = settings.cf[5];
    r.CLWdnmax = settings.cf[6];
    const Limits limits{r.PLWdnmin, r.PLWdnmax, r.ELWdnmin, r.ELWdnmax, r.CLWdnmin, r.CLWdnmax};
    r.qc[5] = limit_code(r.LWdn, r.LWdn, settings.bdat, limits, kLwdnCounters, counters);
}

void test_upwelling_longwave(const Settings& settings, MeasurementRecord& r, FileCounters& counters) {
    r.PLWupmin = 40.0;
    r.PLWupmax = 900.0;
    r.ELWupmin = settings.cf2[7];
    r.ELWupmax = settings.cf2[8];
    r.CLWupmin = settings.cf[7];
    r.CLWupmax = settings.cf[8];
    const Limits limits{r.PLWupmin, r.PLWupmax, r.ELWupmin, r.ELWupmax, r.CLWupmin, r.CLWupmax};
    r.qc[6] = limit_code(r.LWup, r.LWup, settings.bdat, limits, kLwupCounters, counters);
}

}  // namespace

void run_limit_tests(const Settings& settings, MeasurementRecord& record, FileCounters& counters) {
    const SunTerms sun{record.TOASW, record.CosZ > 0.0 ? std::pow(record.CosZ, kSingle1_2) : 0.0};
    test_global(settings, sun, record, counters);
    test_diffuse(settings, sun, record, counters);
    test_direct(settings, sun, record, counters);
    test_upwelling_shortwave(settings, sun, record, counters);
    test_downwelling_longwave(settings, record, counters);
    test_upwelling_longwave(settings, record, counters);
}

}  // namespace skyflag
