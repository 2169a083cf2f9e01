// The run and its standard streams: a reader of standard output that is gone (`skyflag | head`) and standard
// input, output or error closed at the start cost no output line, and the run's files and exit status are those
// of a run with all three in place.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "support/station_run.h"

namespace skyflag {
namespace {

namespace fs = std::filesystem;
using testing::RealDay;
using testing::RunResult;
using testing::ScratchDir;
using testing::StationRun;

// Runs skyflag in the station's folder through the shell, standard error into a file outside the folder, then
// its streams as `redirections` (a shell's words) make them; "PIPE" in them is a pipe whose reader is gone.
// Returns the exit status and the error output.
RunResult run_redirected(const StationRun& station, std::string redirections) {
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    close(pipeEnds[0]);
    if (const std::size_t at = redirections.find("PIPE"); at != std::string::npos) {
        redirections.replace(at, 4, std::to_string(pipeEnds[1]));
    }
    ScratchDir io;
    const std::string command = "cd " + testing::shell_word(station.dir.root().string()) + " && " +
                                testing::shell_word(SKYFLAG_BINARY) + " 2>" + testing::shell_word(io.path("stderr")) +
                                " " + redirections;
    RunResult result;
    const int raw = std::system(command.c_str());
    close(pipeEnds[1]);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    result.errors = io.read("stderr");
    return result;
}

// A station of many small data files, so that the console's output fills its stream's buffer several times, with
// a date out of range in the 71st: the question to the operator is answered by the closed keyboard, which ends the
// run. The data directory begins with an "s", which, taken as the answer, would skip the file instead.
void write_station(StationRun& station) {
    station.config.lines[testing::StationConfig::Path] = "site/*";
    std::string list;
    for (int i = 0; i < 150; ++i) {
        const std::string name = "d" + std::to_string(i) + ".dat";
        auto records = station.realDay.records(600 + i, 3);
        if (i == 70) records[1] = RealDay::with(records[1], RealDay::Year, "2101");
        station.dir.write("site/" + name, station.realDay.file(records));
        list += name + "\n";
    }
    station.dir.write("skyflag.cnf", station.config.text());
    station.dir.write("skyflag.dir", list);
}

TEST(StandardStreams, ClosedPipeOrClosedDescriptorsLoseNoOutputLine) {
    StationRun expected;
    write_station(expected);
    const RunResult plain = run_redirected(expected, "</dev/null >/dev/null");
    ASSERT_EQ(plain.status, 1);
    ASSERT_EQ(plain.errors, "skyflag: a record of site/d70.dat has a date or time that cannot "
                            "be used, and the run was ended there (the console shows the record); the run ends with "
                            "exit status 1\n");
    const std::string consoleLost = "skyflag: standard output could not be written (its reader ended early); the run "
                                    "went on without it, and its files are whole\n";
    struct Case {
        const char* redirections;
        std::string errors;
    };
    const Case cases[] = {
        {"</dev/null >&PIPE", plain.errors + consoleLost},
        {"<&- >/dev/null", plain.errors},
        {"</dev/null >&-", plain.errors},
        {"<&- >&- 2>&-", ""},
    };
    for (const Case& c : cases) {
        StationRun station;
        write_station(station);
        const RunResult result = run_redirected(station, c.redirections);
        EXPECT_EQ(result.status, 1) << c.redirections;
        EXPECT_EQ(result.errors, c.errors) << c.redirections;
        EXPECT_EQ(station.dir.files(), expected.dir.files()) << c.redirections;
    }
}

}  // namespace
}  // namespace skyflag
