// Runs over data files: the operator's answers, unreadable records, invalid layouts, missing files, line ends,
// and output failures, each with its console text, exit status and the files it leaves.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/private_mount.h"
#include "support/real_day.h"
#include "support/run_binary.h"
#include "support/station_config.h"

namespace skyflag {
namespace {

using testing::RealDay;
using testing::RunResult;
using testing::ScratchDir;
using testing::StationConfig;

// Counts LF characters, which suits files with LF ends as well as CR LF ends. A last line without
// an end is not counted.
std::size_t line_count(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

// GoogleTest builds a new fixture for each test, so changes to `config` do not carry over to the
// next. A test changes `config.lines` first and then calls run(), which writes the configuration
// as it stands at that moment.
class DataFiles : public ::testing::Test {
protected:
    // The data files lie under data/, while the tests read the outputs from the folder of the run
    // itself.
    DataFiles() { config.lines[StationConfig::Path] = "data/*"; }

    // Writes the configuration, the list of the given data files, and the files themselves.
    RunResult run(const std::vector<std::pair<std::string, std::string>>& files, const std::string& keyboard = "") {
        dir.write("skyflag.cnf", config.text());
        std::string list;
        for (const auto& [name, content] : files) {
            // The list keeps the order of `files`. The tests rely on that order when they count
            // the rows left by the files before a failure.
            list += name + "\n";
            dir.write("data/" + name, content);
        }
        dir.write("skyflag.dir", list);
        return testing::run_skyflag(dir, keyboard);
    }

    // Text of a data file made of `count` records of the day, starting with record `first`.
    std::string day(std::size_t first, std::size_t count) const { return realDay.file(realDay.records(first, count)); }

    RealDay realDay;
    StationConfig config;
    ScratchDir dir;
};

// DataFiles already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class OperatorAnswer : public DataFiles, public ::testing::WithParamInterface<const char*> {};

// The operator ends the run at a date prompt in the third data file.
TEST_P(OperatorAnswer, OtherThanContinueOrSkipEndsTheRun) {
    // The refused record is the middle one of three: the one before it must be written and the one
    // after it must not, which makes 2 lines in c.qdat with the header.
    auto records = realDay.records(600, 3);
    records[1] = RealDay::with(records[1], RealDay::Year, "2101");
    const RunResult result =
        run({{"a.dat", day(0, 2)}, {"b.dat", day(300, 2)}, {"c.dat", realDay.file(records)}}, GetParam());
    EXPECT_EQ(result.status, 1);
    // A file gets its row in skyflag.asc when it is finished, so c.dat, left at the prompt, adds
    // none.
    EXPECT_EQ(line_count(dir.read("skyflag.asc")), 3u) << "the header and the rows of the first two files only";
    EXPECT_EQ(line_count(dir.read("c.qdat")), 2u) << "the record before the prompt reached its file";
    EXPECT_NE(result.console.find("  Problem reading date! date, Dattyp, d1, d2 d3:     21010101           1\n"
                                  "           1           3           4\n"
                                  " continue (c), skip file (s), or end program (e)? \n"),
              std::string::npos);
}

// Besides "e", any of these other answers ends the run, and so do an empty line and no input at
// all, so a closed keyboard cannot leave the run waiting.
INSTANTIATE_TEST_SUITE_P(Answers, OperatorAnswer, ::testing::Values("e\n", "E\n", "x\n", "end\n", "\n", ""));

TEST_F(DataFiles, UnreadableRecordEndsItsFileWithSkipOne) {
    auto records = realDay.records(0, 5);
    // "2x" is no number, so the record cannot be read and the operator is not asked. a.dat ends
    // after its first two records, the two good ones behind the bad one are dropped, and b.dat is
    // read as usual.
    records[2] = RealDay::with(records[2], RealDay::Minute, "2x");
    const RunResult result = run({{"a.dat", realDay.file(records)}, {"b.dat", day(10, 3)}});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(line_count(dir.read("a.qdat")), 1u + 2);
    EXPECT_EQ(line_count(dir.read("b.qdat")), 1u + 3);
    // The file that was cut short still gets its row: the header and one row for each file.
    EXPECT_EQ(line_count(dir.read("skyflag.asc")), 3u);
}

TEST_F(DataFiles, UnreadableRecordIsFatalOtherwiseAndKeepsWhatWasWritten) {
    config.lines[StationConfig::Skip] = "0";
    auto records = realDay.records(10, 5);
    // One above the largest 32-bit value, so the fourth record cannot be read. The three before it
    // must still be in b.qdat and skyflag.all after the fatal end, while skyflag.asc has a row for
    // a.dat alone.
    records[3] = RealDay::with(records[3], RealDay::Hour, "2147483648");
    const RunResult result = run({{"a.dat", day(0, 2)}, {"b.dat", realDay.file(records)}});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.errors, "skyflag: error 5 (whole number out of 32-bit range) in data/b.dat\n");
    EXPECT_EQ(line_count(dir.read("b.qdat")), 1u + 3);
    EXPECT_EQ(line_count(dir.read("skyflag.all")), 1u + 2 + 3);
    EXPECT_EQ(line_count(dir.read("skyflag.asc")), 2u);
}

TEST_F(DataFiles, InvalidDateLayoutPausesAndEnds) {
    config.lines[StationConfig::Dattyp] = "7";
    const RunResult result = run({{"a.dat", day(0, 3)}});
    EXPECT_EQ(result.status, 1);
    // Comparing up to the end of the console also proves that the pause comes without the continue
    // or skip question. If the text were absent, find would return npos and substr would throw,
    // which fails the test.
    EXPECT_EQ(result.console.substr(result.console.find("  Problem")),
              "  Problem reading date! date, Dattyp, d1, d2 d3:            0           7\n"
              "           1           0           0\n"
              "\nPress Enter to Continue.\n");
    EXPECT_EQ(line_count(dir.read("skyflag.asc")), 1u);
}

TEST_F(DataFiles, InvalidTimeLayoutWithARealDateShowsTheDateColumn) {
    // The line set becomes a single real that holds date and time together: 20160101.1200 has the
    // date before the point and 12:00 behind it. With the invalid time layout the time is shown as
    // 0, but the date has been worked out.
    config.lines[StationConfig::Numint] = "0";
    config.lines[StationConfig::Numrel] = "1";
    config.lines[StationConfig::Dattyp] = "2";
    config.lines[StationConfig::DateColumns] = "1";
    config.lines[StationConfig::Timtyp] = "-1";
    config.lines[StationConfig::TimeColumns] = "1";
    const RunResult result = run({{"a.dat", "h1\nh2\n20160101.1200\n"}});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.console.substr(result.console.find("  Problem")),
              "  Problem reading time! date,time,timtyp,t1,t2:     20160101           0\n"
              "          -1           1           0\n"
              " X(D1):    20160101.1200000     \n"
              "\nPress Enter to Continue.\n");
}

// The day fraction shown is the record's own, read with its date: 0.49 is 49:00, past the next day.
TEST_F(DataFiles, TimeOutOfRangeWithARealDateShowsItsDayFraction) {
    config.lines[StationConfig::Numint] = "0";
    config.lines[StationConfig::Numrel] = "1";
    config.lines[StationConfig::Dattyp] = "2";
    config.lines[StationConfig::DateColumns] = "1";
    config.lines[StationConfig::Timtyp] = "3";
    config.lines[StationConfig::TimeColumns] = "1";
    // 49:00 less one day is 25:00 on 20160102, still past midnight, hence the 2500 and the
    // question. Doubles near 20160101 are about 3.7e-9 apart, so the fraction taken from the
    // number comes out as 0.489999998360872 and not 0.49.
    const RunResult result = run({{"a.dat", "h1\nh2\n20160101.1200\n20160101.49\n20160101.1300\n"}}, "c\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.console.substr(result.console.find("  Problem")),
              "  Problem reading time! date,time,timtyp,t1,t2:     20160102        2500\n"
              "           3           1           0\n"
              " X(D1),ncdxtim:    20160101.4900000        0.489999998360872     \n"
              " continue (c), skip file (s), or end program (e)? \n");
    // The answer "c" drops only the refused record; the ones before and after it are written.
    EXPECT_EQ(line_count(dir.read("skyflag.all")), 1u + 2);
}

TEST_F(DataFiles, HourMinuteSecondTimesShowTheirPartsInTheDiagnostic) {
    config.lines[StationConfig::Timtyp] = "4";
    config.lines[StationConfig::TimeColumns] = "5";
    auto records = realDay.records(0, 2);
    // Minute 60 carries into the hour, which gives 49:00, and taking off one day leaves 25:00 on
    // 20160102.
    records[0] = RealDay::with(records[0], RealDay::Hour, "486000");  // 48:60:00, once past the next day
    const RunResult result = run({{"a.dat", realDay.file(records)}}, "c\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.console.find("  Problem reading time! date,time,timtyp,t1,t2:     20160102        2500\n"
                                  "           4           5           0\n"
                                  " in time:       486000\n"
                                  " hr,minit:           25           0\n"
                                  " continue (c), skip file (s), or end program (e)? \n"),
              std::string::npos)
        << result.console;
}

