// What skyflag-import refuses, end to end: its message and exit status, and a working directory left as it was
// with no staging folder behind.
#include <gtest/gtest.h>

#include "bsrn_text.h"
#include "gzip_text.h"
#include "import_run.h"
#include "skyflag_version.h"

namespace skyflag {
namespace {

using testing::BsrnText;
using testing::names_in;
using testing::RunResult;
using testing::ScratchDir;

// Runs the real import program on input and options it must turn down, and compares exit status,
// error text and the names left in the scratch folder with what is expected. The fixture provides
// two good inputs, a BSRN month and a CSV table, and the tests put faulty files or options beside
// them. Most checks go through expect_refusal; runs that should succeed, or whose output is
// checked in another way, use the result of import directly. This table has no metadata lines, so
// it carries no coordinates: tests put them in front or give --site.
const std::string kCsv = "time,ghi\n2016-06-01T00:00,1\n2016-06-01T00:01,2\n";

// GoogleTest builds a new fixture for each test, so no test sees the files of another. Within a
// test they pile up under in/, which the check of the scratch folder does not look into: it sees
// top-level names only.
class ImportRefusal : public ::testing::Test {
protected:
    ImportRefusal() {
        // Two minutes, 00:00 and 00:01 of the first day. The second is the last time of
        // in/cab0616.dat that the message on time order quotes.
        month.minutes = {{1, 0, 5, 0, 4, 330, 12.3, 87.5, 1012, 1, 380}, {1, 1, 6, 0, 4, 331, 12.2, 87.6, 1012, 2, 381}};
        dir.write("in/cab0616.dat", month.text());
        dir.write("in/site.csv", "# latitude: 51.97\n# longitude: 4.93\n" + kCsv);
    }
    RunResult import(const std::vector<std::string>& arguments) { return testing::run_import(dir, arguments); }
    // Refused with this message and status, and nothing but the inputs (and `kept`) left in the scratch folder.
    void expect_refusal(const std::vector<std::string>& arguments, int status, const std::string& message,
                        const std::vector<std::string>& kept = {"in"}) {
        const RunResult result = import(arguments);
        EXPECT_EQ(result.status, status) << result.errors;
        // Only the first line is compared, as more may follow it, such as the usage text after a
        // command line fault. Without a line end the whole text is taken.
        EXPECT_EQ(result.errors.substr(0, result.errors.find('\n')), "skyflag-import: " + message);
        EXPECT_EQ(result.console, "");
        // The names come sorted and with hidden ones included, so a leftover staging folder fails
        // here, and `kept` has to be given in sorted order.
        EXPECT_EQ(names_in(dir.root().string()), kept);
    }

