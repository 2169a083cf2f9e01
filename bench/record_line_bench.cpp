// The hot path of the outputs: one long record line (100 fields and 5 extra columns) of a real noon record of the
// Alamosa example, tested as a run would test it; lines of two such records one minute apart in turn, so that the
// fields that change from line to line are formatted anew, as in a run.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "output/qc_output.h"
#include "qc/record_tests.h"
#include "run/derive_settings.h"
#include "textio/free_form_read.h"

namespace {

using namespace skyflag;

const std::string kNoonRecord =
    " 2016   1  1  1 19 10 19.167  60.66   590.2 0    68.7 0  1034.4 0    59.8 0   183.3 0    -2.8 0    -3.4 0"
    "   331.3 0    -4.5 0    -4.3 0    19.0 0   233.5 0     0.0 0   -10.6 0  -196.5 0    -6.3 0    39.9 0     1.3 0"
    "   194.6 0   778.0 0";
const std::string kNextMinute =
    " 2016   1  1  1 19 11 19.183  60.67   579.8 0   101.1 0  1072.6 0    58.5 0   183.5 0    -3.5 0    -3.9 0"
    "   329.4 0    -5.2 0    -5.1 0    19.1 0   233.2 0   478.7 0  -145.9 0   332.8 0    -6.1 0    39.3 0     1.3 0"
    "   321.0 0   778.0 0";

Settings example_settings() {
    Settings s;
    s.slat = 37.70;
    s.xlong = -105.92;
    s.numint = 6;
    s.numrel = 42;
    s.a = {0, 3, 9, 7, 5, 11, 17, 33, 35, 41, 13, 15, 19, 21};
    s.tflg = s.tdflg = 1;
    s.qclim = s.SWlim = 4;
    s.qflg = s.trflg = 1;
    s.cf = {0, 1.2, 0.75, 0.95, 1.0, 100, 450, 150, 600, 0.4, 0.95, 0.6, 25, 10, 20, 200, 15, 10, -1.5, 3, -60, 60};
    s.cf2 = {0, 1.5, 0.95, 1.0, 1.2, 60, 500, 100, 700, 0.5, 1.05, 0.4, 35, 15, 25, 300, 25, 15};
    s.cswa = 1150;
    s.cswb = 1.2;
    s.minprs = 500;
    s.dprs = 770;
    s.irl1 = s.irl2 = 1;
    s.irc1m = s.irc2m = 0.015;
    s.irc1d = s.irc2d = 0.02;
    s.difm2 = s.gswm2 = 0.012;
    s.difd2 = s.gswd2 = 0.016;
    s.enum_ = 5;
    s.e = {0, 2, 35, 37, 39, 41};
    derive_settings(s);
    return s;
}

struct TestedRecord {
    LineSet lineSet;
    MeasurementRecord record;
    std::array<double, kMaxExtraColumns> values;
    std::span<const double> extra;

    TestedRecord(const Settings& settings, const std::string& line, int32_t time, double zenithAngle) {
        read_free(line, std::span<int32_t>(lineSet.IX.data() + 1, 6), std::span<double>(lineSet.X.data() + 1, 42));
        record.Date = 20160101;
        record.Time = time;
        record.Z = zenithAngle;
        record.AU = 0.98331;
        FileCounters counters;
        run_record_tests(settings, lineSet, record, counters);
        extra = extra_column_values(settings, lineSet, values);
    }
};

void BM_LongRecordLineOfATestedRecord(benchmark::State& state) {
    const Settings settings = example_settings();
    const TestedRecord records[] = {{settings, kNoonRecord, 1910, 60.66}, {settings, kNextMinute, 1911, 60.67}};
    QcOutputFormat format(settings);
    std::size_t i = 0;
    for (auto _ : state) {
        const TestedRecord& r = records[i++ % 2];
        benchmark::DoNotOptimize(format.format_record(r.record, r.extra, OutputVariant::Long).data());
    }
    state.counters["ns_per_field"] =
        benchmark::Counter(105.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LongRecordLineOfATestedRecord);

}  // namespace
