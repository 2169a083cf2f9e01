// Faults at the output side and what survives every early end of a run: an output that cannot be written, or whose
// name is a link, ends the run through the fatal path, never as a success; every output follows the umask; and after a fatal error, the operator's end or a failed check,
// every output holds every complete line written before the end, exactly as a run over only the files before
// the fault writes them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "support/private_mount.h"
#include "support/station_run.h"

namespace skyflag {
namespace {

namespace fs = std::filesystem;
using testing::PrivateMount;
using testing::RealDay;
using testing::RunResult;
using testing::ScratchDir;
using testing::StationConfig;
using testing::StationRun;

// The outputs a run leaves in its working directory.
std::vector<std::string> outputs_of(const StationRun& run) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(run.dir.root())) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name != "skyflag.cnf" && name != "skyflag.dir") names.push_back(name);
    }
    return names;
}

// `text` is the start of `whole`, cut at the end of a line.
void expect_complete_lines_of(const std::string& text, const std::string& whole, const std::string& name) {
    EXPECT_TRUE(whole.compare(0, text.size(), text) == 0) << name << " is not the start of the file a sound run writes";
    EXPECT_TRUE(text.empty() || text.back() == '\n') << name << " ends inside a line";
}

// Three data files of 600, 600 and 240 records: enough for many blocks of every output.
class EarlyEnd : public ::testing::Test {
protected:
    EarlyEnd() {
        for (StationRun* run : {&faulty, &reference}) run->config.lines[StationConfig::Enum] = "0";
    }
    std::vector<std::pair<std::string, std::string>> files(const StationRun& run, const std::string& third) const {
        return {{"a.dat", run.day(0, 600)}, {"b.dat", run.day(600, 600)}, {"c.dat", third}};
    }
    // The third file: records 1200 on, the one at `at` replaced by `bad`, cut after it (or after `count`).
    std::string third(const std::string& bad, std::size_t at = 150, std::size_t count = 240) const {
        auto records = faulty.realDay.records(1200, count);
        if (!bad.empty()) records[at] = bad;
        return faulty.realDay.file(records);
    }
    // Every output of the faulty run equals the reference's; the summary lacks the row of the file in progress.
    void expect_same_outputs(bool rowOfThirdFile) {
        EXPECT_EQ(outputs_of(faulty).size(), outputs_of(reference).size());
        for (const std::string& name : outputs_of(reference)) {
            std::string expected = reference.dir.read(name);
            if (name == "skyflag.asc" && !rowOfThirdFile) {
                expected.erase(expected.rfind('\n', expected.size() - 2) + 1);
            }
            EXPECT_TRUE(faulty.dir.read(name) == expected) << name << " differs";
        }
    }

    StationRun faulty;
    StationRun reference;
};

TEST_F(EarlyEnd, UnreadableRecordWithSkipZero) {
    for (StationRun* run : {&faulty, &reference}) run->config.lines[StationConfig::Skip] = "0";
    const RunResult result = faulty.run(files(faulty, third("2016 1 1 1 20 30 x")));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.errors, "skyflag: error 3 (unreadable number) in data/c.dat\n");
    ASSERT_EQ(reference.run(files(reference, third("", 0, 150))).status, 0);
    expect_same_outputs(false);
}

