// SURFRAD, baseline-station and SOLRAD daily files: the station line, both layouts, the unit of the pyrgeometer
// temperatures, and the records skyflag could not read.
#include <gtest/gtest.h>

#include <tuple>

#include "import/import_error.h"
#include "import/surfrad/surfrad_file.h"
#include "import/refusal.h"
#include "support/real_day.h"
#include "support/scratch_dir.h"

namespace skyflag {
namespace {

using testing::RealDay;
using testing::refusal_of;
using testing::ScratchDir;

// Tests the reader of the station line on its own, then the check of whole daily files. The
// fixture joins chosen records of a real day into a file in a scratch folder, and
// check_surfrad_file reads it through a TextFile, fills a Timeline with the times and returns what
// it found in a DailyFile. A layout, number or time that breaks the rules ends in a refusal. A
// value that skyflag alone would not read is only noted in the result.
TEST(SurfradStationLine, GivesAWestLongitudeWhateverItsSign) {
    const auto site = read_surfrad_station_line("   37.70  105.92 2317 m version 1");
    ASSERT_TRUE(site);
    EXPECT_EQ(site->latitude, 37.7);
    EXPECT_EQ(site->longitude, -105.92);
    EXPECT_EQ(site->elevation, 2317.0);
    // SURFRAD, a baseline station without a version, SOLRAD with a time zone in place of "m".
    for (const auto& [line, longitude] : std::vector<std::pair<std::string, double>>{
             {"  40.05 -88.37  213 m version 2", -88.37},
             {"   71.316 -156.600  11 m", -156.6},
             {"   35.03796 -106.62211 1617 -7  version 1", -106.62211},
             {"   43.07250 -89.41133 271 -6", -89.41133}}) {
        const auto other = read_surfrad_station_line(line);
        ASSERT_TRUE(other) << line;
        EXPECT_EQ(other->longitude, longitude) << line;
    }
    // In turn: a unit other than m, a version without its number, a station name, a time zone of
    // +15, one of -7.5, a latitude beyond 90 degrees, and a data record.
    for (const char* line : {"   37.70  105.92 2317 ft version 1", "   37.70  105.92 2317 m version", " Alamosa",
                             "   37.70  105.92 2317 +15 version 1", "   37.70  105.92 2317 -7.5",
                             "   97.70  105.92 2317 m version 1", " 2016   1  1  1  0  0  0.000  91.65"}) {
        EXPECT_FALSE(read_surfrad_station_line(line)) << line;
    }
}

class SurfradFile : public ::testing::Test {
protected:
    std::string refusal(const std::vector<std::string>& records) {
        dir.write("ala16001.dat", day.file(records));
        TextFile in(dir.path("ala16001.dat"));
        Timeline timeline;
        return refusal_of([&] { check_surfrad_file(in, timeline); });
    }