    // Tests copy this month and change one or two fields of the copy, so the good file stays the
    // point of comparison.
    BsrnText month;
    ScratchDir dir;
};

TEST_F(ImportRefusal, BadInputNamesFileAndLineAndLeavesNothing) {
    dir.write("in/bad.csv", "# latitude: 1\n# longitude: 2\ntime,ghi\n2016-06-01T00:00,1\n2016-06-01T00:01,x\n");
    expect_refusal({"-o", "work", "in/bad.csv"}, 1, "in/bad.csv:5: 'x' in column 'ghi' is not a number");
    // Cuts the file inside the compressed stream. This holds only while the month compresses to
    // more than 200 bytes; a shorter one would be written whole and accepted.
    dir.write("in/cut0616.dat.gz", testing::gzip(month.text()).substr(0, 200));
    const RunResult cut = import({"-o", "work", "in/cut0616.dat.gz"});
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.errors.find(": truncated gzip data (the file ends within the compressed stream)"), std::string::npos);
    EXPECT_EQ(names_in(dir.root().string()), std::vector<std::string>{"in"});
    expect_refusal({"-o", "work", "in/none.dat"}, 1, "in/none.dat: no such file");
    // Stored gzip data whose text is garbled inflate without a fault: their check, at the end, fails first (the
    // blank lines put the end beyond the first block read).
    std::string garbled = testing::gzip(kCsv + std::string(300000, '\n'), 0);
    // 'T' is 0x54, and 0x54 ^ 0x10 is 0x44, 'D': the header now begins with 'Dime', as the message
    // quotes. The word can be found in the gzip data only because level 0 stores the text
    // uncompressed.
    garbled[garbled.find("time")] = 'T' ^ 0x10;
    dir.write("in/garbled.csv.gz", garbled);
    expect_refusal({"-o", "work", "in/garbled.csv.gz"}, 1,
                   "in/garbled.csv.gz: corrupt gzip data: incorrect data check; read before its check, it gave: "
                   "in/garbled.csv.gz:1: no time column: an ISO 8601 time, a date and a clock, or year, day of year and a "
                   "clock; name them with --column time=NAME, or date=, year=, day-of-year= and clock= (the header has "
                   "'Dime', 'ghi')");
    // Metadata and a header but no rows: the file is not empty, so it gets another message than a
    // file of zero bytes.
    dir.write("in/empty.csv", "# latitude: 1\n# longitude: 2\ntime,ghi\n");
    expect_refusal({"-o", "work", "in/empty.csv"}, 1, "in/empty.csv: no measurements in the input file(s)");
}

// Whatever its format, named or found, an empty file is named as empty.
TEST_F(ImportRefusal, EmptyFilesAreNamedAsEmpty) {
    for (const char* name : {"in/cab0716.dat.gz", "in/day.cdf", "in/day.csv", "in/slv16001.dat"}) dir.write(name, "");
    // Compressing nothing still gives a gzip header and trailer, so this file has bytes of its own
    // and only its content is empty; hence the longer message.
    dir.write("in/hollow.dat.gz", testing::gzip(""));
    // The first two cases leave the format to be found, two name it by option, and the one with
    // --site puts a good table first, so the message has to name the second file.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"in/cab0716.dat.gz"}, "in/cab0716.dat.gz: empty file"},
        {{"in/day.cdf"}, "in/day.cdf: empty file"},
        {{"--format", "netcdf", "in/day.cdf"}, "in/day.cdf: empty file"},
        {{"--format", "surfrad", "in/slv16001.dat"}, "in/slv16001.dat: empty file"},
        {{"--site", "1,2", "in/site.csv", "in/day.csv"}, "in/day.csv: empty file"},
        {{"in/hollow.dat.gz"}, "in/hollow.dat.gz: empty file: its gzip data hold nothing"},
    };
    for (const auto& [files, message] : cases) {
        std::vector<std::string> arguments = {"-o", "work"};
        arguments.insert(arguments.end(), files.begin(), files.end());
        expect_refusal(arguments, 1, message);
    }
}