TEST_F(EarlyEnd, MissingDataFile) {
    faulty.dir.write("data/a.dat", faulty.day(0, 600));
    faulty.dir.write("data/b.dat", faulty.day(600, 600));
    const RunResult result = faulty.run_with_list("a.dat\nb.dat\nmissing.dat\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.errors, "skyflag: error 1 (cannot open file) in data/missing.dat\n");
    ASSERT_EQ(reference.run({{"a.dat", reference.day(0, 600)}, {"b.dat", reference.day(600, 600)}}).status, 0);
    expect_same_outputs(true);
}

TEST_F(EarlyEnd, OperatorsEnd) {
    const std::string badDate = RealDay::with(faulty.realDay.record(1350), RealDay::Year, "2101");
    const RunResult result = faulty.run(files(faulty, third(badDate)), "e\n");
    EXPECT_EQ(result.status, 1);
    ASSERT_EQ(reference.run(files(reference, third("", 0, 150))).status, 0);
    expect_same_outputs(false);
}

// A failed check ends the run during the configuration: the summary holds its header, the echo log every entry
// up to the failed one, as a sound configuration's log does.
TEST_F(EarlyEnd, FailedCheck) {
    faulty.config.lines[StationConfig::MinprsDprs] = "200 770";
    const RunResult result = faulty.run(files(faulty, third("")));
    EXPECT_EQ(result.status, 1);
    ASSERT_EQ(reference.run(files(reference, third(""))).status, 0);
    const std::string log = faulty.dir.read("SkyFlag.cnfread");
    const std::string soundLog = reference.dir.read("SkyFlag.cnfread");
    const std::size_t lastLine = log.rfind('\n', log.size() - 2) + 1;
    EXPECT_EQ(log.substr(0, lastLine), soundLog.substr(0, lastLine));
    EXPECT_EQ(log.substr(lastLine), "  minprs, dprs=     200.000000000000         770.000000000000     \r\n");
    const std::string summary = reference.dir.read("skyflag.asc");
    EXPECT_EQ(faulty.dir.read("skyflag.asc"), summary.substr(0, summary.find('\n') + 1));
    EXPECT_EQ(outputs_of(faulty).size(), 2u);
}

// ---- Every output the run writes, and the naming of per-file outputs that makes it ----

struct Output {
    const char* name;
    bool dated;  // per-file outputs named after the date of their first record
};

void PrintTo(const Output& c, std::ostream* os) { *os << c.name; }

const Output kOutputs[] = {{"skyflag.asc", false},   {"SkyFlag.cnfread", false}, {"skyflag.all", false},
                           {"a.qdat", false},        {"20160101.qdat", true},    {"tmp_date.asc", true}};

std::string test_name(const Output& output) {
    std::string name = output.name;
    std::replace(name.begin(), name.end(), '.', '_');
    return "n" + name;
}

// A run of two data files, with per-file outputs named as `output` needs.
RunResult run_two_files(StationRun& run, const Output& output) {
    run.config.lines[StationConfig::DyflgDnflg] = output.dated ? "1 1" : "1 0";
    return run.run({{"a.dat", run.day(0, 1100)}, {"b.dat", run.day(1100, 300)}});
}

// Every output of a sound run but the faulty one holds complete lines of it in `faulty`, or is not there.
void expect_complete_outputs(const StationRun& faulty, const Output& output) {
    StationRun reference;
    ASSERT_EQ(run_two_files(reference, output).status, 0);
    for (const std::string& name : outputs_of(reference)) {
        if (name != output.name) expect_complete_lines_of(faulty.dir.read(name), reference.dir.read(name), name);
    }
}

// ---- Outputs that cannot be written: the device that is always full mounted on the output's name ----

class UnwritableOutput : public ::testing::TestWithParam<Output> {};

TEST_P(UnwritableOutput, IsAFatalErrorAndTheOtherOutputsHoldCompleteLines) {
    const Output& output = GetParam();
    StationRun faulty;
    const auto fullDevice = PrivateMount::full_device_over(faulty.dir.path(output.name));
    if (!fullDevice) GTEST_SKIP() << "no always-full device to write to: " << PrivateMount::why_not();
    const RunResult result = run_two_files(faulty, output);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.errors, std::string("skyflag: error 9 (cannot write file) in ") + output.name + "\n");
    expect_complete_outputs(faulty, output);
}

INSTANTIATE_TEST_SUITE_P(Outputs, UnwritableOutput, ::testing::ValuesIn(kOutputs),
                         [](const ::testing::TestParamInfo<Output>& info) { return test_name(info.param); });

