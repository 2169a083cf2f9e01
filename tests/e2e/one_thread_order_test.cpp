// A run on both cores against a forced one-thread run (SKYFLAG_THREADS=1) of the same working directory: every
// file, the console, the error output and the exit status are the same, byte for byte. The data are generated
// station days (the whole-run benchmark's generator), as they come and with lines the reading ahead leaves to the
// record cycle, and the runs end in every way a run ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "support/private_mount.h"
#include "support/run_binary.h"

namespace skyflag {
namespace {

namespace fs = std::filesystem;
using testing::PrivateMount;
using testing::RunResult;
using testing::ScratchDir;

constexpr int kDays = 3;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// A run with SKYFLAG_THREADS set: 1 forces one thread, 2 the helper thread whatever the cores.
RunResult run_with_threads(const ScratchDir& dir, const char* threads, const std::string& keyboard) {
    setenv("SKYFLAG_THREADS", threads, 1);
    RunResult result = testing::run_skyflag(dir, keyboard);
    unsetenv("SKYFLAG_THREADS");
    return result;
}

// A working directory of generated station days: its configuration lines, and the lines of its data files (the
// two header lines, then one record per line: year, day of year, month, day, hour, minute and 42 reals).
struct Station {
    std::vector<std::string> config;
    std::vector<std::pair<std::string, std::vector<std::string>>> files;
    std::string keyboard;
    std::string fullOutput;  // an output on which the device that is always full is mounted

    void write(const ScratchDir& dir) const {
        dir.write("skyflag.cnf", joined(config));
        std::string list;
        for (const auto& [name, lines] : files) {
            if (!lines.empty()) dir.write("data/" + name, joined(lines));
            list += name + "\n";
        }
        dir.write("skyflag.dir", list);
    }
    // Sets the configuration entry whose comment, set off by blanks from its values, starts with `key`.
    void set(const std::string& key, const std::string& value) {
        for (std::string& line : config) {
            const std::size_t at = line.find("  " + key);
            if (at != std::string::npos) {
                line = value + line.substr(at);
                return;
            }
        }
        FAIL() << "no entry " << key;
    }
    std::vector<std::string>& data() { return files.front().second; }
    // Splits the one data file into its days, each with the header lines.
    void one_file_per_day() {
        const std::vector<std::string> all = data();
        files.clear();
        const std::size_t perDay = (all.size() - 2) / kDays;
        for (int day = 0; day < kDays; ++day) {
            std::vector<std::string> lines(all.begin(), all.begin() + 2);
            lines.insert(lines.end(), all.begin() + 2 + day * perDay, all.begin() + 2 + (day + 1) * perDay);
            files.emplace_back("day" + std::to_string(day + 1) + ".dat", lines);
        }
    }
};

// A record line with one of its items replaced.
std::string with_item(const std::string& line, std::size_t item, const std::string& value) {
    std::istringstream in(line);
    std::vector<std::string> items;
    for (std::string word; in >> word;) items.push_back(word);
    items.at(item) = value;
    std::string text;
    for (const std::string& word : items) text += (text.empty() ? "" : " ") + word;
    return text;
}

struct Case {
    const char* name;
    std::function<void(Station&)> change;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class OneThreadOrder : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() {
        ScratchDir generated;
        const std::string command = "'" SKYFLAG_SOURCE_DIR "/bench/station-year' '" + generated.root().string() +
                                    "' " + std::to_string(kDays);
        ASSERT_EQ(std::system(command.c_str()), 0);
        station_ = new Station;
        station_->config = lines_of(generated.read("skyflag.cnf"));
        station_->files = {{"station.dat", lines_of(generated.read("data/station.dat"))}};
    }
    static void TearDownTestSuite() { delete station_; }

