// Runs stopped by SIGINT, SIGTERM or SIGHUP: the run stops at a record boundary, every output holds the complete
// lines of an uninterrupted run's file up to there (the line formatter's batches included), skyflag.asc its
// header and the rows of the data files finished before, and the process ends by the signal after saying how far
// the run got. The signal is sent at a point the test can see: once a given number of bytes of skyflag.all (a
// named pipe the test reads) have come, or once the console shows a wait for the operator. Wherever it then
// lands, the same properties hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "support/run_binary.h"
#include "support/spawned_run.h"
#include "support/station_run.h"

namespace skyflag {
namespace {

namespace fs = std::filesystem;
using testing::Ending;
using testing::PipedOutput;
using testing::ScratchDir;
using testing::SpawnedRun;
using testing::SpawnOptions;

constexpr int kDays = 3;

std::size_t lines_in(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

// The first `count` lines of a text.
std::string first_lines(const std::string& text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t i = 0; i < count; ++i) end = text.find('\n', end) + 1;
    return text.substr(0, end);
}

void expect_whole_line_start_of(const std::string& text, const std::string& whole, const std::string& name) {
    EXPECT_TRUE(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) << name << " ends inside a line";
    EXPECT_TRUE(whole.compare(0, text.size(), text) == 0) << name << " is not the start of the uninterrupted file";
}

std::string day_file(int day) { return "day" + std::to_string(day) + ".dat"; }
std::string day_output(int day) { return "day" + std::to_string(day) + ".qdat"; }

// A synthesized station of kDays days (the whole-run benchmark's generator: long records to skyflag.all and to
// per-file outputs named after the data files, five extra columns), one data file per day, and its run without
// interruption.
class StationDays : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        inputs_ = new ScratchDir;
        reference_ = new ScratchDir;
        const std::string generate = "'" SKYFLAG_SOURCE_DIR "/bench/station-year' '" + inputs_->root().string() +
                                     "' " + std::to_string(kDays);
        ASSERT_EQ(std::system(generate.c_str()), 0);
        const std::string year = inputs_->read("data/station.dat");
        fs::remove(inputs_->path("data/station.dat"));
        const std::string header = first_lines(year, 2);
        const std::size_t perDay = (lines_in(year) - 2) / kDays;
        std::string list;
        std::size_t at = header.size();
        for (int day = 1; day <= kDays; ++day) {
            const std::string records = first_lines(year.substr(at), perDay);
            inputs_->write("data/" + day_file(day), header + records);
            at += records.size();
            list += day_file(day) + "\n";
        }
        inputs_->write("skyflag.dir", list);
        copy_inputs(*reference_);
        referenceConsole_ = new std::string(testing::run_skyflag(*reference_).console);
        referenceOutputs_ = new std::map<std::string, std::string>(outputs_in(*reference_));
    }
    static void TearDownTestSuite() {
        delete inputs_;
        delete reference_;
        delete referenceConsole_;
        delete referenceOutputs_;
    }
    static void copy_inputs(const ScratchDir& dir) {
        fs::copy(inputs_->root(), dir.root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    static const std::string& reference(const std::string& name) { return referenceOutputs_->at(name); }

    // The files a run leaves besides its inputs, by name (a named pipe is read by the test as the run writes it).
    static std::map<std::string, std::string> outputs_in(const ScratchDir& dir) {
        std::map<std::string, std::string> outputs;
        for (const auto& entry : fs::directory_iterator(dir.root())) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && !inputs_->exists(name)) outputs[name] = dir.read(name);
        }
        return outputs;
    }

