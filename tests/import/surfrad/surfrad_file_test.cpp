// SURFRAD daily files: the station line, and the records skyflag could not read.
#include <gtest/gtest.h>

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

TEST(SurfradStationLine, GivesAWestLongitudeWhateverItsSign) {
    const auto site = read_surfrad_station_line("   37.70  105.92 2317 m version 1");
    ASSERT_TRUE(site);
    EXPECT_EQ(site->latitude, 37.7);
    EXPECT_EQ(site->longitude, -105.92);
    EXPECT_EQ(site->elevation, 2317.0);
    EXPECT_EQ(read_surfrad_station_line("  40.05 -88.37  213 m version 2")->longitude, -88.37);
    for (const char* line : {"   37.70  105.92 2317 m", "   37.70  105.92 2317 ft version 1", " Alamosa",
                             "   97.70  105.92 2317 m version 1", " 2016   1  1  1  0  0  0.000  91.65"}) {
        EXPECT_FALSE(read_surfrad_station_line(line)) << line;
    }
}

class SurfradFile : public ::testing::Test {
protected:
    std::string refusal(const std::vector<std::string>& records) {
        dir.write("ala16001.dat", day.file(records));
        LineReader in(dir.path("ala16001.dat"));
        Timeline timeline;
        return refusal_of([&] { check_surfrad_file(in, timeline); });
    }

    RealDay day;
    ScratchDir dir;
};

TEST_F(SurfradFile, ChecksEveryRecordOfTheRealDay) {
    dir.write("ala16001.dat", day.file(day.records(0, day.size())));
    LineReader in(dir.path("ala16001.dat"));
    Timeline timeline;
    const SurfradStation station = check_surfrad_file(in, timeline);
    EXPECT_EQ(station.name, "Alamosa");
    EXPECT_EQ(station.site.longitude, -105.92);
    EXPECT_EQ(timeline.minutes(), 1440);
    EXPECT_EQ(to_text(*timeline.last()), "2016-01-01 23:59");
}

TEST_F(SurfradFile, RefusesRecordsSkyflagCouldNotRead) {
    auto records = day.records(0, 3);
    const std::string record = records[1];
    records[1] = record.substr(0, record.rfind(' '));
    EXPECT_EQ(refusal(records), "4: 47 values; a record holds 48 (6 whole numbers and 42 reals)");
    records[1] = RealDay::with(record, RealDay::Hour, "0.5");
    EXPECT_EQ(refusal(records), "4: '0.5' is not a whole number");
    records[1] = RealDay::with(record, RealDay::Day, "32");
    EXPECT_EQ(refusal(records), "4: no valid date and time in year, month, day, hour, minute");
    records[1] = record + "x";
    EXPECT_EQ(refusal(records), "4: '0x' is not a number");
    records[1] = records[0];
    EXPECT_EQ(refusal(records), "4: time 2016-01-01 00:00 does not come after 2016-01-01 00:00: the rows must be in time "
                                "order, each minute once");
}

}  // namespace
}  // namespace skyflag
