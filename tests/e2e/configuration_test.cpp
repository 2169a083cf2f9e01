// Reading skyflag.cnf: the echo log line by line, the console lines of the data directory, the checks with their
// boxed messages and the fatal errors of a file cut short or holding an unreadable value.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "support/run_binary.h"
#include "support/station_config.h"

namespace skyflag {
namespace {

using testing::RunResult;
using testing::ScratchDir;
using testing::StationConfig;

// Splits a whole file at each CR LF and returns the pieces without it: "a\r\nb\r\n" gives "a" and
// "b", and an empty text gives no records. A lone LF does not split, so it stays inside its
// record.
std::vector<std::string> records(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    // `start` has moved past the last CR LF found. Text left over behind it is not added to
    // `lines`, but it makes `start` smaller than the size and so fails here.
    EXPECT_EQ(start, text.size()) << "every record of a file ends with CR LF";
    return lines;
}

// The file list is written empty, so the run has no data file to read and what it prints and logs
// comes from the configuration alone. `dir` belongs to the caller, who reads the output files from
// it after the run.
RunResult run_with(const std::string& configuration, ScratchDir& dir) {
    dir.write("skyflag.cnf", configuration);
    dir.write("skyflag.dir", "");
    return testing::run_skyflag(dir);
}

TEST(Configuration, EchoLogShowsWhatWasUnderstood) {
    StationConfig config;
    // The path ends at the asterisk, which leaves two blanks behind the last backslash. The
    // console text expected below shows them dropped one at a time: a "<<" line with two blanks,
    // one with a single blank, then the final path.
    config.lines[StationConfig::Path] = "C:\\data\\  * data directory";
    // A slash gives no value, so the entry is echoed with the value it has without input: 0 here,
    // and -998 for bdat further down.
    config.lines[StationConfig::Nh] = "/";
    config.lines[StationConfig::Dattyp] = "4";
    config.lines[StationConfig::DateColumns] = "1 2";
    // Words behind the value are ignored. Under this layout the log names t1 alone, although the
    // next entry gives two columns.
    config.lines[StationConfig::Timtyp] = "0   layout hhmm";
    config.lines[StationConfig::TimeColumns] = "5 6";
    config.lines[StationConfig::Bdat] = "/";
    // One entry may run over two lines: reading goes on to the next line until both limits are
    // there, and log[35] shows 0.9 and 1.1 in one row.
    config.lines[StationConfig::Row1] = "0.9\n1.1";
    config.lines[StationConfig::Enum] = "4";
    // The default extra-column lines are cut off and three new ones added while enum asks for
    // four, so the file ends one line short. That is accepted, and the log then has three column
    // lines.
    config.lines.resize(StationConfig::FirstExtraColumn);
    config.lines.insert(config.lines.end(), {"7 GSWraw", "12   Temp2m", "15 AVeryLongName"});
    ScratchDir dir;
    const RunResult run = run_with(config.text(), dir);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.console, "C:\\data\\  <<\nC:\\data\\ <<\n  path= <C:\\data\\>\n");
    const auto log = records(dir.read("SkyFlag.cnfread"));
    // The 63 entries before the extra columns give 66 lines, because three of them are echoed on
    // two lines; each extra column adds one. This has to be an ASSERT, as the indexes below would
    // run past the end of a shorter log.
    ASSERT_EQ(log.size(), 66u + 3);
    EXPECT_EQ(log[0], "  path= <C:\\data\\>");
    // Reals in this form carry 15 significant digits, so the number of decimals changes with the
    // size: 13 for 37.7, 12 for -998 and 15 for 0.9. The blanks at the end are part of the record.
    EXPECT_EQ(log[1], "  slat=     37.7000000000000     ");
    EXPECT_EQ(log[3], "  nh=            0");
    EXPECT_EQ(log[7], "  d1,d2=            1           2");
    EXPECT_EQ(log[9], "  t1=            5");
    EXPECT_EQ(log[31], "  bdat=    -998.000000000000     ");
    EXPECT_EQ(log[33], "  qflg=            1");
    EXPECT_EQ(log[34], "  trflg=            1");
    EXPECT_EQ(log[35], "  i,cf(i),cf2(i)=            1   0.900000000000000         1.10000000000000     ");
    EXPECT_EQ(log[36], "  i,cf(i),cf2(i)=            2   0.750000000000000        0.950000000000000     ");
    EXPECT_EQ(log[52], "  i,cf(i)=           18   -1.50000000000000     ");
    EXPECT_EQ(log[59], "  irl1,irc1m,irc1d=    1    0.030000    0.040000");
    EXPECT_EQ(log[60], "Dif ir loss full corr moist:     0.000000    0.030000");
    EXPECT_EQ(log[64], "GSW ir loss full corr dry:     0.000000    0.040000");
    EXPECT_EQ(log[65], "  enum=            4");
    EXPECT_EQ(log[66], "  i,e(i),hdr(i)=            1           7 GSWraw  ");
    EXPECT_EQ(log[67], "  i,e(i),hdr(i)=            2          12 Temp2m  ");
    // A name has room for 8 characters: the two shorter ones above are filled up with blanks, and
    // AVeryLongName is cut to AVeryLon.
    EXPECT_EQ(log[68], "  i,e(i),hdr(i)=            3          15 AVeryLon");
}

TEST(Configuration, LongDataDirectoryBreaksItsEchoLine) {
    // The lengths lie around the limit of an 80-character line. The opening text takes 9, so a
    // path of 70 fits with its closing bracket (9 + 70 + 1 = 80). One of 71 fills the line and
    // pushes only the bracket down. One of 72 would make 81, so the path itself moves to a new
    // line and the bracket follows it. At 199 the path alone is longer than a line, and the
    // bracket needs a third.
    for (std::size_t length : {70u, 71u, 72u, 199u}) {
        StationConfig config;
        config.lines[StationConfig::Path] = std::string(length, 'p') + "*";
        ScratchDir dir;
        run_with(config.text(), dir);
        const auto log = records(dir.read("SkyFlag.cnfread"));
        const std::string path(length, 'p');
        if (length <= 70) {
            EXPECT_EQ(log[0], "  path= <" + path + ">");
        } else if (length == 71) {
            EXPECT_EQ(log[0], "  path= <" + path);
            EXPECT_EQ(log[1], ">");
        } else if (length == 72) {
            EXPECT_EQ(log[0], "  path= <");
            EXPECT_EQ(log[1], path + ">");
        } else {  // the first item of a line is never moved, however long
            EXPECT_EQ(log[0], "  path= <");
            EXPECT_EQ(log[1], path);
            EXPECT_EQ(log[2], ">");
        }
    }
}

// One setting that a check refuses. `console` leaves out the data directory line and the closing
// prompt, which the test adds because they are the same in every case.
struct CheckCase {
    const char* name;
    // Index into StationConfig::lines, counted from 0: numint, entry 5 of the file, has index 4.
    int line;
    const char* value;
    const char* console;   // the console text after the data directory lines
    std::size_t logLines;  // lines of the echo log at the end of the run
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of CheckCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class ConfigurationCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ConfigurationCheck, EndsTheRunWithItsMessageAndAPause) {
    const CheckCase& c = GetParam();
    StationConfig config;
    // With no blank before the asterisk there are no "<<" lines, and the console starts with the
    // path line.
    config.lines[StationConfig::Path] = "data/*";
    config.lines[c.line] = c.value;
    ScratchDir dir;
    const RunResult run = run_with(config.text(), dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console, std::string("  path= <data/>\n") + c.console + "\nPress Enter to Continue.\n");
    EXPECT_EQ(records(dir.read("SkyFlag.cnfread")).size(), c.logLines);
    // When a check ends the run, skyflag.asc already holds its header line, while skyflag.all has
    // not been created.
    EXPECT_EQ(records(dir.read("skyflag.asc")).size(), 1u);
    EXPECT_FALSE(dir.exists("skyflag.all"));
}

const std::string kBang50(50, '!');

INSTANTIATE_TEST_SUITE_P(
    Checks, ConfigurationCheck,
    ::testing::Values(
        CheckCase{"numint", StationConfig::Numint, "101",
                  "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n"
                  "!  Number of integers in line set > max of 100   !\n"
                  "!    Config setting =         101  !\n"
                  "!           Exiting Program...                   !\n"
                  "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n",
                  5},
        CheckCase{"numrel", StationConfig::Numrel, "2147483647",
                  "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n"
                  "!    Number of reals in line set > max of 100    !\n"
                  "!    Config setting =  2147483647  !\n"
                  "!           Exiting Program...                   !\n"
                  "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n",
                  6},
        CheckCase{"limitRows", StationConfig::Row1, "1.2 1.0",
                  "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n"
                  "   WARNING: Lim1 > Lim2           1    1.20000000000000     \n"
                  "    1.00000000000000     \n"
                  "   Terminating this run.....\n"
                  "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n",
                  56},
        CheckCase{"lowerLimitRow", StationConfig::Row1 + 4, "60 70",
                  "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n"
                  "   WARNING: Lim1 < Lim2           5    60.0000000000000     \n"
                  "    70.0000000000000     \n"
                  "   Terminating this run.....\n"
                  "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n",
                  56},
        CheckCase{"minprs", StationConfig::MinprsDprs, "299.9 770",
                  "%%%%%%%%%%%%%%%%%   ERROR   %%%%%%%%%%%%%%%%%%%%\n"
                  "  minprs < 500   or  default prs < 700:\n"
                  "  minprs=    299.900000000000     \n"
                  "  dprs=    770.000000000000     \n",
                  59},
        CheckCase{"dprs", StationConfig::MinprsDprs, "300 499",
                  "%%%%%%%%%%%%%%%%%   ERROR   %%%%%%%%%%%%%%%%%%%%\n"
                  "  minprs < 500   or  default prs < 700:\n"
                  "  minprs=    300.000000000000     \n"
                  "  dprs=    499.000000000000     \n",
                  59},
        CheckCase{"enum", StationConfig::Enum, "61",
                  "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n"
                  "!  Number of extra columns > max of 60           !\n"
                  "!    Config setting =          61  !\n"
                  "!           Exiting Program...                   !\n"
                  "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n",
                  66},
        CheckCase{"dateColumn", StationConfig::DateColumns, "1 0 4",
                  "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n"
                  "!  Date column outside the line set (1 to 100)   !\n"
                  "!    Config setting =           0  !\n"
                  "!           Exiting Program...                   !\n"
                  "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n",
                  10},
        CheckCase{"timeColumn", StationConfig::TimeColumns, "5 101",
                  "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n"
                  "!  Time column outside the line set (1 to 100)   !\n"
                  "!    Config setting =         101  !\n"
                  "!           Exiting Program...                   !\n"
                  "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n",
                  10}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

TEST(Configuration, EveryBrokenLimitRowIsReportedAndTheBoundsPass) {
    StationConfig config;
    config.lines[StationConfig::Path] = "*";
    config.lines[StationConfig::Row1] = "1.2 1.0";
    // Row 12 breaks the same rule as row 1. The run has to report both before it ends and must not
    // stop at the first.
    config.lines[StationConfig::Row1 + 11] = "25 20";
    config.lines[StationConfig::Row17] = "15 10";           // row 17 has no order
    config.lines[StationConfig::Row1 + 4] = "60 60";        // equal values pass
    config.lines[StationConfig::MinprsDprs] = "300 500";    // the pressure bounds themselves pass
    config.lines[StationConfig::Numint] = "100";
    ScratchDir dir;
    const RunResult run = run_with(config.text(), dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.console.find("   WARNING: Lim1 > Lim2           1"), std::string::npos);
    EXPECT_NE(run.console.find("   WARNING: Lim1 > Lim2          12"), std::string::npos);
    // The search starts at the number of row 12, so a warning for a later row, such as row 17 with
    // its 15 and 10, would be found.
    EXPECT_EQ(run.console.find("WARNING", run.console.find("          12")), std::string::npos);
    EXPECT_EQ(records(dir.read("SkyFlag.cnfread")).size(), 56u);

    // The run above ends at 56 log lines, before the pressure check, which comes at 59. Only this
    // second run, with rows 1 and 12 put in order, gets that far and shows that 300 and 500 pass,
    // together with the equal pair in row 5 and the falling row 17.
    config.lines[StationConfig::Row1] = "1.2 1.5";
    config.lines[StationConfig::Row1 + 11] = "25 35";
    ScratchDir passing;
    EXPECT_EQ(run_with(config.text(), passing).status, 0);
}

// A configuration cut after any entry before the extra-column lines ends the run with the fatal error; the echo
// log holds every entry read before it.
TEST(Configuration, CutShortAtEveryEntryIsFatal) {
    const StationConfig config;
    std::size_t echoLines = 0;
    // Each default entry takes one line, so a file of `kept` lines lacks entry `kept` + 1. The
    // first round, with `kept` at 0, reads an empty file.
    for (std::size_t kept = 0; kept < StationConfig::FirstExtraColumn; ++kept) {
        ScratchDir dir;
        const RunResult run = run_with(config.first_lines(kept), dir);
        EXPECT_EQ(run.status, 2) << kept;
        const std::string place = ", after line " + std::to_string(kept) + " (entry " + std::to_string(kept + 1) + ", ";
        // The entry's name stands between the two parts compared here and is left out, since it
        // differs from round to round.
        EXPECT_TRUE(run.errors.starts_with("skyflag: error 8 (unexpected end of file) in skyflag.cnf" + place)) << run.errors;
        EXPECT_TRUE(run.errors.ends_with("); the echo log SkyFlag.cnfread shows the entries read before it\n"))
            << run.errors;
        // Compared before the count is raised: the entry at index `kept` is missing in this round
        // and is echoed from the next one on.
        EXPECT_EQ(records(dir.read("SkyFlag.cnfread")).size(), echoLines) << kept;
        const bool twoEchoLines = kept == StationConfig::QflgTrflg || kept == StationConfig::DifCoefficients ||
                                  kept == StationConfig::GswCoefficients;
        echoLines += twoEchoLines ? 2 : 1;
    }
    ScratchDir missingExtraLine;
    EXPECT_EQ(run_with(config.first_lines(StationConfig::FirstExtraColumn + 1), missingExtraLine).status, 0)
        << "the end of the file among the extra-column lines is no error";
}

// Lines of the echo log written for the entries before configuration line `line`: one per entry, two for the
// flag-filter entry and for each of the two full-correction entries.
std::size_t echo_lines_before(int line) {
    // Each comparison adds 1 when its entry lies before `line`. It is strict because the entry at
    // `line` itself could not be read and is not echoed. For the first extra column all three
    // count: 63 + 3 = 66.
    return line + (line > StationConfig::QflgTrflg) + (line > StationConfig::DifCoefficients) +
           (line > StationConfig::GswCoefficients);
}

struct BadValue {
    int line;
    // A std::string and not a C string, since one case holds a NUL byte that has to reach the
    // file.
    std::string value;
    const char* error;
    const char* entry;  // as the message names it
};

TEST(Configuration, UnreadableValuesAreFatal) {
    // Many cases lie just outside what is accepted. NaN and inf are refused although strtod would
    // take them, 2147483648 is one above the largest 32-bit value, 1e999 is beyond a double, and
    // the bdat value has 31 digits. In "0*1" the part before the asterisk is a repeat count.
    // Extra-column lines are stricter: the number has to start the line and a blank has to part it
    // from the title, so " 7 GSWraw" and "7GSWraw" both fail.
    const BadValue cases[] = {
        {StationConfig::Nh, "12a", "error 3 (unreadable number)", "entry 4, nh"},
        {StationConfig::Slat, "NaN", "error 3 (unreadable number)", "entry 2, slat"},
        {StationConfig::Slat, "inf", "error 3 (unreadable number)", "entry 2, slat"},
        {StationConfig::Slat, std::string("4\0", 2), "error 3 (unreadable number)", "entry 2, slat"},
        {StationConfig::Numint, "2147483648", "error 5 (whole number out of 32-bit range)", "entry 5, numint"},
        {StationConfig::Xlong, "1e999", "error 6 (real number out of range)", "entry 3, xlong"},
        {StationConfig::Bdat, "1234567890123456789012345678901", "error 4 (number of more than 30 digits)", "entry 32, bdat"},
        {StationConfig::DateColumns, "0*1", "error 7 (repeat count of 0)", "entry 8, d1 d2 d3"},
        {StationConfig::FirstExtraColumn, " 7 GSWraw", "error 3 (unreadable number)", "entry 64, extra column 1"},
        {StationConfig::FirstExtraColumn, "7GSWraw", "error 3 (unreadable number)", "entry 64, extra column 1"},
        {StationConfig::FirstExtraColumn, "123456789012", "error 5 (whole number out of 32-bit range)", "entry 64, extra column 1"},
    };
    for (const BadValue& c : cases) {
        StationConfig config;
        config.lines[c.line] = c.value;
        ScratchDir dir;
        const RunResult run = run_with(config.text(), dir);
        EXPECT_EQ(run.status, 2) << c.value;
        // Line and entry number agree here, as the entries before the bad one take a line each.
        // The text says "line" because reading stopped inside it; a file that ends early gives
        // "after line".
        EXPECT_EQ(run.errors, std::string("skyflag: ") + c.error + " in skyflag.cnf, line " + std::to_string(c.line + 1) +
                                  " (" + c.entry + "); the echo log SkyFlag.cnfread shows the entries read before it\n")
            << c.value;
        EXPECT_EQ(records(dir.read("SkyFlag.cnfread")).size(), echo_lines_before(c.line)) << c.value;
    }
}

TEST(Configuration, ExtraColumnLinesWithoutATitleGiveABlankName) {
    StationConfig config;
    config.lines[StationConfig::Enum] = "3";
    config.lines.resize(StationConfig::FirstExtraColumn);
    // An empty line counts as column 0, and a number alone keeps its value. Of the title set far
    // to the right in the last line, only the first letter comes through.
    config.lines.insert(config.lines.end(), {"", "7", "9          late"});
    ScratchDir dir;
    ASSERT_EQ(run_with(config.text(), dir).status, 0);
    const auto log = records(dir.read("SkyFlag.cnfread"));
    EXPECT_EQ(log[66], "  i,e(i),hdr(i)=            1           0         ");
    EXPECT_EQ(log[67], "  i,e(i),hdr(i)=            2           7         ");
    EXPECT_EQ(log[68], "  i,e(i),hdr(i)=            3           9 l       ");
}

}  // namespace
}  // namespace skyflag
