// Whole runs: the real skyflag-import writes a working directory and the real skyflag runs the QC there. The
// Alamosa day of the bundled example, written as a PANGAEA export, as a CSV file and as BSRN files, gives the
// same run as the day's own file.
#include <gtest/gtest.h>

#include "alamosa_files.h"
#include "gzip_text.h"
#include "import_run.h"
#include "support/real_day.h"

namespace skyflag {
namespace {

using testing::AlamosaFiles;
using testing::gzip;
using testing::lines_of_text;
using testing::names_in;
using testing::RunResult;
using testing::ScratchDir;

// Imports one day of measurements in several formats, runs the QC on each working directory and
// compares the results with those of the day's own file. The fixture first makes the reference run
// in the folder surfrad; a test then writes its variant, passes it through import_and_run and
// compares the output files by name. The import has to come first, as skyflag works from the
// skyflag.cnf and skyflag.dir it writes. Where a format does not keep the exact values, only times
// and solar geometry are compared.
const std::string kExample = SKYFLAG_SOURCE_DIR "/examples/alamosa";

// The reference run is made anew for each test, as each gets its own fixture and scratch folder.
class ImportRun : public ::testing::Test {
protected:
    ImportRun() {
        // copy_file does not create folders, so in/ has to exist first.
        std::filesystem::create_directory(dir.path("in"));
        std::filesystem::copy_file(kExample + "/data/slv16001.dat", dir.path("in/slv16001.dat"));
        const RunResult imported = testing::run_import(dir, {"-o", "surfrad", "in/slv16001.dat"});
        // ASSERT macros return from the function and cannot be used in a constructor. A failure
        // here is recorded, but the test body still runs, and its comparisons may then fail as a
        // result.
        EXPECT_EQ(imported.status, 0) << imported.errors;
        const RunResult run = testing::run_skyflag(dir, "", {"-C", "surfrad"});
        EXPECT_EQ(run.status, 0) << run.errors;
    }
    // Imports, then runs skyflag in the working directory.
    void import_and_run(const std::vector<std::string>& arguments, const std::string& workdir) {
        // A failed ASSERT leaves only this helper; the calling test goes on and may report missing
        // output after the real cause.
        const RunResult imported = testing::run_import(dir, arguments);
        ASSERT_EQ(imported.status, 0) << imported.errors;
        // A good import must also be silent: a mere warning fails the test.
        EXPECT_EQ(imported.errors, "");
        const RunResult run = testing::run_skyflag(dir, "", {"-C", workdir});
        ASSERT_EQ(run.status, 0) << run.console << run.errors;
    }
    std::string output(const std::string& workdir, const std::string& name) const { return dir.read(workdir + "/" + name); }