TEST_F(ImportRefusal, FilesOfOneStationFormatAndTimeOrderOnly) {
    // July comes after June, so the time order is right and only the station number, 13 against
    // 12, can be the cause.
    BsrnText other = month;
    other.station = 13;
    other.month = 7;
    dir.write("in/xyz0716.dat", other.text());
    expect_refusal({"-o", "work", "in/cab0616.dat", "in/xyz0716.dat"}, 1,
                   "in/xyz0716.dat: holds station 13, in/cab0616.dat station 12: one station per run");
    // Same station, but its first time, 2016-05-01 00:00, lies before the last one of June,
    // 2016-06-01 00:01. The order of the arguments counts; the files are not sorted.
    BsrnText may = month;
    may.month = 5;
    dir.write("in/cab0516.dat", may.text());
    expect_refusal({"-o", "work", "in/cab0616.dat", "in/cab0516.dat"}, 1,
                   "in/cab0516.dat: time 2016-05-01 00:00 does not come after 2016-06-01 00:01, the last time of "
                   "in/cab0616.dat: give the files in time order");
    expect_refusal({"-o", "work", "in/cab0616.dat", "in/site.csv"}, 1,
                   "in/site.csv: is a table file, in/cab0616.dat a BSRN file: one format per run");
    // Only the sign of the latitude differs from in/site.csv. The times are the same in both
    // files, which would break the time order too, so this also fixes that the station is reported
    // first.
    dir.write("in/far.csv", "# latitude: -51.97\n# longitude: 4.93\n" + kCsv);
    expect_refusal({"-o", "work", "in/site.csv", "in/far.csv"}, 1,
                   "in/far.csv: lies at 51.97 S, 4.93 E, in/site.csv at 51.97 N, 4.93 E: one station per run");
    // Minutes 00:02 and 00:03 at one site are in order, so the unit is the only clash: one header
    // gives kelvin in brackets, the other column counts as degrees Celsius by its name.
    dir.write("in/kelvin.csv", "# latitude: 51.97\n# longitude: 4.93\ntime,T2 [K]\n2016-06-01T00:02,290\n");
    dir.write("in/celsius.csv", "# latitude: 51.97\n# longitude: 4.93\ntime,air_temperature\n2016-06-01T00:03,17\n");
    expect_refusal({"-o", "work", "in/kelvin.csv", "in/celsius.csv"}, 1,
                   "in/celsius.csv: column 'air_temperature' is in degrees Celsius, column 'T2 [K]' of in/kelvin.csv in "
                   "kelvin");
    // 77 characters and ".csv" make 81, one more than an entry may hold. The message shows the
    // first 60 of them, followed by dots.
    dir.write("in/" + std::string(77, 'x') + ".csv", "# latitude: 51.97\n# longitude: 4.93\n" + kCsv);
    expect_refusal({"-o", "work", "in/" + std::string(77, 'x') + ".csv"}, 1,
                   "in/" + std::string(77, 'x') + ".csv: skyflag.dir cannot list '" + std::string(60, 'x') +
                       "...': its entries hold at most 80 characters, without blanks at either end");
    // Daily files whose pyrgeometer temperatures are in kelvin in one, in degrees Celsius in the next.
    const std::string station = " Lake Town\n   43.10 -89.40 271 -6 version 1\n";
    // A record with gaps to fill: %M for the minute and %T, twice, for the pyrgeometer
    // temperatures.
    const std::string row = " 2019  56  2 25  0  %M  0.000  94.28    -2.3 0     0.0 0     0.4 0 -9999.9 0 -9999.9 1   "
                            "187.2 0   %T 0   %T 0     0.000     0.000     0.000 -9999.900     0.002    26.000    27.000\n";
    const auto day = [&](const std::string& minute, const std::string& temperature) {
        std::string text = row;
        text.replace(text.find("%M"), 2, minute);
        for (std::size_t at; (at = text.find("%T")) != std::string::npos;) text.replace(at, 2, temperature);
        return station + text;
    };
    // 265.6 K is 265.6 - 273.15 = -7.55 degrees Celsius, so both files tell of nearly the same
    // warmth and only the values give the unit away. Both records carry the same date, with minute
    // 0 before minute 1, so the time order holds whatever the file names suggest.
    dir.write("in/msn19056.dat", day("0", "265.6"));
    dir.write("in/msn19057.dat", day("1", " -7.6"));
    expect_refusal({"-o", "work", "in/msn19056.dat", "in/msn19057.dat"}, 1,
                   "in/msn19057.dat:3: pyrgeometer temperatures in degrees Celsius (-7.6), those of in/msn19056.dat in "
                   "kelvin (265.6 at line 3): one unit per run");
    dir.write("in/repeat.csv", "# latitude: 51.97\n# longitude: 4.93\ntime,ghi\n2016-06-01T00:01,1\n2016-06-01T00:01,2\n");
    expect_refusal({"-o", "work", "in/repeat.csv"}, 1,
                   "in/repeat.csv:5: time 2016-06-01 00:01 does not come after 2016-06-01 00:01: the rows must be in "
                   "time order, each minute once");
}

