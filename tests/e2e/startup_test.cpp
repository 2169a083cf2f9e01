// The start and the end of a run: the summary file first, the configuration and its echo log, the combined
// output, the file list, and the open-failure report when a file that must exist is missing.
#include <gtest/gtest.h>

#include "support/run_binary.h"
#include "support/station_config.h"

namespace skyflag {
namespace {

using testing::RunResult;
using testing::ScratchDir;
using testing::StationConfig;

// The header is one line ending in CR LF. The tests compare it with the whole of skyflag.asc, so a
// single summary row after it would fail them.
std::string summary_header() {
    return "  date    pqc1  pqc2  pqc3  pqc4  pqc5  pqc6  pqc7  pqc8  pqc9 pqc10 pqc11 pqc12  eqc1  eqc2  eqc3  "
           "eqc4  eqc5  eqc6  eqc7  eqc8  eqc9 eqc10 eqc11 eqc12  nqc1  nqc2  nqc3  nqc4  nqc5  nqc6  nqc7  nqc8  "
           "nqc9 nqc10  cqc1  cqc2  cqc3  cqc4  cqc5  cqc6  cqc7  cqc8  cqc9 cqc10 cqc11 cqc12 cqc13 cqc14 cqc15 "
           "cqc16 cqc17 cqc18 cqc19   tq1   tq2   tq3   tq4   tq5   tq6   tn1   tn2   tn4 tn5&6 tn7&8 tn9&10  "
           "tc13 totn\r\n";
}

// Builds the console report for a file that cannot be opened; the blank between the name and the
// closing quote is part of the expected text.
std::string open_failure(const std::string& name) {
    return "======================================================\n"
           "=======  Error opening \"" + name + " \"   ==========\n"
           "     >>>>>  hit ENTER to end program  <<<<<\n";
}

TEST(Startup, MissingConfigurationLeavesOnlyTheSummaryHeader) {
    ScratchDir dir;
    dir.write("SkyFlag.cnfread", "left by an earlier run\r\n");
    // The newline answers the report's wait for ENTER.
    const RunResult run = testing::run_skyflag(dir, "\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console, open_failure("skyflag.cnf"));
    EXPECT_EQ(dir.read("skyflag.asc"), summary_header());
    // The old echo log must survive, which shows that the run ends before it opens that log for
    // writing.
    EXPECT_EQ(dir.read("SkyFlag.cnfread"), "left by an earlier run\r\n");
    EXPECT_FALSE(dir.exists("skyflag.all"));
}

TEST(Startup, MissingFileListAfterACompleteConfiguration) {
    ScratchDir dir;
    StationConfig config;
    // A path of "*" alone comes out empty, hence "path= <>" on the console below.
    config.lines[StationConfig::Path] = "*";
    dir.write("skyflag.cnf", config.text());
    const RunResult run = testing::run_skyflag(dir);  // closed keyboard: the wait ends at once
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console, "  path= <>\n" + open_failure("skyflag.dir"));
    EXPECT_EQ(dir.read("skyflag.asc"), summary_header());
    const std::string log = dir.read("SkyFlag.cnfread");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 66 + 2);
    // That is 916 bytes, the last 2 for CR LF: 25 more than the 891 expected below when Enum is
    // "0" and the header is long.
    EXPECT_EQ(dir.read("skyflag.all").size(), 889u + 1 + 2 * 12 + 2) << "the long header alone";
}

TEST(Startup, EmptyFileListEndsNormally) {
    // Each value has its own expectation for skyflag.all: no file for 0, 309 + 2 = 311 bytes for
    // 1, and 889 + 2 = 891 for 3. A new folder each time keeps one pass's output out of the next.
    for (const char* aflg : {"0", "1", "3"}) {
        ScratchDir dir;
        StationConfig config;
        config.lines[StationConfig::Aflg] = aflg;
        config.lines[StationConfig::Enum] = std::string("0");  // (a string literal here trips a false -Wrestrict of GCC 12)
        dir.write("skyflag.cnf", config.text());
        dir.write("skyflag.dir", "");
        const RunResult run = testing::run_skyflag(dir);
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.console, "data/  <<\ndata/ <<\n  path= <data/>\n");
        EXPECT_EQ(dir.read("skyflag.asc"), summary_header());
        const std::size_t combinedHeader = std::string(aflg) == "1" ? 309 : 889;
        if (std::string(aflg) == "0") {
            EXPECT_FALSE(dir.exists("skyflag.all"));
        } else {
            EXPECT_EQ(dir.read("skyflag.all").size(), combinedHeader + 2) << "aflg " << aflg;
        }
    }
}

TEST(Startup, UnwritableSummaryIsAFatalError) {
    ScratchDir dir;
    // A directory under the output's name makes the open fail even for root, whom permission bits
    // would not stop.
    std::filesystem::create_directory(dir.path("skyflag.asc"));
    const RunResult run = testing::run_skyflag(dir);
    // An output that cannot be opened gives status 2 and a line on standard error, unlike a
    // missing input, which gives status 1 and a console report.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, "skyflag: error 1 (cannot open file) in skyflag.asc\n");
}

}  // namespace
}  // namespace skyflag