    AlamosaFiles alamosa;
    ScratchDir dir;
};

TEST_F(ImportRun, SurfradDayGivesTheExamplesRecords) {
    EXPECT_EQ(dir.read("surfrad/skyflag.dir"), "slv16001.dat\r\n") << "listed where it is, not copied";
    EXPECT_FALSE(dir.exists("surfrad/data"));
    ScratchDir example;
    // skyflag writes its output into the folder it runs in, so the example is copied to keep the
    // source tree unchanged.
    std::filesystem::copy(kExample, example.root(), std::filesystem::copy_options::recursive);
    ASSERT_EQ(testing::run_skyflag(example).status, 0);
    // The example adds four columns of its own after the 309 characters of a short record.
    const auto expected = lines_of_text(example.read("20160101.qdat"));
    const auto imported = lines_of_text(output("surfrad", "20160101.qdat"));
    // A header line and 1440 minutes. The two size checks must stop the test here, as the loop
    // indexes both lists.
    ASSERT_EQ(imported.size(), 1441u);
    ASSERT_EQ(expected.size(), imported.size());
    // Only the example's line is cut, so an imported record longer than 309 characters fails.
    for (std::size_t i = 0; i < imported.size(); ++i) EXPECT_EQ(imported[i], expected[i].substr(0, 309)) << i;
}

// skyflag reads daily files where they are, but not a 'nan': a file holding one is converted, and its minute is
// missing, as with the file's own -9999.9.
TEST_F(ImportRun, SurfradDayWithAValueSkyflagCannotReadIsConvertedToTheSameRun) {
    const testing::RealDay day;
    const auto global = static_cast<testing::RealDay::Column>(8);
    auto records = day.records(0, day.size());
    records[600] = testing::RealDay::with(records[600], global, "nan");
    dir.write("nan/slv16001.dat", day.file(records));
    // Replaces the same value of the same record again, so the two files differ in nothing else.
    // They share a file name but lie in separate folders.
    records[600] = testing::RealDay::with(records[600], global, "-9999.9");
    dir.write("missing/slv16001.dat", day.file(records));
    import_and_run({"-o", "converted", "nan/slv16001.dat"}, "converted");
    import_and_run({"-o", "in-place", "missing/slv16001.dat"}, "in-place");
    EXPECT_EQ(names_in(dir.path("converted/data")), std::vector<std::string>{"slv16001.dat"});
    EXPECT_NE(output("converted", "skyflag.cnf").find("converted into data/, as line 603 of nan/slv16001.dat holds 'nan', "
                                                      "which skyflag does not read"),
              std::string::npos);
    for (const char* name : {"20160101.qdat", "skyflag.all", "skyflag.asc"}) {
        EXPECT_EQ(output("converted", name), output("in-place", name)) << name;
    }
}

TEST_F(ImportRun, PangaeaExportGivesTheSameRunAsTheOriginalFile) {
    dir.write("in/ALA_2016-01.tab", alamosa.pangaea());
    import_and_run({"-o", "pangaea", "in/ALA_2016-01.tab"}, "pangaea");
    // The converted file keeps the name of the export, with .dat in place of .tab.
    EXPECT_EQ(names_in(dir.path("pangaea/data")), std::vector<std::string>{"ALA_2016-01.dat"});
    for (const char* name : {"20160101.qdat", "skyflag.all", "skyflag.asc"}) {
        EXPECT_EQ(output("pangaea", name), output("surfrad", name)) << name;
    }
}

TEST_F(ImportRun, GzippedCsvWithSiteOptionGivesTheSameRunAsTheOriginalFile) {
    dir.write("in/alamosa.csv.gz", gzip(alamosa.csv()));
    import_and_run({"--site", "37.7,-105.92,2317", "-o", "csv", "in/alamosa.csv.gz"}, "csv");
    for (const char* name : {"20160101.qdat", "skyflag.all", "skyflag.asc"}) {
        EXPECT_EQ(output("csv", name), output("surfrad", name)) << name;
    }
    // The lines are counted from 0, so [1] is the second line of the file.
    const auto configuration = lines_of_text(output("csv", "skyflag.cnf"));
    EXPECT_EQ(configuration[1], "37.7           slat: site latitude, degrees north (--site)");
    EXPECT_EQ(configuration[7], "1 2 3          d1,d2,d3: whole-number columns of year, month, day");
    EXPECT_EQ(configuration[11], "1              a1: real column of GSW, global shortwave, downward (input: 'GHI')");
}

TEST_F(ImportRun, TableOfSomeQuantitiesMapsThemWithTheirUnits) {
    // The columns stand in another order than skyflag's, three carry a unit in brackets, and the
    // last cell of the second row is empty.
    dir.write("in/some.csv", "# latitude: 37.7\n# longitude: -105.92\n"
                             "time,ghi,uw_dometemp (K),RH (1),pressure (kPa),direct_h\n"
                             "2016-01-01T18:00,590.2,270.1,0.399,77.80,500\n"
                             "2016-01-01T18:01,591.0,270.2,0.401,77.81,\n");
    import_and_run({"-o", "some", "in/some.csv"}, "some");
    const auto lines = lines_of_text(output("some", "skyflag.cnf"));
    // Takes the text before the first double blank, which ends the values and begins the note.
    // Single blanks stay, so a line with two values gives "3 1".
    const auto value = [&](std::size_t i) { return lines[i].substr(0, lines[i].find("  ")); };
    EXPECT_EQ(value(5), "5") << "numrel";
    // a1..a7, a8 and rhf, a9 and pflg, a10..a13, tflg, tdflg, tslim, dirflg
    const std::vector<std::string> columns = {"1", "0", "2", "0", "0", "0", "0", "3 1", "4 1", "0", "0", "0", "5",
                                              "1", "0", "0.0", "1"};
    for (std::size_t i = 0; i < columns.size(); ++i) EXPECT_EQ(value(11 + i), columns[i]) << lines[11 + i];
    EXPECT_EQ(lines[12], "0              a2: real column of DIF, diffuse shortwave: not in the input (0 = not measured)");
    // The columns are put into skyflag's order, so the dome temperature moves from second to last.
    // The digits stay as written, without conversion of units, and the empty cell becomes -9999.
    EXPECT_EQ(lines_of_text(dir.read("some/data/some.dat")),
              (std::vector<std::string>{"year mo dy hr mi     GSW     DIR      RH     Prs   LWuTd",
                                        "2016  1  1 18  0   590.2     500   0.399   77.80   270.1",
                                        "2016  1  1 18  1   591.0   -9999   0.401   77.81   270.2"}));
    const auto records = lines_of_text(output("some", "20160101.qdat"));
    ASSERT_EQ(records.size(), 3u);
    // 77.80 kPa is 778.0 hPa, right-aligned in ten characters. The conversion happens in the QC
    // run, as the data file above still holds 77.80.
    EXPECT_EQ(records[1].substr(106, 10), "     778.0") << "Prs converted from kPa";
    EXPECT_EQ(records[1].substr(146, 10), "     270.1") << "LWuTd in kelvin";
}

// Z and AU of every record: time and site read right, whatever the values.
std::vector<std::string> times_and_sun(const std::string& records) {
    std::vector<std::string> kept;
    // substr throws when a line has fewer than 261 characters, so a short record fails the test
    // instead of being compared in part.
    for (const std::string& line : lines_of_text(records)) kept.push_back(line.substr(0, 16) + line.substr(261, 18));
    return kept;
}

TEST_F(ImportRun, BsrnMonthsPlainAndGzippedGiveTheDaysSolarGeometry) {
    testing::BsrnText january = alamosa.bsrn();
    testing::BsrnText february = january;
    february.month = 2;
    // Two hours are enough for the second month; with the header they give the 121 lines expected
    // below.
    february.minutes.resize(120);
    // One file has CR LF line ends and is plain, the other is compressed; both must be read alike
    // in one run.
    dir.write("in/ala0116.dat", january.text("\r\n"));
    dir.write("in/ala0216.dat.gz", gzip(february.text()));
    import_and_run({"-o", "bsrn", "in/ala0116.dat", "in/ala0216.dat.gz"}, "bsrn");
    EXPECT_EQ(dir.read("bsrn/skyflag.dir"), "ala0116.dat\r\nala0216.dat\r\n");
    EXPECT_EQ(times_and_sun(output("bsrn", "20160101.qdat")), times_and_sun(output("surfrad", "20160101.qdat")));
    EXPECT_EQ(lines_of_text(output("bsrn", "20160201.qdat")).size(), 121u);
    const auto converted = lines_of_text(dir.read("bsrn/data/ala0116.dat"));
    EXPECT_EQ(converted[0], "year mo dy hr mi     GSW     DIF     DIR    SWup    LWdn    LWup      Ta      RH     Prs");
    // The fluxes are whole numbers here, so the QC results cannot be expected to match the
    // reference run, and only times and sun are compared.
    EXPECT_EQ(converted[1], "2016  1  1  0  0      -2       2       2      -1     186     276    -7.6    52.7     774");
    const auto configuration = lines_of_text(output("bsrn", "skyflag.cnf"));
    EXPECT_EQ(configuration[1], "37.7           slat: site latitude, degrees north (LR0004 of in/ala0116.dat)");
    EXPECT_EQ(configuration[2], "-105.92        xlong: site longitude, degrees east (west is negative)");
}

}  // namespace
}  // namespace skyflag