TEST_F(DataFiles, MissingOrUnreadableDataFilesAreFatal) {
    std::filesystem::create_directories(dir.path("data/folder.dat"));
    for (const char* name : {"missing.dat", "folder.dat"}) {
        // The files are written by hand because run() creates every file it lists, and here one
        // name has to stay missing and the other a folder.
        dir.write("skyflag.cnf", config.text());
        dir.write("data/a.dat", day(0, 2));
        dir.write("skyflag.dir", std::string("a.dat\n") + name + "\n");
        const RunResult result = testing::run_skyflag(dir);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.errors, std::string("skyflag: error 1 (cannot open file) in data/") + name + "\n");
        // Both rounds share one folder, so the same count in the second also shows that
        // skyflag.asc is started afresh.
        EXPECT_EQ(line_count(dir.read("skyflag.asc")), 2u) << "the file before it is complete";
    }
}

TEST_F(DataFiles, EndOfFileAmongTheHeaderLinesIsFatal) {
    // One header line more than the file has. Unlike an unreadable record, this ends the run even
    // with the skip setting at its default.
    config.lines[StationConfig::Nh] = "3";
    const RunResult result = run({{"a.dat", "only\ntwo lines\n"}});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.errors, "skyflag: error 8 (unexpected end of file) in data/a.dat\n");
}

