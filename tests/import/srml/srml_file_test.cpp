// SRML day files: the first line's elements, the rows' end-of-minute times in local standard time, flags, and the
// rows that break the layout.
#include <gtest/gtest.h>

#include "import/captured_rows.h"
#include "import/import_error.h"
#include "import/refusal.h"
#include "import/srml/srml_file.h"
#include "support/scratch_dir.h"

namespace skyflag {
namespace {

using testing::CapturedRows;
using testing::refusal_of;
using testing::ScratchDir;

// Station 94999, 2016: global, direct normal from two instruments (the second not read), an element not read,
// diffuse, air temperature.
const std::string kFirstLine = "94999\t2016\t1000\t0\t2010\t0\t2011\t0\t7008\t0\t3000\t0\t9300\t0\n";

class SrmlFile : public ::testing::Test {
protected:
    void convert(const std::string& rows) {
        dir.write("day.txt", kFirstLine + rows);
        TextFile in(dir.path("day.txt"));
        std::string_view line;
        in.next_line(line);
        const SrmlHeader header = *read_srml_header(line);
        convert_srml_rows(in, header, header.quantities, -8 * 60, captured);
    }

    ScratchDir dir;
    CapturedRows captured;
};

TEST_F(SrmlFile, ReadsTheFirstInstrumentOfEachKnownElement) {
    const auto header = read_srml_header(kFirstLine.substr(0, kFirstLine.size() - 1));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->station, 94999);
    EXPECT_EQ(header->year, 2016);
    EXPECT_EQ(header->quantities, (std::vector<Quantity>{Quantity::GSW, Quantity::DIF, Quantity::DIR, Quantity::Ta}));
    EXPECT_EQ(header->codes, (std::vector<std::string>{"1000", "3000", "2010", "9300"}));
    for (const char* line : {"94999\t2016\t1000", "94999\t1850\t1000\t0", "94999\t2016\t1000\tx", "1\t1\t0\t12"}) {
        EXPECT_FALSE(read_srml_header(line)) << line;
    }
}

TEST_F(SrmlFile, TimesEndTheirMinuteInLocalStandardTime) {
    convert("1\t1\t5\t12\t6\t12\t7\t12\t8\t12\t9\t12\t-1.5\t12\n"
            "366\t2400\t-9999\t99\t6\t99\t7\t12\t8\t12\t9\t12\t2.5\t12\n");
    ASSERT_EQ(captured.rows.size(), 2u);
    // 0001 on 1 January, UTC-8: the minute from 00:00 local, 08:00 UTC.
    EXPECT_EQ(captured.rows[0].time, "2016-01-01 08:00");
    EXPECT_EQ(captured.rows[0].values, (std::vector<std::string>{"5", "9", "6", "-1.5"}));
    EXPECT_EQ(captured.rows[1].time, "2017-01-01 07:59");
    EXPECT_EQ(captured.rows[1].values, (std::vector<std::string>{"", "9", "", "2.5"})) << "flag 99 and -9999 missing";
}

// A data file's number holds at most 30 digits: a longer one is written as the shortest text of the same number.
TEST_F(SrmlFile, ValuesOfMoreDigitsThanADataFileHoldsAreShortened) {
    convert("1	1	." + std::string(30, '0') + "25	12	6	12	7	12	8	12	9	12	1	12\n");
    ASSERT_EQ(captured.rows.size(), 1u);
    EXPECT_EQ(captured.rows[0].values[0], "2.5e-31");
}

TEST_F(SrmlFile, RefusesRowsThatBreakTheLayout) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1\t1\t5\t12\n", "2: 4 fields; the first line's 6 elements give rows of 14 (day of year, HHMM, a value and a "
                          "flag each)"},
        {"1\t0\t5\t12\t6\t12\t7\t12\t8\t12\t9\t12\t1\t12\n",
         "2: no day of year of 2016 and time from 0001 to 2400 in '1' and '0'"},
        {"367\t1\t5\t12\t6\t12\t7\t12\t8\t12\t9\t12\t1\t12\n",
         "2: no day of year of 2016 and time from 0001 to 2400 in '367' and '1'"},
        {"1\t0060\t5\t12\t6\t12\t7\t12\t8\t12\t9\t12\t1\t12\n",
         "2: no day of year of 2016 and time from 0001 to 2400 in '1' and '0060'"},
        {"1\t1\t5x\t12\t6\t12\t7\t12\t8\t12\t9\t12\t1\t12\n", "2: '5x' is not a number"},
    };
    for (const auto& [rows, message] : cases) EXPECT_EQ(refusal_of([&] { convert(rows); }), message);
}

}  // namespace
}  // namespace skyflag
