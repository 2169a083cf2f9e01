/*
 * Screens air and pyrgeometer temperatures in two passes, then derives the net infrared from what
 * survives. The first pass converts to kelvin and applies the configured range; the second
 * averages the case-dome pairs that agree and drops readings far from that average. The later
 * steps take a value above zero as a present temperature in kelvin, so the three public functions
 * must run in the order they stand in.
 */
#include "qc/temperature_screening.h"

#include <cmath>

#include "qc/constants.h"
#include "qc/pyrgeometer_temperatures.h"

namespace skyflag {

namespace {

constexpr double kPairSpreadLimit = 10.0;   // K: a pair further apart than this is left out of AvgLWT
constexpr double kAirFromMeanLimit = 20.0;  // K
constexpr double kBodyFromMeanLimit = 15.0; // K
// Not above zero, which makes compare_with_mean_body_temperature return before it rejects
// anything.
constexpr double kNoMeanTemperature = -9.0;
// Lies above kPairSpreadLimit, so a pair with one half missing adds nothing to the mean.
constexpr double kNoPairSpread = 100.0;

bool out_of_range(const Settings& settings, double temperature) {
    return temperature < settings.cf[20] || temperature > settings.cf[21];
}

void screen_air_temperature(const Settings& settings, MeasurementRecord& record, FileCounters& counters) {
    const bool hasColumn = settings.a[7] != 0;
    if (!hasColumn) {
        record.Ta = kMissing;
        record.qc[19] = -1;
    } else if (record.Ta < settings.bdat) {
        record.Ta = kMissing;
    } else {
        // Counted before the range check, so a reading can add to tc13 and still be rejected
        // below.
        counters.bump(tc13);
    }
    if (settings.tflg != 0 && hasColumn && record.Ta > settings.bdat) record.Ta = record.Ta + kKelvinOffset;
    if (out_of_range(settings, record.Ta)) {
        // A value at or below zero is dropped without code 3 and without a count.
        if (hasColumn && record.Ta > 0.0) {
            record.qc[19] = 3;
            counters.bump(cqc19);
        }
        record.Ta = kMissing;
    }
}

void screen_body_temperatures(const Settings& settings, MeasurementRecord& record) {
    for (int i = 0; i < 4; ++i) {
        double& temperature = record.*kPyrgeometerTemperatures[i];
        const bool hasColumn = settings.a[10 + i] != 0;
        if (settings.tdflg != 0 && hasColumn && temperature > settings.bdat) {
            temperature = temperature + kKelvinOffset;
        }
        if (out_of_range(settings, temperature)) temperature = kMissing;
    }
}

double pair_spread(double caseTemperature, double domeTemperature) {
    return caseTemperature > 0.0 && domeTemperature > 0.0 ? std::fabs(caseTemperature - domeTemperature)
                                                          : kNoPairSpread;
}

double mean_body_temperature(const MeasurementRecord& record) {
    // Runs parallel to kPyrgeometerTemperatures, whose first two members must be the downward
    // pair. With 290 and 291 down and 300 and 315 up, the upward spread of 15 excludes that pair
    // and the mean is 290.5.
    const double spreads[4] = {record.DTdn, record.DTdn, record.DTup, record.DTup};
    double sum = 0.0;
    int32_t count = 0;
    for (int i = 0; i < 4; ++i) {
        const double temperature = record.*kPyrgeometerTemperatures[i];
        if (temperature > 0.0 && spreads[i] < kPairSpreadLimit) {
            sum = sum + temperature;
            ++count;
        }
    }
    return count > 0 ? sum * (1.0 / count) : kNoMeanTemperature;
}

}  // namespace

void screen_temperatures(const Settings& settings, MeasurementRecord& record, FileCounters& counters) {
    screen_air_temperature(settings, record, counters);
    screen_body_temperatures(settings, record);
}

void compare_with_mean_body_temperature(MeasurementRecord& record, FileCounters& counters) {
    record.DTdn = pair_spread(record.LWdTc, record.LWdTd);
    record.DTup = pair_spread(record.LWuTc, record.LWuTd);
    record.AvgLWT = mean_body_temperature(record);
    if (record.AvgLWT <= 0.0) return;

    if (record.Ta > 0.0 && std::fabs(record.Ta - record.AvgLWT) > kAirFromMeanLimit) {
        counters.bump(cqc19);
        record.Ta = kMissing;
        record.qc[19] = 4;
    }
    bool countOnce = true;  // one count per record, however many temperatures stray
    for (const auto member : kPyrgeometerTemperatures) {
        double& temperature = record.*member;
        // AvgLWT is not recomputed after a removal, so the band stays the same for all four: a
        // mean of 290.5 keeps 275.5 to 305.5.
        if (temperature > 0.0 && (temperature < record.AvgLWT - kBodyFromMeanLimit ||
                                  temperature > record.AvgLWT + kBodyFromMeanLimit)) {
            temperature = kMissing;
            if (countOnce) {
                counters.bump(cqc17);
                countOnce = false;
            }
        }
    }
}

void derive_net_infrared(MeasurementRecord& record) {
    if (record.LWdTc > 0.0 && record.LWdTd > 0.0 && record.LWdn > 0.0) {
        // A dome warmer than the case raises NetIR by four times the difference in emission; at
        // equal temperatures that term vanishes.
        const double case4 = fourth_power(record.LWdTc);
        record.NetIR = record.LWdn - kStefanBoltzmann * case4 +
                       4.0 * kStefanBoltzmann * (fourth_power(record.LWdTd) - case4);
    } else {
        record.NetIR = kMissing;
    }
    if (record.LWdTc > 0.0) {
        record.TcaseIR = record.LWdTc;
    } else if (record.Ta > 0.0) {
        record.TcaseIR = record.Ta;
    } else {
        record.TcaseIR = kMissing;
    }
}

}  // namespace skyflag
