#include "solar/solar_ephemeris.h"

#include <benchmark/benchmark.h>

namespace {

// One solar position per call, stepping through the minutes of a day as the record cycle does.
void BM_SolarEphemeris(benchmark::State& state) {
    int32_t minute = 0;
    for (auto _ : state) {
        const double time = (minute / 60) * 100 + minute % 60;
        skyflag::SolarPosition position = skyflag::SolarEphemeris(37.7, 105.92, 1, 1, 2016, time, 1);
        benchmark::DoNotOptimize(position);
        minute = minute == 1439 ? 0 : minute + 1;
    }
}
BENCHMARK(BM_SolarEphemeris);

}  // namespace
