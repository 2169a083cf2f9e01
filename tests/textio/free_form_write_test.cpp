/*
 * Checks how write_free lays out items in records and hands each finished record to a RecordSink.
 * An integer takes 12 columns, a real 25 and a text its own length, with nothing put between them.
 * An item that would pass column 80 opens the next record, unless it is the first of its record.
 * The helper written collects the records so that a whole statement can be compared at once.
 */
#include "textio/free_form_write.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skyflag {
namespace {

// The sink receives only a view, so each record is copied into a string that can be compared after
// write_free has returned.
struct CapturedRecords : RecordSink {
    std::vector<std::string> records;
    void write_record(std::string_view text) override { records.emplace_back(text); }
};

std::vector<std::string> written(std::initializer_list<Item> items) {
    CapturedRecords sink;
    write_free(sink, items);
    return sink.records;
}

using Records = std::vector<std::string>;

TEST(FreeFormWrite, ItemsFollowOneAnotherWithoutSeparators) {
    EXPECT_EQ(written({"  slat= ", 37.7}), Records{"  slat=     37.7000000000000     "});
    EXPECT_EQ(written({"  nh=", 2}), Records{"  nh=           2"});
    EXPECT_EQ(written({"  path= <", "data/   ", ">"}), Records{"  path= <data/   >"});
    // A statement without items still writes one record, an empty one, just as a single empty text
    // does.
    EXPECT_EQ(written({}), Records{""});
    EXPECT_EQ(written({""}), Records{""});
}

TEST(FreeFormWrite, AnItemPassingColumnEightyStartsTheNextRecord) {
    // exactly 80 columns stay on one record
    EXPECT_EQ(written({"  i,cf(i),cf2(i)= ", 1, 1.2, 1.5}),
              Records{"  i,cf(i),cf2(i)=            1    1.20000000000000         1.50000000000000     "});
    // 23 + 12 + 25 = 60: the second real would reach column 85
    EXPECT_EQ(written({"   WARNING: Lim1 < Lim2", 4, 10.0, 5.0}),
              (Records{"   WARNING: Lim1 < Lim2           4    10.0000000000000     ",
                       "    5.00000000000000     "}));
    // seven reals: three per record
    const Records reals = written({1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0});
    ASSERT_EQ(reals.size(), 3u);
    // Three reals fill 3 * 25 = 75 columns, and a fourth would reach 100.
    EXPECT_EQ(reals[0].size(), 75u);
    EXPECT_EQ(reals[1], "    4.00000000000000         5.00000000000000         6.00000000000000     ");
    EXPECT_EQ(reals[2], "    7.00000000000000     ");
    // text breaks like any other item
    EXPECT_EQ(written({std::string(70, 'a'), "0123456789", "x"}),
              (Records{std::string(70, 'a') + "0123456789", "x"}));
}

TEST(FreeFormWrite, TheFirstItemOfARecordIsNeverMoved) {
    const std::string header(410, 'h');
    EXPECT_EQ(written({header}), Records{header});
    EXPECT_EQ(written({header, 3}), (Records{header, "           3"}));
    // The header is far wider than 80 columns, yet it is moved only once, to a record of its own,
    // and stays whole there.
    EXPECT_EQ(written({"ab", header}), (Records{"ab", header}));
    // an empty text adds nothing, so it does not end a long record
    EXPECT_EQ(written({header, ""}), Records{header});
}

TEST(FreeFormWrite, TextKeepsItsTrailingBlanks) {
    EXPECT_EQ(written({"SZAfile ", "|"}), Records{"SZAfile |"});
}

}  // namespace
}  // namespace skyflag
