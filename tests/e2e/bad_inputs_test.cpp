// Bad inputs from loggers, hand edits and transfers: unreadable values, over-long numbers, NaN and Inf words,
// NUL bytes and binary garbage in the file list and in data files, megabyte lines, unreadable files, dates and
// times at and past their bounds, and a keyboard that is closed at a prompt. Each ends with a clear message, the
// right exit status and the files it should leave.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <sstream>

#include "support/station_run.h"

namespace skyflag {
namespace {

using testing::RealDay;
using testing::RunResult;
using testing::StationConfig;
using testing::StationRun;

// The longest line a run reads (1 MiB); one byte more is a fatal error (error 11).
constexpr std::size_t kLongestLine = std::size_t{1} << 20;
const std::string kMegabyte(kLongestLine, 'x');

// `start` filled up with `fill` to the longest line a run reads.
std::string longest_line(const std::string& start, char fill = 'x') {
    return start + std::string(kLongestLine - start.size(), fill);
}

// Real columns of a record of the real day, counted among all its items (the six whole numbers come first).
constexpr auto kGlobalShortwave = static_cast<RealDay::Column>(6 + 2);

// ---- Unreadable records in a data file, with skip 1 (the file ends there) and any other skip (fatal) ----

struct RecordFault {
    const char* name;
    RealDay::Column column;
    std::string value;  // replaces the column; an empty value replaces the whole record by `record`
    std::string record;
    const char* error;  // the fatal message without its file
};

void PrintTo(const RecordFault& c, std::ostream* os) { *os << c.name; }

const RecordFault kRecordFaults[] = {
    {"letterAfterNumber", kGlobalShortwave, "1.5x", "", "error 3 (unreadable number)"},
    {"nanWord", kGlobalShortwave, "NaN", "", "error 3 (unreadable number)"},
    {"negativeInfinity", kGlobalShortwave, "-Inf", "", "error 3 (unreadable number)"},
    {"infinityWord", RealDay::Minute, "infinity", "", "error 3 (unreadable number)"},
    {"nulInNumber", kGlobalShortwave, std::string("5\0", 2), "", "error 3 (unreadable number)"},
    {"nulAlone", RealDay::Hour, std::string(1, '\0'), "", "error 3 (unreadable number)"},
    {"binaryGarbage", RealDay::Year, "", "\x01\x02\xff\xfe\x7f garbage \x80", "error 3 (unreadable number)"},
    {"realOf31Digits", kGlobalShortwave, "1234567890123456789012345678.901", "",
     "error 4 (number of more than 30 digits)"},
    {"integerOf31Digits", RealDay::Year, "0000000000000000000000000002016", "",
     "error 4 (number of more than 30 digits)"},
    {"megabyteOfDigits", RealDay::Minute, std::string(kLongestLine - 4096, '7'), "",  // the line within 1 MiB
     "error 4 (number of more than 30 digits)"},
    {"integerAboveRange", RealDay::Year, "2147483648", "", "error 5 (whole number out of 32-bit range)"},
    {"integerBelowRange", RealDay::Day, "-2147483649", "", "error 5 (whole number out of 32-bit range)"},
    {"integerByExponent", RealDay::Hour, "1e10", "", "error 5 (whole number out of 32-bit range)"},
    {"realAboveRange", kGlobalShortwave, "1e309", "", "error 6 (real number out of range)"},
    {"repeatCountZero", kGlobalShortwave, "0*5", "", "error 7 (repeat count of 0)"},
};

class UnreadableRecord : public ::testing::TestWithParam<RecordFault> {
protected:
    // a.dat holds four records, the third one broken; b.dat holds three sound ones.
    RunResult run_with_skip(const char* skip) {
        const RecordFault& c = GetParam();
        station.config.lines[StationConfig::Skip] = skip;
        auto records = station.realDay.records(700, 4);
        records[2] = c.value.empty() ? c.record : RealDay::with(records[2], c.column, c.value);
        return station.run({{"a.dat", station.realDay.file(records)}, {"b.dat", station.day(800, 3)}});
    }
    StationRun station;
};

TEST_P(UnreadableRecord, EndsItsFileQuietlyWithSkipOne) {
    const RunResult result = run_with_skip("1");
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(station.lines_of("a.qdat"), 1u + 2) << "the records before the broken one";
    EXPECT_EQ(station.lines_of("b.qdat"), 1u + 3) << "the next file is processed";
    EXPECT_EQ(station.lines_of("skyflag.asc"), 1u + 2);
}

TEST_P(UnreadableRecord, IsFatalWithAnyOtherSkip) {
    for (const char* skip : {"0", "2"}) {
        const RunResult result = run_with_skip(skip);
        EXPECT_EQ(result.status, 2) << "skip " << skip;
        EXPECT_EQ(result.errors, std::string("skyflag: ") + GetParam().error + " in data/a.dat\n") << "skip " << skip;
        EXPECT_EQ(station.lines_of("a.qdat"), 1u + 2) << "the records before the broken one reached their file";
        EXPECT_EQ(station.lines_of("skyflag.asc"), 1u) << "no row for the file in progress";
        EXPECT_FALSE(station.dir.exists("b.qdat"));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, UnreadableRecord, ::testing::ValuesIn(kRecordFaults),
                         [](const ::testing::TestParamInfo<RecordFault>& info) { return info.param.name; });

// Values at the edge of what can be read are no fault: 30 digits, a fraction or exponent in a whole-number
// column, the ends of the 32-bit range, a real too small for 8 bytes (zero), and a megabyte of blanks and text
// after the values of a record.
TEST(EdgeValues, AreReadAndGiveTheSameRecordLines) {
    StationRun plain;
    const auto records = plain.realDay.records(720, 2);
    ASSERT_EQ(plain.run({{"a.dat", plain.realDay.file(records)}}).status, 0);

    auto edited = records;
    edited[0] = RealDay::with(edited[0], RealDay::Year, "000000000000000000000000002016");
    edited[0] = RealDay::with(edited[0], RealDay::Minute, "-0.9");
    edited[1] = longest_line(RealDay::with(edited[1], RealDay::Hour, "12.999") + std::string(kLongestLine / 2, ' '));
    StationRun same;
    ASSERT_EQ(same.run({{"a.dat", same.realDay.file(edited)}}).status, 0);
    EXPECT_EQ(same.dir.read("a.qdat"), plain.dir.read("a.qdat"));
    EXPECT_EQ(same.dir.read("skyflag.all"), plain.dir.read("skyflag.all"));

    StationRun limits;
    limits.config.lines[StationConfig::Numint] = "7";  // a seventh whole number in the records, used by nothing
    auto extended = records;
    extended[0] = "2147483647 " + extended[0];
    extended[1] = "-2147483648 " + extended[1];
    for (int i = StationConfig::DateColumns; i <= StationConfig::TimeColumns; i += 2) {
        std::istringstream columns(limits.config.lines[i]);
        std::string shifted;
        for (int column; columns >> column;) shifted += std::to_string(column + 1) + " ";
        limits.config.lines[i] = shifted;
    }
    ASSERT_EQ(limits.run({{"a.dat", limits.realDay.file(extended)}}).status, 0);
    EXPECT_EQ(limits.dir.read("a.qdat"), plain.dir.read("a.qdat"));
}

// ---- The file list: every line is an entry, cut after 80 characters ----

struct ListFault {
    const char* name;
    std::string list;
    std::string error;  // the fatal message, or empty when the run ends normally
};

void PrintTo(const ListFault& c, std::ostream* os) { *os << c.name; }

class FileListEntry : public ::testing::TestWithParam<ListFault> {};

TEST_P(FileListEntry, EndsAsExpected) {
    const ListFault& c = GetParam();
    StationRun station;
    station.dir.write("data/a.dat", station.day(0, 3));
    const RunResult result = station.run_with_list("a.dat\n" + c.list);
    EXPECT_EQ(result.errors, c.error);
    EXPECT_EQ(result.status, c.error.empty() ? 0 : 2);
    EXPECT_GE(station.lines_of("skyflag.asc"), 2u) << "the file before it is complete";
}

INSTANTIATE_TEST_SUITE_P(
    Entries, FileListEntry,
    ::testing::Values(
        // A NUL cannot stand in a file name: the entry names no file (it is not cut at the NUL).
        ListFault{"nulAfterName", std::string("a.dat\0junk\n", 11),
                  "skyflag: error 1 (cannot open file) in data/a.dat\\0junk\n"},
        ListFault{"nulAlone", std::string("\0\n", 2), "skyflag: error 1 (cannot open file) in data/\\0\n"},
        ListFault{"binaryGarbage", "\x01\xff\xfe\x7f\n", "skyflag: error 1 (cannot open file) in data/\x01\xff\xfe\x7f\n"},
        // The entry's own leading blanks follow the data directory and are part of the name.
        ListFault{"leadingBlanks", "   a.dat   \n", "skyflag: error 1 (cannot open file) in data/   a.dat\n"},
        ListFault{"megabyteLine", kMegabyte + "\n",
                  "skyflag: error 1 (cannot open file) in data/" + std::string(80, 'x') + "\n"},
        ListFault{"megabyteAfterColumn80", longest_line("a.dat" + std::string(75, ' ')) + "\n", ""},
        ListFault{"lineLongerThanAMegabyte", longest_line("a.dat") + "x\n",
                  "skyflag: error 11 (line longer than 1 MiB) in skyflag.dir, line 2\n"},
        ListFault{"trailingBlanksAndNoLineEnd", "a.dat          ", ""}),
    [](const ::testing::TestParamInfo<ListFault>& info) { return info.param.name; });

// With an empty data directory the blanks around an entry are not part of the name; the output name is made
// from the entry, blanks removed, and the console shows the full 80-character entry.
TEST(FileList, BlanksAroundAnEntryWithoutDataDirectory) {
    StationRun station;
    station.config.lines[StationConfig::Path] = "*";
    station.dir.write("a.dat", station.day(0, 3));
    const RunResult result = station.run_with_list("   a.dat   \n");
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.console, "  path= <>\n   Opened Infile: \n   a.dat" + std::string(72, ' ') + "\n");
    EXPECT_EQ(station.lines_of("a.qdat"), 1u + 3);
}

// ---- Megabyte lines in the configuration ----

TEST(Configuration, MegabyteLinesAreReadUpToWhatCounts) {
    StationRun plain;
    ASSERT_EQ(plain.run({}).status, 0);
    StationRun longLines;
    longLines.config.lines[StationConfig::Path] = longest_line("data/*");
    longLines.config.lines[StationConfig::Slat] = longest_line("37.70 ");
    longLines.config.lines[StationConfig::Row1] = "1.2 " + std::string(kLongestLine - 7, ' ') + "1.5";
    longLines.config.lines[StationConfig::FirstExtraColumn] = longest_line("2 SZAfile   ");
    const RunResult result = longLines.run({});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.console, "  path= <data/>\n");
    EXPECT_EQ(longLines.dir.read("SkyFlag.cnfread"), plain.dir.read("SkyFlag.cnfread"));

