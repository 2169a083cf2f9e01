// A stop signal in the middle of an import: the staged files are removed, the working directory is left as it
// was, and the import ends by the signal.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "import/import_run.h"
#include "support/spawned_run.h"

namespace skyflag::testing {
namespace {

// A year of minutes of one station as a CSV file: long enough that a signal sent once its conversion has begun
// comes before its end.
std::string year_of_minutes() {
    std::string text = "# latitude: 37.7\n# longitude: -105.92\ntime,GHI,DNI,DHI\n";
    constexpr int kMonthLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    char line[64];
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= kMonthLengths[month - 1]; ++day) {
            for (int minute = 0; minute < 1440; ++minute) {
                std::snprintf(line, sizeof line, "2015-%02d-%02dT%02d:%02d,%d.5,%d,%d\n", month, day, minute / 60,
                              minute % 60, minute % 900, minute % 700, minute % 300);
                text += line;
            }
        }
    }
    return text;
}

// The converted file in the staging folder, once the conversion has written to it.
bool conversion_begun(const ScratchDir& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.root())) {
        std::error_code ec;
        if (entry.path().filename().string().find(".import-") != std::string::npos &&
            std::filesystem::file_size(entry.path() / "data" / "year.dat", ec) > 0) {
            return true;
        }
    }
    return false;
}

TEST(ImportInterrupt, LeavesNoStagedFilesAndEndsByTheSignal) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        ScratchDir dir;
        dir.write("in/year.csv", year_of_minutes());
        SpawnOptions options;
        options.program = SKYFLAG_IMPORT_BINARY;
        options.arguments = {"-o", "station", "in/year.csv"};
        SpawnedRun import(dir, options);
        while (!conversion_begun(dir) && !import.ended()) usleep(500);
        import.send(signal);
        const Ending ending = import.wait();
        EXPECT_EQ(ending.signal, signal) << "status " << ending.status << ": " << import.errors();
        EXPECT_EQ(import.errors(), "skyflag-import: interrupted by signal " + std::to_string(signal) +
                                       "; the working directory was left as it was\n");
        EXPECT_EQ(names_in(dir.root().string()), std::vector<std::string>{"in"});
    }
}

}  // namespace
}  // namespace skyflag::testing
