// Faults at the output side and what survives every early end of a run: an output that cannot be written ends the
// run through the fatal path, never as a success; and after a fatal error, the operator's end or a failed check,
// every output holds every complete line written before the end, exactly as a run over only the files before
// the fault writes them.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/station_run.h"

namespace skyflag {
namespace {

namespace fs = std::filesystem;
using testing::RealDay;
using testing::RunResult;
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

// ---- Outputs that cannot be written: the name is a link to a device that is always full ----

struct WriteFault {
    const char* name;    // the output that cannot be written
    bool dated;          // per-file outputs named after the date of their first record
};

void PrintTo(const WriteFault& c, std::ostream* os) { *os << c.name; }

class UnwritableOutput : public ::testing::TestWithParam<WriteFault> {};

TEST_P(UnwritableOutput, IsAFatalErrorAndTheOtherOutputsHoldCompleteLines) {
    const WriteFault& c = GetParam();
    StationRun faulty, reference;
    for (StationRun* run : {&faulty, &reference}) {
        run->config.lines[StationConfig::DyflgDnflg] = c.dated ? "1 1" : "1 0";
    }
    fs::create_symlink("/dev/full", faulty.dir.path(c.name));
    const auto files = [](const StationRun& run) {
        return std::vector<std::pair<std::string, std::string>>{{"a.dat", run.day(0, 1100)},
                                                                {"b.dat", run.day(1100, 300)}};
    };
    const RunResult result = faulty.run(files(faulty));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.errors, std::string("skyflag: error 9 (cannot write file) in ") + c.name + "\n");
    ASSERT_EQ(reference.run(files(reference)).status, 0);
    for (const std::string& name : outputs_of(faulty)) {
        expect_complete_lines_of(faulty.dir.read(name), reference.dir.read(name), name);
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, UnwritableOutput,
                         ::testing::Values(WriteFault{"skyflag.asc", false}, WriteFault{"SkyFlag.cnfread", false},
                                           WriteFault{"skyflag.all", false}, WriteFault{"a.qdat", false},
                                           WriteFault{"20160101.qdat", true}, WriteFault{"tmp_date.asc", true}),
                         [](const ::testing::TestParamInfo<WriteFault>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return "n" + name;
                         });

}  // namespace
}  // namespace skyflag
