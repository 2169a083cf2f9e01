// ARM netCDF files end to end: the real skyflag-import converts them, the real skyflag runs the QC on the result;
// what the program refuses, and the network's real files where ../shared holds them.
#include <gtest/gtest.h>

#include <netcdf.h>

#include <algorithm>
#include <ctime>
#include <iterator>
#include <filesystem>
#include <sstream>

#include "import/arm_netcdf.h"
#include "import/gzip_text.h"
#include "import/import_run.h"

namespace skyflag {
namespace {

using testing::ArmNetcdf;
using testing::lines_of_text;
using testing::names_in;
using testing::RunResult;
using testing::ScratchDir;

// Two days of a station without upward sensors: its upward variables hold -9999 throughout. The first day is
// a classic netCDF file, the second netCDF-4.
class NetcdfRun : public ::testing::Test {
protected:
    // The second day starts as a copy of the first, so the upward variable has to be added to the
    // first before the copy. Everything not changed below, coordinates included, stays equal,
    // which lets both files pass as one station.
    NetcdfRun() {
        std::filesystem::create_directory(dir.path("in"));
        first.variables.push_back({"up_short_hemisp", "W/m^2", {-9999.0f, -9999.0f, -9999.0f}, -9999.0f, {}});
        second = first;
        second.baseTime += 86400;
        // The reference in these units has to move along with base_time: the reader refuses a file
        // whose two time variables disagree.
        second.offsetUnits = "seconds since 2004-01-02 00:00:00 0:00";
        // 1380 s and 1440 s after midnight are 00:23 and 00:24. With two records left, every
        // variable is cut to its first two values, so direct shortwave and the case temperature
        // repeat those of the first day.
        second.offsets = {1380, 1440};
        for (auto& v : second.variables) v.values.resize(2);
        // One value and one missing marker: the column stays mapped because it is not missing
        // throughout, and its second minute shows how a gap is written.
        second.variable("down_short_hemisp").values = {1.5f, -9999.0f};
        second.netcdf4 = true;
        first.write(dir.path("in/sgpbrsC1.b1.20040101.000000.cdf"));
        second.write(dir.path("in/sgpbrsC1.b1.20040102.000000.nc"));
    }
    // Paths in the arguments are relative to the scratch directory, as in "in/..." and "work".
    RunResult import(const std::vector<std::string>& arguments) { return testing::run_import(dir, arguments); }

