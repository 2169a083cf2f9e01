// Reading data files: the lines of a file of records, and one line set of the real Alamosa day (6 whole numbers and
// 42 reals) read free-form.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "textio/free_form_read.h"
#include "textio/input_file.h"

namespace {

const std::string kRecord =
    " 2016   1  1  1 19 10 19.167  60.66   590.2 0    68.7 0  1034.4 0    59.8 0   183.3 0    -2.8 0    -3.4 0"
    "   331.3 0    -4.5 0    -4.3 0    19.0 0   233.5 0     0.0 0   -10.6 0  -196.5 0    -6.3 0    39.9 0     1.3 0"
    "   194.6 0   778.0 0";

// Hands out the same record for ever.
class RepeatedRecord final : public skyflag::LineSource {
public:
    bool next_line(std::string_view& line) override {
        line = kRecord;
        return true;
    }
    const std::string& name() const override { return name_; }

private:
    std::string name_ = "record";
};

void BM_ReadLineSetOf48Numbers(benchmark::State& state) {
    RepeatedRecord source;
    std::array<int32_t, 6> integers{};
    std::array<double, 42> reals{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(skyflag::read_free(source, integers, reals));
        benchmark::DoNotOptimize(reals.data());
    }
    state.counters["ns_per_number"] =
        benchmark::Counter(48.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadLineSetOf48Numbers);

// A month of the record above (44,640 lines, 13 MB) in a file, its lines ended by a line feed (argument 0) or by a
// carriage return alone (1), read line by line as the run reads a data file.
void BM_ReadLinesOfAMonth(benchmark::State& state) {
    char path[] = "/tmp/skyflag-read-bench-XXXXXX";
    close(mkstemp(path));
    {
        std::ofstream out(path, std::ios::binary);
        const std::string line = kRecord + (state.range(0) == 0 ? "\n" : "\r");
        for (int i = 0; i < 44640; ++i) out << line;
    }
    std::size_t lines = 0;
    for (auto _ : state) {
        auto file = skyflag::InputFile::open(path);
        std::string_view line;
        while (file->next_line(line)) ++lines;
        benchmark::DoNotOptimize(lines);
    }
    std::remove(path);
    state.counters["ns_per_line"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadLinesOfAMonth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
