// What a run says on standard error besides its console: one line for each way it ends early (exit status 1),
// naming the cause and the file, and a warning for each setting that is plainly wrong yet lets the run go on.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/station_run.h"

namespace skyflag {
namespace {

using testing::RunResult;
using testing::StationConfig;
using testing::StationRun;

// Part of every message in the first test; in the case without a configuration more advice follows
// it.
const std::string kEndsEarly = "; the run ends with exit status 1";

// `canonical` resolves symbolic links, so the expected folder is right even where the temporary
// directory is reached through one. The folder has to exist, or it throws.
std::string folder_of(const StationRun& station) { return std::filesystem::canonical(station.dir.root()).string(); }

TEST(ExplainedEnds, EachEarlyEndNamesItsCause) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas capture nothing. Each gets a new
        // station and writes only the files its case needs.
        void (*prepare)(StationRun&);
        std::string errors;  // after "skyflag: ", with the folder of the run for "DIR"
    };
    const Case cases[] = {
        {"noConfiguration", [](StationRun& s) { s.dir.write("skyflag.dir", "a.dat\n"); },
         "no skyflag.cnf in DIR" + kEndsEarly + ". This is not a working directory: skyflag-import makes one from "
         "measurement files (see skyflag-import(1)), and the example in examples/alamosa in the source tree is one to "
         "copy"},
        {"configurationIsAFolder", [](StationRun& s) { std::filesystem::create_directory(s.dir.path("skyflag.cnf")); },
         "cannot open skyflag.cnf in DIR (not a readable file)" + kEndsEarly},
        {"noFileList", [](StationRun& s) { s.dir.write("skyflag.cnf", s.config.text()); },
         "cannot open the file list skyflag.dir in DIR" + kEndsEarly},
        {"failedCheck",
         [](StationRun& s) {
             // 200 is below the limit of 300 for minprs. This case writes no skyflag.dir, yet the
             // check is what gets reported, so it is made before the file list is opened.
             s.config.lines[StationConfig::MinprsDprs] = "200.0 770.0";
             s.dir.write("skyflag.cnf", s.config.text());
         },
         "a check of skyflag.cnf failed: entry 58: minprs is below 300 hPa or dprs below 500 hPa" + kEndsEarly},
        {"invalidDateLayout",
         [](StationRun& s) {
             s.config.lines[StationConfig::Dattyp] = "7";
             s.dir.write("skyflag.cnf", s.config.text());
             s.dir.write("data/a.dat", s.day(0, 2));
             s.dir.write("skyflag.dir", "a.dat\n");
         },
         "a record of data/a.dat has a date or time that cannot be used, and the run was "
         "ended there (the console shows the record)" + kEndsEarly},
    };
    for (const Case& c : cases) {
        StationRun station;
        c.prepare(station);
        const RunResult result = testing::run_skyflag(station.dir);
        EXPECT_EQ(result.status, 1) << c.name;
        std::string expected = "skyflag: " + c.errors + "\n";
        // The folder is known only once the station exists, so it is filled in here. Only the
        // first "DIR" is replaced, and messages without one stay as they are.
        if (const std::size_t at = expected.find("DIR"); at != std::string::npos) expected.replace(at, 3, folder_of(station));
        EXPECT_EQ(result.errors, expected) << c.name;
    }
}

TEST(DoubtfulSettings, AreWarnedOfAndTheRunGoesOn) {
    struct Case {
        int line;
        const char* value;
        int status;
        std::string errors;
    };
    const std::string warning = "skyflag: warning: skyflag.cnf ";
    const std::string goesOn = "; the run goes on with it. Fix: ";
    // The whole error text is compared, so an empty string demands that nothing is said. Longitude
    // 254.08 less 360 is -105.92 and draws no warning. Column 9 lies within the 1 to 100 that the
    // checks allow but beyond the 6 columns in use, so it is only warned of. "data" without a
    // slash joins with "a.dat" to "dataa.dat", which does not exist: the warning comes first, then
    // the fatal error with status 2.
    const Case cases[] = {
        {StationConfig::Path, "data/*", 0, ""},
        {StationConfig::Slat, "137.7", 0,
         warning + "entry 2, slat 137.7: not a latitude (-90 to 90 degrees): the sun's position of every record is "
                   "wrong" + goesOn + "the site's latitude in degrees, north positive\n"},
        {StationConfig::Xlong, "254.08", 0, ""},  // taken as -105.92, as documented
        {StationConfig::DateColumns, "1 3 9", 0,
         warning + "entry 8, d3 9: beyond the 6 whole numbers (entry 5, numint) of a line set: it reads 0 in every "
                   "record" + goesOn + "the item's column among those 6, or a larger count\n"},
        {StationConfig::Path, "data*", 2,
         warning + "entry 1, data directory \"data\": no \"/\" at its end: each file-list entry is put right after it "
                   "(an entry x.dat is read as \"datax.dat\")" + goesOn + "\"data/\"\n" +
             "skyflag: error 1 (cannot open file) in dataa.dat\n"},
    };
    for (const Case& c : cases) {
        StationRun station;
        station.config.lines[c.line] = c.value;
        const RunResult result = station.run({{"a.dat", station.day(600, 2)}});
        EXPECT_EQ(result.status, c.status) << c.value;
        EXPECT_EQ(result.errors, c.errors) << c.value;
    }
}

}  // namespace
}  // namespace skyflag