    ScratchDir dir;
    // Kept as members so that a test can copy a day and change one property of it.
    ArmNetcdf first, second;
};

// Checks each product of the import in turn, from console line and file list to data files and
// configuration, then runs the QC on that same folder, which shows that the two programs agree on
// the format.
TEST_F(NetcdfRun, DaysOfAStationConvertAndRunWithTheAbsentSensorsUnmapped) {
    const RunResult imported =
        import({"-o", "work", "in/sgpbrsC1.b1.20040101.000000.cdf", "in/sgpbrsC1.b1.20040102.000000.nc"});
    ASSERT_EQ(imported.status, 0) << imported.errors;
    // Only the first console line is compared. Its 5 minutes are the three records of the first
    // day and the two of the second.
    EXPECT_EQ(imported.console.substr(0, imported.console.find('\n')),
              "skyflag-import: 2 netCDF file(s), 5 minutes from 2004-01-01 00:00 to 2004-01-02 00:24 UTC, "
              "site 36.605 N, 97.485 W, 318 m");
    EXPECT_EQ(dir.read("work/skyflag.dir"), "sgpbrsC1.b1.20040101.000000.dat\r\nsgpbrsC1.b1.20040102.000000.dat\r\n");
    // Only quantities with at least one value become columns, so SWup is absent. Kelvin
    // temperatures are written unconverted.
    EXPECT_EQ(dir.read("work/data/sgpbrsC1.b1.20040101.000000.dat"),
              "year mo dy hr mi     GSW     DIR   LWdTc\r\n"
              "2004  1  1  0  0    -8.2       0  270.15\r\n"
              "2004  1  1  0  1   455.5     801     271\r\n"
              "2004  1  1  0  2  610.25   850.5   272.5\r\n");
    // The columns must be those of the first day, since one configuration describes both files.
    // The missing shortwave value becomes -9999.
    EXPECT_EQ(dir.read("work/data/sgpbrsC1.b1.20040102.000000.dat"),
              "year mo dy hr mi     GSW     DIR   LWdTc\r\n"
              "2004  1  2  0 23     1.5       0  270.15\r\n"
              "2004  1  2  0 24   -9999     801     271\r\n");
    // The lines for a1 to a13 begin at index 11, so a10 stands at 11 + 9 = 20. Column numbers
    // count from the first one after the five time columns: GSW is 1, DIR 2 and LWdTc 3.
    const auto configuration = lines_of_text(dir.read("work/skyflag.cnf"));
    const std::vector<std::string> expected = {
        "1              a1: real column of GSW, global shortwave, downward (input: 'down_short_hemisp', W/m^2)",
        "0              a2: real column of DIF, diffuse shortwave: not in the input (0 = not measured)",
        "2              a3: real column of DIR, direct shortwave (input: 'short_direct_normal', W/m^2)",
        "0              a4: real column of SWup, upwelling shortwave: 'up_short_hemisp' is missing throughout (0 = not "
        "measured)",
    };
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(configuration[11 + i], expected[i]);
    EXPECT_EQ(configuration[20], "3              a10: real column of LWdTc, downward pyrgeometer case temperature "
                                 "(input: 'inst_down_long_shaded_case_temp', K)");
    // This has to match the data files: the case temperatures stand there as 270.15 and the like,
    // in kelvin, so the flag is 0.
    EXPECT_EQ(configuration[25], "0              tdflg: 1 = pyrgeometer temperatures are in degrees Celsius, 0 = in kelvin");
    const RunResult run = testing::run_skyflag(dir, "", {"-C", "work"});
    ASSERT_EQ(run.status, 0) << run.console << run.errors;
    // Each output has one line more than the day has minutes: 4 for three records, 3 for two.
    EXPECT_EQ(lines_of_text(dir.read("work/20040101.qdat")).size(), 4u);
    EXPECT_EQ(lines_of_text(dir.read("work/20040102.qdat")).size(), 3u);
}

// The variants differ from the first day in one respect each, so that each refusal has a single
// cause.
TEST_F(NetcdfRun, RefusesFilesOutOfOrderCompressedOfTwoPlacesOrWithoutCoordinates) {
    dir.write("in/day.cdf.gz", testing::gzip(dir.read("in/sgpbrsC1.b1.20040101.000000.cdf")));
    ArmNetcdf elsewhere = first;
    elsewhere.lat = 40.0f;
    elsewhere.write(dir.path("in/elsewhere.cdf"));
    ArmNetcdf nowhere = first;
    nowhere.lat = nowhere.lon = std::nullopt;
    nowhere.write(dir.path("in/nowhere.cdf"));
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"in/sgpbrsC1.b1.20040102.000000.nc", "in/sgpbrsC1.b1.20040101.000000.cdf"},
         "in/sgpbrsC1.b1.20040101.000000.cdf: time 2004-01-01 00:00 does not come after 2004-01-02 00:24, the last "
         "time of in/sgpbrsC1.b1.20040102.000000.nc: give the files in time order"},
        {{"in/day.cdf.gz"}, "in/day.cdf.gz: gzip-compressed: the netCDF library reads netCDF files as they are; "
                            "decompress them first (gunzip)"},
        {{"in/sgpbrsC1.b1.20040101.000000.cdf", "in/elsewhere.cdf"},
         "in/elsewhere.cdf: lies at 40 N, 97.485 W, 318 m, in/sgpbrsC1.b1.20040101.000000.cdf at 36.605 N, 97.485 W, "
         "318 m: one station per run"},
        {{"in/nowhere.cdf"}, "in/nowhere.cdf: no coordinates: neither lat and lon in the file nor --site; give them "
                             "with --site LAT,LON[,ELEV]"},
    };
    for (const auto& [files, message] : cases) {
        std::vector<std::string> arguments = {"-o", "work"};
        arguments.insert(arguments.end(), files.begin(), files.end());
        const RunResult result = import(arguments);
        EXPECT_EQ(result.status, 1) << message;
        EXPECT_EQ(result.errors, "skyflag-import: " + message + "\n");
        // The input folder is still alone in the scratch directory, so a refused import leaves not
        // even an empty work folder. The successful import has to come after this loop, because it
        // creates one.
        EXPECT_EQ(names_in(dir.root().string()), std::vector<std::string>{"in"}) << "nothing written";
    }
    // --site supplies what the file lacks; --format netcdf reads a file whatever its name.
    std::filesystem::rename(dir.path("in/nowhere.cdf"), dir.path("in/nowhere.dat"));
    const RunResult located = import({"--format", "netcdf", "--site", "36.6,-97.5", "-o", "work", "in/nowhere.dat"});
    EXPECT_EQ(located.status, 0) << located.errors;
}

