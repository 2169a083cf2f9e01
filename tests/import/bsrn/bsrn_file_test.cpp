// Station-to-archive files: every record type read by its columns, missing values, line ends, and the files
// the format does not allow.
#include <gtest/gtest.h>

#include "import/bsrn_text.h"
#include "import/captured_rows.h"
#include "import/gzip_text.h"
#include "import/bsrn/bsrn_file.h"
#include "import/import_error.h"
#include "import/refusal.h"
#include "support/scratch_dir.h"

namespace skyflag {
namespace {

using testing::BsrnMinute;
using testing::BsrnText;
using testing::CapturedRows;
using testing::refusal_of;
using testing::ScratchDir;

class BsrnFile : public ::testing::Test {
protected:
    BsrnFile() {
        month.minutes = {
            {1, 0, 5, 0, 4, 330, 12.3, 87.5, 1012, 1, 380},
            {1, 1, -999, 2, -999, 331, -99.9, -99.9, -999, std::nullopt, std::nullopt},
            {30, 1439, 800, 900, 120, 350, 25.0, 40.0, 1009, 170, 480},
        };
    }

    BsrnFileInfo convert(const std::string& text) {
        dir.write("cab0616.dat", text);
        TextFile in(dir.path("cab0616.dat"));
        return reader.convert(in, rows);
    }
    std::string refusal(const std::string& text) { return refusal_of([&] { convert(text); }); }

    BsrnText month;
    BsrnReader reader;
    CapturedRows rows;
    ScratchDir dir;
};

TEST_F(BsrnFile, ReadsEveryRecordTypeByItsColumns) {
    const BsrnFileInfo info = convert(month.text());
    EXPECT_EQ(info.station, 12);
    EXPECT_EQ(info.year, 2016);
    EXPECT_EQ(info.month, 6);
    EXPECT_TRUE(info.upward);
    EXPECT_NEAR(*info.site.latitude, 51.968, 1e-9);
    EXPECT_NEAR(*info.site.longitude, 4.928, 1e-9);
    EXPECT_EQ(info.site.elevation, 0.0);

    // Columns: GSW DIF DIR SWup LWdn LWup Ta RH Prs, as written; -999 and -99.9 are missing, as is a minute
    // without LR0300.
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(rows.rows[0].time, "2016-06-01 00:00");
    EXPECT_EQ(rows.rows[0].values, (std::vector<std::string>{"5", "4", "0", "1", "330", "380", "12.3", "87.5", "1012"}));
    EXPECT_EQ(rows.rows[1].time, "2016-06-01 00:01");
    EXPECT_EQ(rows.rows[1].values, (std::vector<std::string>{"", "", "2", "", "331", "", "", "", ""}));
    EXPECT_EQ(rows.rows[2].time, "2016-06-30 23:59");
    EXPECT_EQ(rows.rows[2].values, (std::vector<std::string>{"800", "120", "900", "170", "350", "480", "25.0", "40.0", "1009"}));
}

// A compressed file's check shows it whole, with or without a line end after its last line.
TEST_F(BsrnFile, ReadsCrLfLineEndsAndACompressedFileWithoutUpwardRecords) {
    for (BsrnMinute& m : month.minutes) m.shortwaveUp = m.longwaveUp = std::nullopt;
    const std::string text = month.text("\r\n");
    EXPECT_FALSE(convert(testing::gzip(text.substr(0, text.size() - 2))).upward);
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(rows.rows[2].values[0], "800");
    EXPECT_EQ(rows.rows[2].values[3], "");
}

TEST_F(BsrnFile, GivesMinutesInTimeOrderWhateverTheFileOrder) {
    std::swap(month.minutes[0], month.minutes[2]);
    convert(month.text());
    EXPECT_EQ(rows.rows.front().time, "2016-06-01 00:00");
    EXPECT_EQ(rows.rows.back().time, "2016-06-30 23:59");
}

// One reader converts file after file: nothing of a month before, read whole or refused, reaches the next.
TEST_F(BsrnFile, ReaderKeepsNothingFromTheFileBefore) {
    BsrnText bad = month;
    bad.minutes[2].day = 31;  // June has 30 days: refused after the first minutes were read
    EXPECT_NE(refusal(bad.text()), "no refusal");
    convert(month.text());
    BsrnText single = month;
    single.minutes = {month.minutes[1]};
    rows.rows.clear();
    convert(single.text());
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].time, "2016-06-01 00:01");
    EXPECT_EQ(rows.rows[0].values, (std::vector<std::string>{"", "", "2", "", "331", "", "", "", ""}));
}

// A line of the file's text replaced: the line that holds `find`.
std::string with_line(const std::string& text, const std::string& find, const std::string& replacement) {
    const std::size_t at = text.find(find);
    const std::size_t begin = text.rfind('\n', at) + 1;
    return text.substr(0, begin) + replacement + text.substr(text.find('\n', at));
}