// ---- Outputs are never written through a link: the run ends at the output's name, the file the link names
// stays as it was (or is not made), and every other output holds complete lines ----

enum class Link { SymbolicToAFileOutside, SymbolicToNoFileOutside, SymbolicToAFileInside, HardToAFileOutside };

std::string link_name(Link link) {
    switch (link) {
        case Link::SymbolicToAFileOutside: return "SymbolicToAFileOutside";
        case Link::SymbolicToNoFileOutside: return "SymbolicToNoFileOutside";
        case Link::SymbolicToAFileInside: return "SymbolicToAFileInside";
        case Link::HardToAFileOutside: break;
    }
    return "HardToAFileOutside";
}

void PrintTo(Link link, std::ostream* os) { *os << link_name(link); }

class LinkedOutput : public ::testing::TestWithParam<std::tuple<Output, Link>> {};

TEST_P(LinkedOutput, IsRefusedAndWhatItNamesStaysAsItWas) {
    const auto& [output, link] = GetParam();
    StationRun faulty;
    ScratchDir outside;
    const std::string kept = "a file of the user's\r\n";
    outside.write("kept", kept);
    faulty.dir.write("kept", kept);
    const std::string name = faulty.dir.path(output.name);
    switch (link) {
        case Link::SymbolicToAFileOutside: fs::create_symlink(outside.path("kept"), name); break;
        case Link::SymbolicToNoFileOutside: fs::create_symlink(outside.path("made"), name); break;
        case Link::SymbolicToAFileInside: fs::create_symlink("kept", name); break;
        case Link::HardToAFileOutside: fs::create_hard_link(outside.path("kept"), name); break;
    }
    const RunResult result = run_two_files(faulty, output);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.errors, std::string("skyflag: error 1 (cannot open file) in ") + output.name +
                                 (link == Link::HardToAFileOutside ? ", a file with other names (hard links)"
                                                                   : ", a symbolic link") +
                                 ": outputs are never written through a link\n");
    EXPECT_EQ(outside.read("kept"), kept);
    EXPECT_EQ(faulty.dir.read("kept"), kept);
    EXPECT_FALSE(outside.exists("made"));
    EXPECT_EQ(fs::is_symlink(name), link != Link::HardToAFileOutside);
    expect_complete_outputs(faulty, output);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, LinkedOutput,
    ::testing::Combine(::testing::ValuesIn(kOutputs),
                       ::testing::Values(Link::SymbolicToAFileOutside, Link::SymbolicToNoFileOutside,
                                         Link::SymbolicToAFileInside, Link::HardToAFileOutside)),
    [](const ::testing::TestParamInfo<std::tuple<Output, Link>>& info) {
        return test_name(std::get<0>(info.param)) + "_" + link_name(std::get<1>(info.param));
    });

// Every output is made with the permissions the umask leaves of read and write for all (0640 under 027).
TEST(OutputPermissions, FollowTheUmask) {
    for (const bool dated : {false, true}) {
        StationRun run;
        const mode_t before = umask(027);
        const RunResult result = run_two_files(run, Output{"", dated});
        umask(before);
        ASSERT_EQ(result.status, 0);
        std::vector<std::string> names = outputs_of(run);
        std::sort(names.begin(), names.end());
        const std::vector<std::string> every =
            dated ? std::vector<std::string>{"20160101.qdat", "SkyFlag.cnfread", "skyflag.all", "skyflag.asc",
                                             "tmp_date.asc"}
                  : std::vector<std::string>{"SkyFlag.cnfread", "a.qdat", "b.qdat", "skyflag.all", "skyflag.asc"};
        EXPECT_EQ(names, every);
        for (const std::string& name : names) {
            EXPECT_EQ(fs::status(run.dir.path(name)).permissions() & fs::perms::all, fs::perms{0640}) << name;
        }
    }
}

}  // namespace
}  // namespace skyflag