    static Station* station_;
};

Station* OneThreadOrder::station_ = nullptr;

TEST_P(OneThreadOrder, GivesTheSameFilesConsoleAndEnd) {
    Station station = *station_;
    GetParam().change(station);
    ScratchDir oneThread, bothCores;
    station.write(oneThread);
    station.write(bothCores);
    std::vector<PrivateMount> fullDevices;
    for (const ScratchDir* dir : {&oneThread, &bothCores}) {
        if (station.fullOutput.empty()) break;
        std::optional<PrivateMount> fullDevice = PrivateMount::full_device_over(dir->path(station.fullOutput));
        if (!fullDevice) GTEST_SKIP() << "no always-full device to write to: " << PrivateMount::why_not();
        fullDevices.push_back(std::move(*fullDevice));
    }
    const RunResult expected = run_with_threads(oneThread, "1", station.keyboard);
    const RunResult result = run_with_threads(bothCores, "2", station.keyboard);
    EXPECT_EQ(result.status, expected.status);
    EXPECT_EQ(result.console, expected.console);
    EXPECT_EQ(result.errors, expected.errors);
    const auto expectedFiles = oneThread.files();
    const auto files = bothCores.files();
    EXPECT_EQ(files.size(), expectedFiles.size());
    for (const auto& [name, text] : expectedFiles) {
        EXPECT_TRUE(files.count(name) != 0 && files.at(name) == text) << name << " differs";
    }
}

// Record line `i` of the data (after the two header lines).
std::string& record(Station& s, std::size_t i) { return s.data().at(2 + i); }

INSTANTIATE_TEST_SUITE_P(
    Runs, OneThreadOrder,
    ::testing::Values(
        Case{"LongRecordsToBothOutputs", [](Station&) {}},
        Case{"ShortRecordsToTheCombinedOutputOnly",
             [](Station& s) {
                 s.set("dyflg", "0 0");
                 s.set("aflg", "1");
             }},
        Case{"DatedShortOutputsOfDailyFiles",
             [](Station& s) {
                 s.set("dyflg", "1 1");
                 s.one_file_per_day();
             }},
        Case{"HorizontalDirectColumn", [](Station& s) { s.set("dirflg", "1"); }},
        // Null values, a slash, a repeat count, a line set over two lines, a blank line, a record out of order, a
        // date the operator lets pass, in several blocks of lines read ahead, and line sets over the ends of blocks.
        Case{"LinesTheRecordCycleReads",
             [](Station& s) {
                 for (std::size_t at : {10u, 255u, 256u, 700u, 2000u}) {
                     record(s, at) = with_item(record(s, at), 9, ",,");
                     record(s, at + 1) = with_item(record(s, at + 1), 40, "/");
                     record(s, at + 2) = with_item(record(s, at + 2), 7, "2*0.5");
                     const std::string whole = record(s, at + 3);
                     const std::size_t half = whole.find(' ', whole.size() / 2);
                     s.data().insert(s.data().begin() + 2 + at + 4, whole.substr(half + 1));
                     record(s, at + 3) = whole.substr(0, half);
                 }
                 s.data().insert(s.data().begin() + 2 + 300, "");
                 s.data().insert(s.data().begin() + 2 + 400, record(s, 399));
                 record(s, 500) = with_item(record(s, 500), 0, "2101");
                 s.keyboard = "c\n";
             }},
        Case{"OperatorSkipsTheRestOfAFile",
             [](Station& s) {
                 s.one_file_per_day();
                 std::vector<std::string>& second = s.files[1].second;
                 second.at(2 + 900) = with_item(second.at(2 + 900), 0, "1800");
                 s.keyboard = "s\n";
             }},
        Case{"OperatorEndsTheRun",
             [](Station& s) {
                 record(s, 3000) = with_item(record(s, 3000), 0, "2101");
                 s.keyboard = "e\n";
             }},
        Case{"UnreadableLineEndsItsFile",
             [](Station& s) {
                 s.one_file_per_day();
                 s.files[0].second.at(2 + 1000) = with_item(s.files[0].second.at(2 + 1000), 12, "x");
             }},
        Case{"UnreadableLineIsFatal",
             [](Station& s) {
                 s.set("skip", "0");
                 record(s, 2500) = with_item(record(s, 2500), 12, "1.5.5");
             }},
        Case{"LineLongerThan1MiBIsFatal",
             [](Station& s) { record(s, 2600) = std::string(std::size_t{1} << 20, '1') + " " + record(s, 2600); }},
        Case{"MissingDataFileIsFatal",
             [](Station& s) {
                 s.one_file_per_day();
                 s.files.insert(s.files.begin() + 2, {"missing.dat", {}});
             }},
        Case{"FailedConfigurationCheck", [](Station& s) { s.set("minprs", "200.0 770.0"); }},
        Case{"CombinedOutputOnAFullDisk", [](Station& s) { s.fullOutput = "skyflag.all"; }},
        Case{"PerFileOutputOnAFullDisk", [](Station& s) { s.fullOutput = "station.qdat"; }},
        Case{"TheRunsOwnOutputReadAsData",
             [](Station& s) { s.files.emplace_back("../skyflag.all", std::vector<std::string>{}); }}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace skyflag