// Real files end a line where its last number ends and may leave a field blank; record headers come as *U or *C.
TEST_F(BsrnFile, ReadsShortLinesAndBlankFieldsAsMissing) {
    std::string text = month.text();
    for (const char* header : {"*U0001", "*U0100", "*U0300"}) {
        text.replace(text.find(header), 6, std::string("*C") + (header + 2));
    }
    // Minute 0: the second line stops after the longwave group (no temperature, humidity, pressure); minute 1:
    // the first line stops after the global group, the global mean blank.
    const std::string minute0Line2 = "             4   0.0    4    4    330   0.0  330  330     12.3  87.5 1012";
    const std::string minute1Line1 = "  1    1   -999   0.0 -999 -999      2   0.0    2    2";
    ASSERT_NE(text.find(minute0Line2 + "\n"), std::string::npos);
    ASSERT_NE(text.find(minute1Line1 + "\n"), std::string::npos);
    text.replace(text.find(minute0Line2), minute0Line2.size(), minute0Line2.substr(0, 54));
    text.replace(text.find(minute1Line1), minute1Line1.size(), "  1    1          0.0 -999 -999");
    convert(text);
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(rows.rows[0].values, (std::vector<std::string>{"5", "4", "0", "1", "330", "380", "", "", ""}));
    EXPECT_EQ(rows.rows[1].values, (std::vector<std::string>{"", "", "", "", "331", "", "", "", ""}));
}

TEST_F(BsrnFile, RefusesWhatTheFormatDoesNotAllow) {
    const std::string good = month.text();
    BsrnText noDescription = month;
    noDescription.description = false;
    BsrnText noBasic = month;
    noBasic.basic = false;
    BsrnText late = month;
    late.minutes[0].minute = 1440;
    BsrnText july31 = month;
    july31.minutes[2].day = 31;
    BsrnText twice = month;
    twice.minutes[1].minute = 0;
    const std::string line2 = " 12  6 2016      1";
    const std::string basicLine1 = "  1    0      5   0.0    5    5      0   0.0    0    0";
    const std::string basicLine2 = "              4   0.0    4    4    330   0.0  330  330     12.3  87.5 1012";

    const std::string kNoCoordinates = "11: LR0004 line 6 must start with latitude + 90, longitude + 180 and altitude (the "
                                       "line is not quoted: the station description may hold addresses)";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {noDescription.text(), " no LR0004 (station description): the station's coordinates are unknown"},
        {noBasic.text(), " no LR0100 (basic measurements)"},
        {late.text(), "15: minute 1440 is out of range (0 to 1439)"},
        {july31.text(), "19: day 31 is not a day of 2016-6"},
        {twice.text(), "17: day 1 minute 0 is given twice"},
        {"*U0100\n" + good, "1: not a BSRN station-to-archive file: the first line must be *U0001 or *C0001"},
        {with_line(good, line2, " 12 13 2016      1"), "2: month 13 is not 1 to 12"},
        {with_line(good, line2, " 12  6 20x6"), "2: year in columns 7-11 is not a whole number: ' 20x6'"},
        {with_line(good, line2, " 12  6 1899      1"), "2: year 1899 lies outside 1900 to 2099"},
        {with_line(good, " 127.0.0.1", " 127.0.0.1\n*U0100"), "11: LR0004 ends before its coordinates (its line 6)"},
        {with_line(good, " 141.968", " 141.968 184.928"), kNoCoordinates},
        // A line too many before the coordinates moves an e-mail address to line 6: refused, not repeated.
        {with_line(good, " +00 000", " +00 000 000000\n second address line"), kNoCoordinates},
        {with_line(good, " 141.968", " 190.000 184.928    0  6260"), "11: LR0004 coordinates out of range: latitude + 90 "
                                                                     "must lie within 0..180 and longitude + 180 within 0..360"},
        {with_line(good, "*U0002", "*X0002"), "3: '*X0002' is not a logical-record header (*U or *C, then 4 digits)"},
        {with_line(good, "*U0002", "*U02 scientist@example.org"), "3: '*U02 s'... is not a logical-record header (*U or "
                                                                  "*C, then 4 digits)"},
        {with_line(good, basicLine1, basicLine1 + "  7"), "15: text after column 54, where this record's lines end: '  7'"},
        {with_line(good, basicLine1, std::string(basicLine1).replace(8, 7, "     5x")),
         "15: global mean in columns 9-15 is not a number: '5x'"},
        {with_line(good, basicLine1, std::string(basicLine1).replace(0, 3, "  x")),
         "15: day of month in columns 1-3 is not a whole number: '  x'"},
        {good.substr(0, good.find("*U0300") - 1 - 74), "19: LR0100 ends after the first of the two lines of a minute"},
        // Two months in one file, or a station described twice.
        {good + "*U0001\n 12  7 2016      1\n", "24: a second LR0001 (station and month): a file holds one station-month"},
        {with_line(good, "*U0100", "*C0004\n*U0100"), "14: a second LR0004 (station description): a file describes its "
                                                       "station once"},
        // Numbers are right-justified: a line that ends inside a field cut a number short.
        {with_line(good, basicLine1, "  1    0    4"), "15: the line ends inside the global mean (columns 9-15): '    4' "
                                                    "is a number cut short"},
        {with_line(good, basicLine2, basicLine2.substr(0, 72)), "16: the line ends inside the pressure (columns 70-74): "
                                                                 "' 10' is a number cut short"},
        {with_line(good, basicLine1, "  1   4"), "15: the line ends inside the minute of day (columns 4-8): '   4' is a "
                                              "number cut short"},
        // The last line without a line end stops inside a field: the file is cut short.
        {good.substr(0, good.size() - 4), "23: the file ends without a line end inside the net radiation maximum (columns "
                                          "72-77): it is cut short"},
        {good.substr(0, good.size() - 1), "23: the file ends without a line end: it is cut short"},
    };
    for (const auto& [text, message] : cases) EXPECT_EQ(refusal(text), message);
}

}  // namespace
}  // namespace skyflag