// ---- The network's real files, read from ../shared beside the source tree.

const std::string kRealFiles = SKYFLAG_SOURCE_DIR "/../shared/realdata/arm/";

// A variable's value at a record, read with the library directly.
double value_at(int file, const char* name, std::size_t record) {
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void.
    // The library converts the stored type to double, and for a scalar variable it needs no index.
    int id = 0;
    double value = 0.0;
    EXPECT_EQ(nc_inq_varid(file, name, &id), NC_NOERR) << name;
    EXPECT_EQ(nc_get_var1_double(file, id, &record, &value), NC_NOERR) << name;
    return value;
}

// The converted line of a time, found by its date and time columns.
std::string line_at(const std::vector<std::string>& lines, std::time_t seconds) {
    // The key repeats the widths of the converted file's time columns: 1072915200 gives "2004  1
    // 1  0  0". Seconds are left out, so any time within a minute finds that minute's line.
    char key[32];
    std::tm t{};
    gmtime_r(&seconds, &t);
    std::snprintf(key, sizeof key, "%4d%3d%3d%3d%3d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min);
    for (const std::string& line : lines) {
        // Searching backwards from position 0 can match only at the start of the line.
        if (line.rfind(key, 0) == 0) return line;
    }
    // This text splits into seven words, fewer than the ten or more columns of a heading with the
    // five checked titles, so the caller's field count fails and prints the record.
    return "no line " + std::string(key);
}

TEST(RealArmFiles, ImportRunAndKeepTheValuesOfTheirMinutes) {
    if (!std::filesystem::exists(kRealFiles)) GTEST_SKIP() << "no real files: " << kRealFiles << " is absent";
    for (const char* name : {"sgpsirsC1.b1.20040101.000000.cdf", "sgpbrsC1.b1.20190705.000000.cdf"}) {
        // A directory for each file, so that the second import does not share a work folder with
        // the first.
        ScratchDir dir;
        const RunResult imported = testing::run_import(dir, {"-o", "work", kRealFiles + name});
        ASSERT_EQ(imported.status, 0) << imported.errors;
        const RunResult run = testing::run_skyflag(dir, "", {"-C", "work"});
        EXPECT_EQ(run.status, 0) << name << run.errors;
        std::string converted = name;
        converted.replace(converted.size() - 3, 3, "dat");
        const auto lines = lines_of_text(dir.read("work/data/" + converted));
        // A heading and one line for each of the day's 1440 minutes.
        ASSERT_EQ(lines.size(), 1441u) << name;
        // The columns of the converted file by their titles, after the five of the time.
        std::istringstream titles(lines[0]);
        const std::vector<std::string> names{std::istream_iterator<std::string>(titles), {}};
        const std::pair<const char*, const char*> checked[] = {
            {"GSW", "down_short_hemisp"}, {"DIF", "down_short_diffuse_hemisp"}, {"DIR", "short_direct_normal"},
            {"LWdn", "down_long_hemisp_shaded"}, {"LWdTc", "inst_down_long_shaded_case_temp"}};
        int file = 0;
        ASSERT_EQ(nc_open((kRealFiles + name).c_str(), NC_NOWRITE, &file), NC_NOERR);
        // The first two records, one near the middle and the last of 1440.
        for (std::size_t record : {0, 1, 721, 1439}) {
            const double seconds = value_at(file, "base_time", 0) + value_at(file, "time_offset", record);
            std::istringstream line(line_at(lines, static_cast<std::time_t>(seconds)));
            const std::vector<std::string> fields{std::istream_iterator<std::string>(line), {}};
            // Equal counts make a title's position in the heading valid as an index into the
            // fields.
            ASSERT_EQ(fields.size(), names.size()) << name << " record " << record;
            for (const auto& [title, variable] : checked) {
                const auto column = std::find(names.begin(), names.end(), title) - names.begin();
                // Compared in single precision: 270.15 stored as a float is about 270.149994 as a
                // double and would not equal the 270.15 read from the text. A missing value
                // matches only if the file itself stores -9999, the marker the import writes.
                EXPECT_EQ(std::stof(fields[column]), static_cast<float>(value_at(file, variable, record)))
                    << name << " record " << record << " " << variable;
            }
        }
        nc_close(file);
    }
}

}  // namespace
}  // namespace skyflag