    // Everything that holds wherever a stop signal lands: the outputs are the uninterrupted run's up to a record
    // boundary, skyflag.all and the per-file outputs hold the same records, and the message says how far the run
    // got. `combined` is what came of skyflag.all.
    static void expect_stopped_at_a_record_boundary(const ScratchDir& dir, const SpawnedRun& run, int signal,
                                                    const std::string& combined) {
        std::map<std::string, std::string> outputs = outputs_in(dir);
        outputs["skyflag.all"] = combined;
        EXPECT_EQ(outputs["SkyFlag.cnfread"], reference("SkyFlag.cnfread"));
        const std::string& summary = outputs["skyflag.asc"];
        const std::size_t finished = lines_in(summary) - 1;
        EXPECT_EQ(summary, first_lines(reference("skyflag.asc"), finished + 1)) << "rows of finished files only";

        std::size_t perFileRecords = 0, currentRecords = 0;
        for (int day = 1; day <= kDays; ++day) {
            const std::string name = day_output(day);
            if (static_cast<std::size_t>(day) <= finished) {
                EXPECT_TRUE(outputs[name] == reference(name)) << name << " differs from the uninterrupted run's";
            } else if (static_cast<std::size_t>(day) == finished + 1 && outputs.count(name) != 0) {
                expect_whole_line_start_of(outputs[name], reference(name), name);
                currentRecords = lines_in(outputs[name]) - 1;
            } else {
                EXPECT_EQ(outputs.count(name), 0u) << name << " of a data file never reached";
            }
            if (outputs.count(name) != 0) perFileRecords += lines_in(outputs[name]) - 1;
        }
        expect_whole_line_start_of(combined, reference("skyflag.all"), "skyflag.all");
        EXPECT_EQ(lines_in(combined) - 1, perFileRecords) << "skyflag.all and the per-file outputs hold the same records";
        EXPECT_TRUE(referenceConsole_->compare(0, run.console().size(), run.console()) == 0);

        std::string message = "skyflag: interrupted by signal " + std::to_string(signal) +
                              "; outputs hold the complete records of " + std::to_string(finished) + " data file" +
                              (finished == 1 ? "" : "s");
        if (currentRecords > 0) {
            message += " and " + std::to_string(currentRecords) + (currentRecords == 1 ? " record" : " records") +
                       " of data/" + day_file(finished + 1);
        }
        EXPECT_EQ(run.errors(), message + "\n");
    }

    static ScratchDir* inputs_;
    static ScratchDir* reference_;
    static std::string* referenceConsole_;
    static std::map<std::string, std::string>* referenceOutputs_;
};

ScratchDir* StationDays::inputs_ = nullptr;
ScratchDir* StationDays::reference_ = nullptr;
std::string* StationDays::referenceConsole_ = nullptr;
std::map<std::string, std::string>* StationDays::referenceOutputs_ = nullptr;

struct SignalPoint {
    int signal;
    double share;  // of skyflag.all come through the pipe when the signal is sent
};

void PrintTo(const SignalPoint& p, std::ostream* os) { *os << "signal " << p.signal << " at " << p.share; }

class StopSignal : public StationDays, public ::testing::WithParamInterface<SignalPoint> {};

TEST_P(StopSignal, EndsTheRunAtARecordBoundary) {
    const SignalPoint& point = GetParam();
    ScratchDir dir;
    copy_inputs(dir);
    PipedOutput combined(dir, "skyflag.all");
    SpawnedRun run(dir);
    const std::string& whole = reference("skyflag.all");
    const std::size_t header = whole.find('\n') + 1;
    const auto at = std::max(header, static_cast<std::size_t>(point.share * static_cast<double>(whole.size())));
    ASSERT_TRUE(combined.read_until(at));
    run.send(point.signal);
    ASSERT_TRUE(combined.read_to_end());
    const Ending ending = run.wait();
    EXPECT_EQ(ending.signal, point.signal) << "exit status " << ending.status;
    expect_stopped_at_a_record_boundary(dir, run, point.signal, combined.text());
}

// From right after the header of skyflag.all to its last megabyte, which may all be formatted by the time the
// signal comes (the run then stops after the last data file), past the ends of the first and second day.
INSTANTIATE_TEST_SUITE_P(Points, StopSignal,
                         ::testing::Values(SignalPoint{SIGTERM, 0.0}, SignalPoint{SIGINT, 0.02},
                                           SignalPoint{SIGHUP, 0.2}, SignalPoint{SIGTERM, 1.0 / 3},
                                           SignalPoint{SIGINT, 0.34}, SignalPoint{SIGHUP, 0.5},
                                           SignalPoint{SIGTERM, 0.67}, SignalPoint{SIGINT, 0.9}));

// A second signal while the run finishes ends it at once, by that signal, with no word of an orderly stop.
TEST_F(StationDays, SecondSignalEndsTheRunAtOnce) {
    ScratchDir dir;
    copy_inputs(dir);
    PipedOutput combined(dir, "skyflag.all");
    SpawnedRun run(dir);
    ASSERT_TRUE(combined.read_until(reference("skyflag.all").size() / 2));
    run.send(SIGTERM);  // the run now finishes, but cannot write on before the test reads on
    run.send(SIGINT);
    ASSERT_TRUE(combined.read_to_end());
    const Ending ending = run.wait();
    EXPECT_TRUE(ending.signal == SIGINT || ending.signal == SIGTERM) << "exit status " << ending.status;
    EXPECT_EQ(run.errors(), "");
}