TEST_F(ImportRefusal, TableWithoutCoordinatesNeedsTheSiteOption) {
    dir.write("in/plain.csv", kCsv);
    expect_refusal({"-o", "work", "in/plain.csv"}, 1,
                   "in/plain.csv: no coordinates: the table gives no LATITUDE and LONGITUDE in metadata lines (as tables of "
                   "local time, such as MIDC's, never do) and no --site was given; "
                   "give them with --site LAT,LON[,ELEV]");
    // The same table is accepted once the option gives the site. As the elevation is left out, the
    // pressure written is that for 0 m, 1013.25.
    const RunResult result = import({"--site", "51.97,4.93", "-o", "work", "in/plain.csv"});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_NE(dir.read("work/skyflag.cnf").find("500.0 1013.25  minprs, dprs"), std::string::npos)
        << "without an elevation, the sea-level pressure";
}

TEST_F(ImportRefusal, WorkdirHoldingOtherFilesOnlyWithForce) {
    dir.write("work/notes.txt", "mine");
    expect_refusal({"-o", "work", "in/cab0616.dat"}, 2,
                   "work: holds other files; give --force to write into it (its skyflag.cnf, skyflag.dir and the "
                   "converted files of the same names are replaced, other files are kept)",
                   {"in", "work"});
    // The check in expect_refusal sees only that the folder is still there; this one shows that
    // nothing was added inside it.
    EXPECT_EQ(names_in(dir.path("work")), std::vector<std::string>{"notes.txt"});

    const RunResult forced = import({"--force", "-o", "work", "in/cab0616.dat"});
    EXPECT_EQ(forced.status, 0) << forced.errors;
    EXPECT_EQ(names_in(dir.path("work")), (std::vector<std::string>{"data", "notes.txt", "skyflag.cnf", "skyflag.dir"}));
    EXPECT_EQ(dir.read("work/notes.txt"), "mine");

    // A failed import into it changes nothing, and an input inside it is never replaced.
    const std::string configuration = dir.read("work/skyflag.cnf");
    // The first file is good and the second is missing. The configuration must still be the one of
    // the BSRN month, not one made from in/site.csv.
    expect_refusal({"--force", "-o", "work", "in/site.csv", "in/none.csv"}, 1, "in/none.csv: no such file", {"in", "work"});
    EXPECT_EQ(dir.read("work/skyflag.cnf"), configuration);
    EXPECT_EQ(names_in(dir.path("work")), (std::vector<std::string>{"data", "notes.txt", "skyflag.cnf", "skyflag.dir"}));
    // Puts the month where the converted file of that name goes, so input and output would be the
    // same file. Even --force does not allow that.
    dir.write("work/data/cab0616.dat", month.text());
    expect_refusal({"--force", "-o", "work", "work/data/cab0616.dat"}, 1,
                   "work/data/cab0616.dat: its converted file data/cab0616.dat would replace it: import into another "
                   "working directory",
                   {"in", "work"});

    dir.write("file", "");
    // A plain file in the place of the working directory gives status 2, like a folder holding
    // other files, while faults of the input files give 1. It stays in the scratch folder, so it
    // is listed in `kept`.
    expect_refusal({"-o", "file", "in/cab0616.dat"}, 2, "file: exists and is not a directory", {"file", "in", "work"});
    std::filesystem::create_directory(dir.path("empty"));
    EXPECT_EQ(import({"-o", "empty", "in/cab0616.dat"}).status, 0) << "an empty folder is taken as it is";
    EXPECT_EQ(names_in(dir.path("empty")), (std::vector<std::string>{"data", "skyflag.cnf", "skyflag.dir"}));
}

