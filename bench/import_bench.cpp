// skyflag-import's hot paths: the rows of a table and the minutes of a BSRN month converted into a data file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "import/bsrn/bsrn_file.h"
#include "import/converted_file.h"
#include "import/table/table_header.h"
#include "import/table/table_rows.h"
#include "import/timeline.h"

#include "import/bsrn_text.h"  // from tests/: the writer of station-to-archive files

namespace {

using namespace skyflag;

// A file that lives as long as the benchmark.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& text) {
        // A writable array, because mkstemp replaces the six X characters in place with the name
        // of the file it creates.
        char pattern[] = "/tmp/skyflag-import-bench-XXXXXX";
        const int fd = mkstemp(pattern);
        close(fd);
        path_ = pattern;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a reader can open it by path.
        std::ofstream(path_, std::ios::binary) << text;
    }
    ~ScratchFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Rows go to a converted file in /dev/null, checked into a timeline as in an import.
class NullFileSink final : public RowSink {
public:
    explicit NullFileSink(std::span<const Quantity> columns) : out_("/dev/null", columns) {}
    void write_row(UtcMinute t, std::span<const std::string_view> values, long line) override {
        // Comes before the write, so a minute that add rejects by throwing leaves no row behind.
        timeline_.add(t, "bench", line);
        out_.write_row(t, values);
    }

private:
    ConvertedFile out_;
    Timeline timeline_;
};

// At most 31, since pangaea_table counts the days within January.
constexpr int kDays = 10;
constexpr int kMinutes = kDays * 1440;

// The rows differ only in their time; the two tabs in a row after 778.0 leave the SWU column
// empty, so a missing value is converted in each row.
std::string pangaea_table() {
    std::string text =
        "/* DATA DESCRIPTION:\nEvent(s):\tALA * LATITUDE: 37.7 * LONGITUDE: -105.92 * ELEVATION: 2317.0 m\n*/\n"
        "Date/Time\tHeight [m]\tSWD [W/m**2]\tDIR [W/m**2]\tDIF [W/m**2]\tLWD [W/m**2]\tT2 [°C]\tRH [%]\tPoPoPoPo [hPa]\t"
        "SWU [W/m**2]\tLWU [W/m**2]\tdw_casetemp [°C]\tdw_dometemp [°C]\tuw_casetemp [°C]\tuw_dometemp [°C]\n";
    char row[256];
    for (int m = 0; m < kMinutes; ++m) {
        // Minute 1501, for example, is day 1 + 1 = 2 and minute 61 of that day, written
        // 2016-01-02T01:01.
        std::snprintf(row, sizeof row,
                      "2016-01-%02dT%02d:%02d\t2\t590.2\t1034.4\t68.7\t183.3\t-4.5\t39.9\t778.0\t\t331.3\t-2.8\t-3.4\t-4.3\t-4.4\n",
                      1 + m / 1440, m % 1440 / 60, m % 60);
        text += row;
    }
    return text;
}

void BM_ImportPangaeaRows(benchmark::State& state) {
    const ScratchFile file(pangaea_table());
    for (auto _ : state) {
        TextFile in(file.path());
        // Has to run before convert, which carries on in the same TextFile after the header.
        const TableLayout layout = read_table_header(in, {}, std::nullopt);
        std::vector<Quantity> columns;
        // Quantity numbers start at 1. The sink and TableRows get the same list, so the values of
        // a row line up with the columns of the converted file.
        for (int a = 1; a <= kQuantityCount; ++a) {
            if (layout.quantities[a]) columns.push_back(quantity_number(a));
        }
        // Made anew for each pass, because its timeline keeps the minutes added and the next pass
        // brings the same ones again.
        NullFileSink sink(columns);
        TableRows(layout, columns).convert(in, sink);
    }
    state.counters["rows_per_second"] = benchmark::Counter(double(kMinutes) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImportPangaeaRows)->Unit(benchmark::kMillisecond);

void BM_ImportBsrnMonth(benchmark::State& state) {
    testing::BsrnText month;
    month.month = 1;
    // The 31 days match month 1 and give 44,640 minutes; each entry starts with the day from 1 and
    // the minute of the day from 0, so m = 1501 becomes day 2, minute 61.
    for (int m = 0; m < 31 * 1440; ++m) {
        month.minutes.push_back({1 + m / 1440, m % 1440, 590, 1034, 69, 183, -4.5, 39.9, 778, 331, 290});
    }
    const ScratchFile file(month.text());
    // Kept across iterations, so setting up its storage for a month is not timed with each
    // conversion.
    BsrnReader reader;
    for (auto _ : state) {
        TextFile in(file.path());
        NullFileSink sink(BsrnReader::columns());
        reader.convert(in, sink);
    }
    // Uses the same 31 * 1440 minutes as the loop that fills the month; change both together or
    // the rate is wrong.
    state.counters["minutes_per_second"] =
        benchmark::Counter(31.0 * 1440 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImportBsrnMonth)->Unit(benchmark::kMillisecond);

}  // namespace