// A signal ignored when the run starts (nohup, a background job of a script) stays ignored.
TEST_F(StationDays, SignalIgnoredAtTheStartStaysIgnored) {
    ScratchDir dir;
    copy_inputs(dir);
    PipedOutput combined(dir, "skyflag.all");
    SpawnOptions options;
    options.ignoredSignals = {SIGHUP, SIGINT};
    SpawnedRun run(dir, options);
    ASSERT_TRUE(combined.read_until(reference("skyflag.all").size() / 2));
    run.send(SIGHUP);
    run.send(SIGINT);
    ASSERT_TRUE(combined.read_to_end());
    EXPECT_EQ(run.wait().status, 0);
    EXPECT_TRUE(combined.text() == reference("skyflag.all"));
    for (const auto& [name, text] : outputs_in(dir)) {
        if (name != "skyflag.all") {
            EXPECT_TRUE(text == reference(name)) << name << " differs";
        }
    }
    EXPECT_EQ(run.errors(), "");
}

// ---- A wait for the operator ends as the operator's end of the run would ----

using testing::RealDay;
using testing::StationRun;

// Writes the configuration, the file list and the data files of a run without starting it.
void prepare(StationRun& run, const std::vector<std::pair<std::string, std::string>>& files) {
    std::string list;
    for (const auto& [name, content] : files) {
        list += name + "\n";
        run.dir.write("data/" + name, content);
    }
    run.dir.write("skyflag.cnf", run.config.text());
    run.dir.write("skyflag.dir", list);
}

// Two data files, the second with a date out of range at its record 150, which asks the operator what to do.
std::vector<std::pair<std::string, std::string>> files_with_a_prompt(const StationRun& run) {
    auto second = run.realDay.records(600, 300);
    second[150] = RealDay::with(second[150], RealDay::Year, "2101");
    return {{"a.dat", run.day(0, 600)}, {"b.dat", run.realDay.file(second)}};
}

void expect_same_files(const StationRun& run, const StationRun& reference) {
    for (const auto& entry : fs::directory_iterator(reference.dir.root())) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file()) {
            EXPECT_TRUE(run.dir.read(name) == reference.dir.read(name)) << name << " differs";
        }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(run.dir.root()), fs::directory_iterator()),
              std::distance(fs::directory_iterator(reference.dir.root()), fs::directory_iterator()));
}

struct Wait {
    const char* name;
    const char* shown;  // what the console shows while the run waits
    bool withFileList;
    const char* message;
};

void PrintTo(const Wait& w, std::ostream* os) { *os << w.name; }

class StopSignalAtAWait : public ::testing::TestWithParam<Wait> {};

TEST_P(StopSignalAtAWait, EndsLikeTheOperatorsEnd) {
    const Wait& wait = GetParam();
    StationRun stopped, answered;
    prepare(stopped, files_with_a_prompt(stopped));
    if (!wait.withFileList) fs::remove(stopped.dir.path("skyflag.dir"));
    SpawnOptions options;
    options.keyboardHeldOpen = true;
    SpawnedRun run(stopped.dir, options);
    ASSERT_TRUE(run.wait_for_console(wait.shown));
    run.send(SIGTERM);
    EXPECT_EQ(run.wait().signal, SIGTERM);

    prepare(answered, files_with_a_prompt(answered));
    if (!wait.withFileList) fs::remove(answered.dir.path("skyflag.dir"));
    const testing::RunResult ended = testing::run_skyflag(answered.dir, "e\n");
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(run.console(), ended.console);
    expect_same_files(stopped, answered);
    EXPECT_EQ(run.errors(), std::string("skyflag: interrupted by signal 15; outputs hold the complete records of ") +
                                wait.message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Waits, StopSignalAtAWait,
    ::testing::Values(Wait{"DatePrompt", "end program (e)?", true, "1 data file and 150 records of data/b.dat"},
                      Wait{"MissingFileList", "hit ENTER to end program", false, "0 data files"}),
    [](const ::testing::TestParamInfo<Wait>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace skyflag
