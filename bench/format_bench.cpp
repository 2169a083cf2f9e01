// Cost of the fixed-layout writers on the output record line, the run's hot path.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "textio/fixed_layout.h"
#include "textio/number_format.h"

namespace {

using namespace skyflag;

constexpr std::size_t kValueCount = 1024;  // cycled through so that branches see varied digits

// The fixed seed gives the same numbers in every run. The remainder i % 4 picks the kind: 0 an
// irradiance, 1 a temperature, 2 the constant -9999.0, 3 an irradiance scaled down to between
// -0.01 and 1.4. Signs and digit counts thus change from call to call.
std::vector<double> measurement_values() {
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> irradiance(-10.0, 1400.0);
    std::uniform_real_distribution<double> temperature(240.0, 320.0);
    std::vector<double> values;
    for (std::size_t i = 0; i < kValueCount; ++i) {
        switch (i % 4) {
            case 0: values.push_back(irradiance(random)); break;
            case 1: values.push_back(temperature(random)); break;
            case 2: values.push_back(-9999.0); break;
            default: values.push_back(irradiance(random) / 1000.0); break;
        }
    }
    return values;
}

// Every 16th value, from the first on, is 20160101, whose eight digits exceed the five characters
// of BM_FieldI5, so a number too wide for its field is timed too. The others take one or two
// characters.
std::vector<int32_t> flag_values() {
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> flag(-1, 3);
    std::vector<int32_t> values;
    for (std::size_t i = 0; i < kValueCount; ++i) values.push_back(i % 16 == 0 ? 20160101 : flag(random));
    return values;
}

void fixed_fields(benchmark::State& state, int width, int decimals) {
    const std::vector<double> values = measurement_values();
    // Must hold the widest field asked for; the callers below pass 10 and 12.
    char field[16];
    std::size_t i = 0;
    for (auto _ : state) {
        format_fixed(field, width, decimals, values[i++ % kValueCount]);
        benchmark::DoNotOptimize(field);
        // Makes the compiler treat the characters as read, so that it cannot drop the writes of
        // one iteration because the next overwrites them.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FieldF10_1(benchmark::State& state) { fixed_fields(state, 10, 1); }
void BM_FieldF12_4(benchmark::State& state) { fixed_fields(state, 12, 4); }

void BM_FieldI5(benchmark::State& state) {
    const std::vector<int32_t> values = flag_values();
    char field[8];
    std::size_t i = 0;
    for (auto _ : state) {
        format_integer(field, 5, values[i++ % kValueCount]);
        benchmark::DoNotOptimize(field);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// Only adds up the lengths, so the timing covers formatting without output, while the sum still
// depends on each record handed over.
struct DiscardedRecords : RecordSink {
    std::size_t characters = 0;
    void write_record(std::string_view text) override { characters += text.size(); }
};

// A long output record with 100 fields: date, time, quantities, flags, geometry and limits.
void BM_LongRecordLine(benchmark::State& state) {
    const Layout layout("2I8,14F10.1,21I5,F9.1,F9.5,29F10.1,3F10.3,29F10.1,61F12.4");
    const std::vector<double> reals = measurement_values();
    const std::vector<int32_t> flags = flag_values();
    constexpr std::size_t kFields = 100;
    std::vector<std::vector<Item>> records;
    for (std::size_t r = 0; r < 16; ++r) {
        std::vector<Item> items{20160101, static_cast<int32_t>(r)};
        for (std::size_t f = 0; f < 14; ++f) items.emplace_back(reals[r * kFields + f]);
        for (std::size_t f = 0; f < 21; ++f) items.emplace_back(flags[r * kFields + f]);
        items.emplace_back(91.7 - static_cast<double>(r));
        items.emplace_back(0.98332);
        for (std::size_t f = 0; f < 61; ++f) items.emplace_back(reals[r * kFields + 40 + f]);
        records.push_back(std::move(items));
    }

    DiscardedRecords sink;
    // Shared by all iterations, so that storage it has gained can serve the next line.
    std::string buffer;
    std::size_t r = 0;
    for (auto _ : state) write_fixed(sink, layout, records[r++ % records.size()], buffer);
    benchmark::DoNotOptimize(sink.characters);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kFields));
    // The rate is 100 fields times the iterations over the elapsed time, and kInvert turns it into
    // seconds per field: a line written in 5 microseconds shows as 50 nanoseconds.
    state.counters["time_per_field"] = benchmark::Counter(
        static_cast<double>(kFields), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_FieldF10_1);
BENCHMARK(BM_FieldF12_4);
BENCHMARK(BM_FieldI5);
BENCHMARK(BM_LongRecordLine);

}  // namespace