    RealDay day;
    ScratchDir dir;
};

TEST_F(SurfradFile, ChecksEveryRecordOfTheRealDay) {
    dir.write("ala16001.dat", day.file(day.records(0, day.size())));
    TextFile in(dir.path("ala16001.dat"));
    Timeline timeline;
    const DailyFile station = check_surfrad_file(in, timeline);
    EXPECT_EQ(station.name, "Alamosa");
    EXPECT_EQ(station.site.longitude, -105.92);
    // One record a minute gives 24 * 60 = 1440, so the last is 23:59 of the same day.
    EXPECT_EQ(timeline.minutes(), 1440);
    EXPECT_EQ(to_text(*timeline.last()), "2016-01-01 23:59");
}

TEST_F(SurfradFile, RefusesRecordsSkyflagCouldNotRead) {
    auto records = day.records(0, 3);
    const std::string record = records[1];
    // Cutting at the last space drops the final value, 48 down to 47. After a good record the
    // count is held against that record's; as the first record, 47 fits no known layout and the
    // message lists the counts that do.
    records[1] = record.substr(0, record.rfind(' '));
    EXPECT_EQ(refusal(records), "4: 47 values; the records before hold 48");
    EXPECT_EQ(refusal({records[1]}), "3: 47 values; a record holds 48 (SURFRAD), 22 or 31 (SOLRAD)");
    // Each case changes the untouched copy in record, so that only one fault is in the file at a
    // time.
    records[1] = RealDay::with(record, RealDay::Hour, "0.5");
    EXPECT_EQ(refusal(records), "4: '0.5' is not a whole number");
    records[1] = RealDay::with(record, RealDay::Day, "32");
    EXPECT_EQ(refusal(records), "4: no valid date and time in year, month, day, hour, minute");
    // The x joins the last value, 0, and the whole text '0x' is judged: a number followed by other
    // characters does not pass as the number.
    records[1] = record + "x";
    EXPECT_EQ(refusal(records), "4: '0x' is not a number");
    // The same minute twice is refused like a step back, since a time has to be later than the one
    // before it.
    records[1] = records[0];
    EXPECT_EQ(refusal(records), "4: time 2016-01-01 00:00 does not come after 2016-01-01 00:00: the rows must be in time "
                                "order, each minute once");
}

// skyflag reads the file where it is, with its own reader: the first value it would not read as the check does is
// found (the import then converts the files).
TEST_F(SurfradFile, FindsTheFirstValueSkyflagWouldNotRead) {
    // Columns count from 0 and six whole numbers come first, so column 8 is the third real.
    const auto global = static_cast<RealDay::Column>(8);
    // The last text is a proper number, but with 1 + 30 + 1 = 32 digits it is longer than the 30 a
    // data file's number holds.
    for (const std::string& value : std::vector<std::string>{"nan", "N/A", "0." + std::string(30, '0') + "1"}) {
        auto records = day.records(0, 3);
        records[1] = RealDay::with(records[1], global, value);
        records[2] = RealDay::with(records[2], global, "nan");
        dir.write("ala16001.dat", day.file(records));
        TextFile in(dir.path("ala16001.dat"));
        Timeline timeline;
        const DailyFile file = check_surfrad_file(in, timeline);
        EXPECT_EQ(file.unreadLine, 4) << value;
        EXPECT_EQ(file.unreadValue, value);
    }
    dir.write("ala16001.dat", day.file(day.records(0, 3)));
    TextFile in(dir.path("ala16001.dat"));
    Timeline timeline;
    EXPECT_EQ(check_surfrad_file(in, timeline).unreadLine, 0) << "-9999.9 is missing to skyflag too";
}

// The real day gives its pyrgeometer temperatures in degrees Celsius (dw_casetemp is its 13th real).
TEST_F(SurfradFile, FindsThePyrgeometerUnitFromTheValuesAndRefusesAnotherInTheFile) {
    // Six whole numbers stand before the reals and columns count from 0, so the 13th real is
    // column 6 + 13 - 1 = 18.
    const RealDay::Column caseTemperature = static_cast<RealDay::Column>(6 + 13 - 1);
    dir.write("ala16001.dat", day.file(day.records(0, 3)));
    TextFile in(dir.path("ala16001.dat"));
    Timeline timeline;
    const DailyFile file = check_surfrad_file(in, timeline);
    EXPECT_EQ(file.pyrgeometerUnit.unit(), Unit::Standard);
    EXPECT_EQ(file.pyrgeometerUnit.reason(), "found degrees Celsius: the values, -6.5 to -5.7, lie below 100, where no "
                                             "temperature in kelvin lies");

    auto records = day.records(0, 3);
    records[2] = RealDay::with(records[2], caseTemperature, "266.5");
    EXPECT_EQ(refusal(records), "5: dw_casetemp 266.5 reads as kelvin, the first pyrgeometer temperature of the file, "
                                "-5.7 at line 3, as degrees Celsius: one unit per file (kelvin from 100 on)");
}

// SOLRAD rows: year, day of year, month, day, hour, minute, decimal hour, zenith, pairs of value and code, then
// standard deviations; Madison's add longwave, case and dome temperature (here in kelvin) and three deviations.
TEST_F(SurfradFile, ReadsBothSolradLayouts) {
    // 8 leading values, 5 pairs and 4 deviations: 8 + 10 + 4 = 22.
    const std::string plain = " Tucson\n   32.23 -110.95  786 -7 version 1\n"
                              " 2019  56  2 25  0  0  0.000  79.30   104.5 0    60.5 0    97.8 0     5.9 0    43.6 0"
                              "     0.382     2.280     0.431     0.066\n";
    // 8 leading values, 8 pairs and 7 deviations: 8 + 16 + 7 = 31. The case and dome temperatures,
    // 265.6 and 265.3, lie above 100 and so give kelvin.
    const std::string longwave = " Lake Town\n   43.10 -89.40 271 -6 version 1\n"
                                 " 2019  56  2 25  0  0  0.000  94.28    -2.3 0     0.0 0     0.4 0 -9999.9 0 -9999.9 1"
                                 "   187.2 0   265.6 0   265.3 0     0.000     0.000     0.000 -9999.900     0.002    "
                                 "26.000    27.000\n";
    for (const auto& [text, values, kelvin] : {std::tuple{plain, 22u, false}, std::tuple{longwave, 31u, true}}) {
        dir.write("day.dat", text);
        TextFile in(dir.path("day.dat"));
        Timeline timeline;
        const DailyFile file = check_surfrad_file(in, timeline);
        EXPECT_EQ(file.layout->network, "SOLRAD");
        EXPECT_EQ(file.layout->values, values);
        // Reals count from 1 after the six whole numbers: longwave 187.2 is the 19th value of its
        // row, hence real 13. 0 stands for a quantity the layout does not have.
        EXPECT_EQ(file.layout->realColumn[number_of(Quantity::LWdn)], kelvin ? 13 : 0);
        // Without pyrgeometer temperatures there is nothing to tell a unit from, so it stays empty
        // rather than falling back to Standard.
        EXPECT_EQ(file.pyrgeometerUnit.unit(), kelvin ? std::optional(Unit::Kelvin) : std::nullopt);
        EXPECT_EQ(to_text(*timeline.first()), "2019-02-25 00:00");
    }
}

}  // namespace
}  // namespace skyflag