    StationRun longPath;
    longPath.config.lines[StationConfig::Path] = std::string(kLongestLine - 1, 'x') + "*";
    const RunResult cut = longPath.run({});
    EXPECT_EQ(cut.console, "  path= <>\n") << "the line is cut after 200 characters, before its \"*\"";
}

// A negative number of extra columns means none: the output headers and records carry no extra column.
TEST(Configuration, NegativeExtraColumnCountMeansNone) {
    StationRun none;
    none.config.lines[StationConfig::Enum] = "0";
    ASSERT_EQ(none.run({{"a.dat", none.day(600, 2)}}).status, 0);
    for (const char* count : {"-1", "-2", "-2147483648"}) {
        StationRun negative;
        negative.config.lines[StationConfig::Enum] = count;
        negative.config.lines[StationConfig::DyflgDnflg] = "2 0";
        const RunResult result = negative.run({{"a.dat", negative.day(600, 2)}});
        EXPECT_EQ(result.status, 0) << count << result.errors;
        EXPECT_EQ(negative.dir.read("skyflag.all"), none.dir.read("skyflag.all")) << count;
    }
}

// ---- Lines longer than 1 MiB (a file without line ends, say): fatal, with the file and the line ----

TEST(LongestLine, OneByteMoreIsFatalInEveryFile) {
    struct Case {
        const char* file;
        std::string error;
    };
    const Case cases[] = {
        {"skyflag.cnf", "skyflag: error 11 (line longer than 1 MiB) in skyflag.cnf, line 2\n"},
        {"data/b.dat", "skyflag: error 11 (line longer than 1 MiB) in data/b.dat, line 4\n"},
    };
    for (const Case& c : cases) {
        StationRun station;
        station.dir.write("data/a.dat", station.day(0, 2));
        std::string b = station.day(2, 2);  // records after those of a.dat
        b.insert(b.rfind('\n', b.size() - 2) + 1, longest_line("") + "x");  // before the last record
        station.dir.write("data/b.dat", b);
        if (std::string(c.file) == "skyflag.cnf") station.config.lines[StationConfig::Slat] = longest_line("37.70 ") + "x";
        const RunResult result = station.run_with_list("a.dat\nb.dat\n");
        EXPECT_EQ(result.status, 2) << c.file;
        EXPECT_EQ(result.errors, c.error);
        const bool dataFile = std::string(c.file) != "skyflag.cnf";
        EXPECT_EQ(station.lines_of("skyflag.asc"), dataFile ? 2u : 1u) << "the files before it are whole";
        if (dataFile) EXPECT_EQ(station.lines_of("b.qdat"), 1u + 1) << "the records before the line are written";
    }
}

// ---- A data file that cannot be read ----

TEST(DataFile, WithoutReadPermissionIsFatal) {
    StationRun station;
    station.dir.write("data/b.dat", station.day(0, 2));
    chmod(station.dir.path("data/b.dat").c_str(), 0);
    if (std::FILE* probe = std::fopen(station.dir.path("data/b.dat").c_str(), "rb")) {
        std::fclose(probe);
        GTEST_SKIP() << "file permissions do not bind for this user (root), so an unreadable file cannot be made";
    }
    station.dir.write("data/a.dat", station.day(0, 2));
    const RunResult result = station.run_with_list("a.dat\nb.dat\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.errors, "skyflag: error 1 (cannot open file) in data/b.dat\n");
    EXPECT_EQ(station.lines_of("skyflag.asc"), 2u);
}

// ---- Dates and times at and past their bounds, for every date and time layout ----

struct DateTimeCase {
    const char* name;
    const char* dateLayout;  // dattyp and its columns
    const char* timeLayout;  // timtyp and its columns
    const char* record;      // five whole numbers and one real
    const char* expected;    // "Date Time" of the accepted record, or "date" / "time" for the diagnostic
};

void PrintTo(const DateTimeCase& c, std::ostream* os) { *os << c.name; }

class DateTimeBound : public ::testing::TestWithParam<DateTimeCase> {};

TEST_P(DateTimeBound, IsAcceptedOrDiagnosed) {
    const DateTimeCase& c = GetParam();
    StationRun station;
    std::istringstream date(c.dateLayout), time(c.timeLayout);
    std::string dattyp, timtyp, dateColumns, timeColumns;
    date >> dattyp;
    std::getline(date, dateColumns);
    time >> timtyp;
    std::getline(time, timeColumns);
    StationConfig& config = station.config;
    config.lines[StationConfig::Nh] = "0";
    config.lines[StationConfig::Numint] = "5";
    config.lines[StationConfig::Numrel] = "1";
    config.lines[StationConfig::Dattyp] = dattyp;
    config.lines[StationConfig::DateColumns] = dateColumns;
    config.lines[StationConfig::Timtyp] = timtyp;
    config.lines[StationConfig::TimeColumns] = timeColumns;
    const RunResult result = station.run({{"a.dat", std::string(c.record) + "\n"}});
    const std::string expected = c.expected;
    if (expected == "date" || expected == "time") {
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.console.find("  Problem reading " + expected + "!"), std::string::npos) << result.console;
        EXPECT_EQ(station.lines_of("a.qdat"), 1u) << "no record line";
        return;
    }
    ASSERT_EQ(result.status, 0) << result.console;
    const std::string output = station.dir.read("a.qdat");
    std::istringstream recordLine(output.substr(output.find('\n') + 1));
    std::string writtenDate, writtenTime;
    recordLine >> writtenDate >> writtenTime;
    EXPECT_EQ(writtenDate + " " + writtenTime, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, DateTimeBound,
    ::testing::Values(
        // yyyymmdd in one whole number
        DateTimeCase{"d0Lowest", "0 1", "0 4", "19000000 0 0 1200 0 0", "19000000 1200"},
        DateTimeCase{"d0BelowLowest", "0 1", "0 4", "18999999 0 0 1200 0 0", "date"},
        DateTimeCase{"d0Highest", "0 1", "0 4", "21000000 0 0 1200 0 0", "21000000 1200"},
        DateTimeCase{"d0AboveHighest", "0 1", "0 4", "21000001 0 0 1200 0 0", "date"},
        // year, month, day
        DateTimeCase{"d1Lowest", "1 1 2 3", "0 4", "1900 0 0 1200 0 0", "19000000 1200"},
        DateTimeCase{"d1BelowLowest", "1 1 2 3", "0 4", "1899 99 99 1200 0 0", "date"},
        DateTimeCase{"d1Highest", "1 1 2 3", "0 4", "2100 0 0 1200 0 0", "21000000 1200"},
        DateTimeCase{"d1AboveHighest", "1 1 2 3", "0 4", "2100 0 1 1200 0 0", "date"},
        // yyyymmdd as a real
        DateTimeCase{"d2Lowest", "2 1", "0 4", "0 0 0 1200 0 19000000", "19000000 1200"},
        DateTimeCase{"d2BelowLowest", "2 1", "0 4", "0 0 0 1200 0 18999999.99", "date"},
        DateTimeCase{"d2HighestWithFraction", "2 1", "0 4", "0 0 0 1200 0 21000000.99", "21000000 1200"},
        DateTimeCase{"d2AboveHighest", "2 1", "0 4", "0 0 0 1200 0 21000001", "date"},
        DateTimeCase{"d2Beyond32Bits", "2 1", "0 4", "0 0 0 1200 0 3e9", "date"},
        DateTimeCase{"d2Below32Bits", "2 1", "0 4", "0 0 0 1200 0 -3e9", "date"},
        // yyyyddd: day 0 is the lowest date of a year, day 999 the highest
        DateTimeCase{"d3LowestOf1900", "3 1", "0 4", "1900000 0 0 1200 0 0", "19000100 1200"},
        DateTimeCase{"d3HighestOf1899", "3 1", "0 4", "1899999 0 0 1200 0 0", "date"},
        DateTimeCase{"d3HighestOf2099", "3 1", "0 4", "2099999 0 0 1200 0 0", "20991934 1200"},
        DateTimeCase{"d3LowestOf2100", "3 1", "0 4", "2100000 0 0 1200 0 0", "date"},
        // year and day of year: days before the first and after the last of the year reach both bounds exactly
        DateTimeCase{"d4Lowest", "4 1 2", "0 4", "1900 -100 0 1200 0 0", "19000000 1200"},
        DateTimeCase{"d4BelowLowest", "4 1 2", "0 4", "1900 -101 0 1200 0 0", "date"},
        DateTimeCase{"d4Highest", "4 1 2", "0 4", "2099 9065 0 1200 0 0", "21000000 1200"},
        DateTimeCase{"d4AboveHighest", "4 1 2", "0 4", "2099 9066 0 1200 0 0", "date"},
        // hhmm
        DateTimeCase{"t0LastMinute", "0 1", "0 4", "20121231 0 0 2359 0 0", "20121231 2359"},
        DateTimeCase{"t0Midnight", "0 1", "0 4", "20121231 0 0 2400 0 0", "20130101 0"},
        DateTimeCase{"t0NotALeapYear", "0 1", "0 4", "19000228 0 0 2400 0 0", "19000301 0"},
        DateTimeCase{"t0LeapYear", "0 1", "0 4", "20000228 0 0 2400 0 0", "20000229 0"},
        DateTimeCase{"t0Negative", "0 1", "0 4", "20121231 0 0 -1 0 0", "time"},
        DateTimeCase{"t0TwoDaysOn", "0 1", "0 4", "20121231 0 0 4900 0 0", "time"},
        // hour and minute
        DateTimeCase{"t1LastMinute", "0 1", "1 4 5", "20121231 0 0 23 59 0", "20121231 2359"},
        DateTimeCase{"t1Minute60", "0 1", "1 4 5", "20121231 0 0 23 60 0", "20130101 0"},
        DateTimeCase{"t1NegativeMinute", "0 1", "1 4 5", "20121231 0 0 0 -1 0", "time"},
        // minutes of the day
        DateTimeCase{"t2LastMinute", "0 1", "2 4", "20121231 0 0 1439 0 0", "20121231 2359"},
        DateTimeCase{"t2Midnight", "0 1", "2 4", "20121231 0 0 1440 0 0", "20130101 0"},
        DateTimeCase{"t2SecondMidnight", "0 1", "2 4", "20121231 0 0 2880 0 0", "time"},
        DateTimeCase{"t2Negative", "0 1", "2 4", "20121231 0 0 -1 0 0", "time"},
        // .hhmm of the real date: the bound is 2400
        DateTimeCase{"t3LastMinute", "2 1", "3 4", "0 0 0 0 0 20121231.2359", "20121231 2359"},
        DateTimeCase{"t3Midnight", "2 1", "3 4", "0 0 0 0 0 20121231.2400", "20130101 0"},
        DateTimeCase{"t3Highest", "2 1", "3 4", "0 0 0 0 0 20121231.4800", "20130101 2400"},
        DateTimeCase{"t3AboveHighest", "2 1", "3 4", "0 0 0 0 0 20121231.4801", "time"},
        // hhmmss
        DateTimeCase{"t4LastMinute", "0 1", "4 4", "20121231 0 0 235959 0 0", "20121231 2359"},
        DateTimeCase{"t4Midnight", "0 1", "4 4", "20121231 0 0 240000 0 0", "20130101 0"},
        DateTimeCase{"t4NegativeMinute", "0 1", "4 4", "20121231 0 0 -100 0 0", "time"}),
    [](const ::testing::TestParamInfo<DateTimeCase>& info) { return info.param.name; });

// ---- A keyboard that is closed (or ends) at a prompt ----

TEST(ClosedKeyboard, AtATimePromptEndsTheRun) {
    StationRun station;
    auto records = station.realDay.records(900, 3);
    records[1] = RealDay::with(records[1], RealDay::Hour, "49");  // one step to the next day leaves 25:00
    const RunResult result = station.run({{"a.dat", station.day(0, 2)}, {"b.dat", station.realDay.file(records)}});
    EXPECT_EQ(result.status, 1);
    const std::string prompt = " continue (c), skip file (s), or end program (e)? \n";
    EXPECT_EQ(result.console.substr(result.console.size() - prompt.size()), prompt) << "nothing after the prompt";
    EXPECT_EQ(station.lines_of("skyflag.asc"), 2u);
    EXPECT_EQ(station.lines_of("b.qdat"), 1u + 1);
}

TEST(ClosedKeyboard, AtTheOpenFailureWaitForTheConfiguration) {
    testing::ScratchDir dir;
    const RunResult result = testing::run_skyflag(dir);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.console,
              "======================================================\n"
              "=======  Error opening \"skyflag.cnf \"   ==========\n"
              "     >>>>>  hit ENTER to end program  <<<<<\n");
}

// The last answer has no line end and the keyboard ends after it: the answer counts, and the next prompt reads
// the end of the keyboard as an empty line, which ends the run.
TEST(ClosedKeyboard, AfterAnAnswerWithoutLineEnd) {
    StationRun station;
    auto records = station.realDay.records(900, 5);
    records[1] = RealDay::with(records[1], RealDay::Year, "1899");
    records[3] = RealDay::with(records[3], RealDay::Year, "1899");
    const RunResult result = station.run({{"a.dat", station.realDay.file(records)}}, "c");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(station.lines_of("a.qdat"), 1u + 2) << "the first and third records";
    EXPECT_EQ(station.lines_of("skyflag.asc"), 1u);
}

}  // namespace
}  // namespace skyflag
