/*
 * Checks pyrgeometer case and dome temperatures against the air and against each other, writing 0,
 * 3, 4 or -1 into qc13 to qc18. Both tests copy their limits into the record before comparing, and
 * each keeps its own countOnce switch, local to the call.
 */
#include "qc/pyrgeometer_tests.h"

#include "qc/pyrgeometer_temperatures.h"

namespace skyflag {

namespace {

// 4 above the upper bound, 3 below the lower bound, 0 within (a value on a bound passes).
int32_t bound_code(double value, double lower, double upper) {
    if (value > upper) return 4;
    if (value < lower) return 3;
    return 0;
}

// Counts a failing code in the shared counter once per group of tests.
void count_once(int32_t code, Counter counter, bool& countOnce, FileCounters& counters) {
    // A pass leaves countOnce set, so the first failure still counts.
    if ((code == 3 || code == 4) && countOnce) {
        counters.bump(counter);
        countOnce = false;
    }
}

}  // namespace

void test_body_temperatures_against_air(const Settings& settings, MeasurementRecord& record,
                                        FileCounters& counters) {
    record.TacdLdn = settings.cf[17];
    record.TacdLup = settings.cf2[17];
    const double allowed[4] = {record.TacdLdn, record.TacdLdn, record.TacdLup, record.TacdLup};
    bool countOnce = true;
    // i links temperature, allowance and flag, so the order in kPyrgeometerTemperatures must stay
    // that of qc13 to qc16.
    for (int i = 0; i < 4; ++i) {
        const double temperature = record.*kPyrgeometerTemperatures[i];
        int32_t& flag = record.qc[13 + i];
        if (temperature > settings.bdat && record.Ta > settings.bdat) {
            flag = bound_code(temperature, record.Ta - allowed[i], record.Ta + allowed[i]);
            count_once(flag, cqc17, countOnce, counters);
        } else {
            flag = -1;
        }
    }
}

void test_case_dome_differences(const Settings& settings, MeasurementRecord& record, FileCounters& counters) {
    record.TcTdMin = settings.cf[18];
    record.TcTdMax = settings.cf[19];
    const double cases[2] = {record.LWdTc, record.LWuTc};
    const double domes[2] = {record.LWdTd, record.LWuTd};
    bool countOnce = true;
    for (int i = 0; i < 2; ++i) {
        int32_t& flag = record.qc[17 + i];
        if (cases[i] > settings.bdat && domes[i] > settings.bdat) {
            // With bounds -0.5 and 1.5, a case of 285.0 and a dome of 286.0 differ by -1.0 and
            // give code 3.
            flag = bound_code(cases[i] - domes[i], record.TcTdMin, record.TcTdMax);
            count_once(flag, cqc18, countOnce, counters);
        } else {
            flag = -1;
        }
    }
}

}  // namespace skyflag