TEST_F(ImportRefusal, CommandLineFaultsAreUsageErrors) {
    // Common beginning of the three messages on a bad offset; each case adds the quoted value.
    const std::string kOffsetUsage = "--utc-offset takes the hours of local standard time east of UTC, -12 to 14 (such "
                                     "as -7 or 5.5), not ";
    // Options that are well formed but do not fit the input, such as --column with a BSRN file,
    // count as usage errors too. The -7 after --utc-offset must be taken as its value, not as an
    // option, or the message would differ. Of the bad offsets, -7.01 lies within -12 to 14 and is
    // refused all the same, while 15 lies outside.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "no working directory: give -o WORKDIR"},
        {{"-o", "work"}, "no input file"},
        {{"-o"}, "-o needs a value"},
        {{"--bogus", "-o", "work", "in/cab0616.dat"}, "unknown option '--bogus'"},
        {{"--format", "xml", "-o", "work", "in/cab0616.dat"}, "--format: unknown format 'xml' (bsrn, table, surfrad, srml or netcdf)"},
        {{"--column", "sunshine=x", "-o", "work", "in/site.csv"},
         "--column: unknown quantity 'sunshine' (one of time, global, diffuse, direct, direct-horizontal, sw-up, lw-down, "
         "lw-up, air-temperature, humidity, pressure, lw-down-case, lw-down-dome, lw-up-case, lw-up-dome, date, year, "
         "day-of-year, clock)"},
        {{"--column", "global", "-o", "work", "in/site.csv"}, "--column takes QUANTITY=NAME, not 'global'"},
        {{"--site=1", "-o", "work", "in/site.csv"}, "--site takes LAT,LON or LAT,LON,ELEV, not '1'"},
        {{"--column=global=x", "-o", "work", "in/cab0616.dat"}, "--column applies to tables, not to BSRN files"},
        {{"--short-header", "-o", "work", "in/cab0616.dat"}, "--short-header applies to tables, not to BSRN files"},
        {{"--utc-offset", "-7", "-o", "work", "in/cab0616.dat"},
         "--utc-offset applies to tables in local time, not to BSRN files (their times are UTC)"},
        {{"--utc-offset", "site.csv", "-o", "work", "in/site.csv"}, kOffsetUsage + "'site.csv'"},
        {{"--utc-offset=-7.01", "-o", "work", "in/site.csv"}, kOffsetUsage + "'-7.01'"},
        {{"--utc-offset=15", "-o", "work", "in/site.csv"}, kOffsetUsage + "'15'"},
        {{"--utc-offset", "1", "-o", "work", "in/site.csv"},
         "--utc-offset applies to tables in local standard time (a date or year and day of year, and a clock column); "
         "in/site.csv gives ISO 8601 times, which carry their own offset"},
    };
    for (const auto& [arguments, message] : cases) {
        const RunResult result = import(arguments);
        EXPECT_EQ(result.status, 64) << message;
        // Compares the whole error output, not just its first line as expect_refusal does: the
        // message, then the usage text, and nothing after it.
        EXPECT_EQ(result.errors, "skyflag-import: " + message +
                                     "\nusage: skyflag-import [--format bsrn|table|surfrad|srml|netcdf] [--site LAT,LON[,ELEV]] "
                                     "[--column QUANTITY=NAME]... [--utc-offset HOURS] [--short-header] [--force] -o WORKDIR FILE...\n");
        EXPECT_EQ(names_in(dir.root().string()), std::vector<std::string>{"in"});
    }
}

TEST_F(ImportRefusal, HelpAndVersion) {
    // The unknown option would give status 64 by itself; after --help it must not matter.
    const RunResult help = import({"--help", "--bogus"});
    EXPECT_EQ(help.status, 0);
    // With 0 as its start, rfind can match only at the beginning, so this asks whether the text
    // starts with the usage line.
    EXPECT_EQ(help.console.rfind("usage: skyflag-import ", 0), 0u);
    EXPECT_NE(help.console.find("Exit status: 0 done; 1 an input file refused"), std::string::npos);
    const RunResult version = import({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.console, std::string("skyflag-import ") + kSkyflagVersion + "\n");
}

}  // namespace
}  // namespace skyflag