TEST_F(DataFiles, EveryLineEndGivesTheSameOutput) {
    const auto records = realDay.records(1150, 4);
    const std::string lf = realDay.file(records, "\n");
    ASSERT_EQ(run({{"a.dat", lf}}).status, 0);
    const std::string expected = dir.read("a.qdat");
    // The header and four records, so that the comparisons below cannot pass on an empty output.
    EXPECT_EQ(line_count(expected), 5u);
    // CR LF, CR alone, and LF with the last one missing. The file list written in the loop has no
    // line end either, and its only entry must still be read.
    for (const std::string& variant :
         {realDay.file(records, "\r\n"), realDay.file(records, "\r"), lf.substr(0, lf.size() - 1)}) {
        ScratchDir other;
        other.write("skyflag.cnf", config.text());
        other.write("skyflag.dir", "a.dat");
        other.write("data/a.dat", variant);
        ASSERT_EQ(testing::run_skyflag(other).status, 0);
        EXPECT_EQ(other.read("a.qdat"), expected);
    }
}

TEST_F(DataFiles, AnOutputNamedLikeItsDataFileNeverReplacesIt) {
    // An empty data directory puts the data file in the folder the outputs go to. The name
    // matters: a.dat gives a.qdat, but the output name for x.qqqq is x.qqqq again.
    config.lines[StationConfig::Path] = "*";
    const std::string data = day(0, 3);
    dir.write("x.qqqq", data);
    dir.write("skyflag.cnf", config.text());
    dir.write("skyflag.dir", "x.qqqq\n");
    const RunResult result = testing::run_skyflag(dir);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.errors, "skyflag: error 10 (output would replace the data file being read) in x.qqqq\n");
    EXPECT_EQ(dir.read("x.qqqq"), data);
}

TEST_F(DataFiles, AnOutputThatCannotBeWrittenIsFatal) {
    // Has to be in place before the run opens a.qdat. Where it cannot be set up the test is
    // skipped, not failed.
    const auto fullDevice = testing::PrivateMount::full_device_over(dir.path("a.qdat"));
    if (!fullDevice) GTEST_SKIP() << "no always-full device to write to: " << testing::PrivateMount::why_not();
    const RunResult result = run({{"a.dat", day(0, 3)}});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.errors, "skyflag: error 9 (cannot write file) in a.qdat\n");
    // The failure comes before a.dat is finished, so skyflag.asc has its header and no row.
    EXPECT_EQ(line_count(dir.read("skyflag.asc")), 1u);
}

}  // namespace
}  // namespace skyflag
