/*
 * Pins down how write_fixed turns a list of typed items into text records under a Fortran-like
 * layout notation. The helpers parse the notation, write into a sink that keeps the records, and
 * hand them back for comparison. The tests go from rejected notations and single descriptors to
 * what happens when items or descriptors run out first, and end with full-width header, counter
 * and data lines.
 */
#include "textio/fixed_layout.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace skyflag {
namespace {

// Each record is copied into a string of its own, so it outlives the buffer that written() lends
// to the writer.
struct CapturedRecords : RecordSink {
    std::vector<std::string> records;
    void write_record(std::string_view text) override { records.emplace_back(text); }
};

using Records = std::vector<std::string>;

Records written(std::string_view notation, const std::vector<Item>& items) {
    CapturedRecords sink;
    std::string buffer;
    write_fixed(sink, Layout(notation), items, buffer);
    return sink.records;
}

// EXPECT_EQ does not stop the test, so an empty result is turned into an empty string here instead
// of calling front() on an empty vector.
std::string written_line(std::string_view notation, const std::vector<Item>& items) {
    const Records records = written(notation, items);
    EXPECT_EQ(records.size(), 1u) << notation;
    return records.empty() ? std::string() : records.front();
}

TEST(LayoutNotation, MalformedLayoutsAreRejected) {
    for (const char* notation : {"", "Q5", "I", "I0", "F10", "F10.", "F.1", "0I5", "2(I5", "I5)", "'abc", "X", "0X",
                                 "I5,", "I5 I6", "A,,A", "()"}) {
        EXPECT_THROW(Layout{notation}, std::invalid_argument) << notation;
    }
}

TEST(FixedLayoutWrite, FieldsOfEachDescriptor) {
    struct Case {
        const char* notation;
        std::vector<Item> items;
        const char* expected;
    };
    // Text wider than its field keeps its left part (abcdef in A3 gives abc), and shorter text is
    // set to the right (abc in A8 gets five leading blanks). A without a width takes the whole
    // text. A negative value that rounds to zero loses its sign, and a number too wide for its
    // field fills it with asterisks, here five for F5.1 and five for I5.
    const Case cases[] = {
        {"I8", {20120315}, "20120315"},
        {"2I8", {20120315, 5}, "20120315       5"},
        {"A,I4,2F12.6", {"  irl1,irc1m,irc1d= ", 1, 0.5, -1.25}, "  irl1,irc1m,irc1d=    1    0.500000   -1.250000"},
        {"A,2F12.6",
         {"Dif ir loss full corr dry: ", 11.0, -0.0000004},
         "Dif ir loss full corr dry:    11.000000    0.000000"},
        {"A3,A8,A", {"abcdef", "abc", "xyz "}, "abc     abcxyz "},
        {"A", {""}, ""},
        {"I3,2X,I3", {1, 2}, "  1    2"},
        {"2X,I3", {1}, "    1"},
        {"'a''b',I2,\"c\"", {1}, "a'b 1c"},
        {"i3, f5.1", {1, 2.0}, "  1  2.0"},
        {"2(I2,2F4.1)", {1, 0.5, 1.5, 2, 2.5, 3.5}, " 1 0.5 1.5 2 2.5 3.5"},
        {"2A2,2('-',I1)", {"a", "b", 1, 2}, " a b-1-2"},
        {"F5.1,I5", {123456.0, 123456}, "**********"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(written_line(c.notation, c.items), c.expected) << c.notation;
    }
}

TEST(FixedLayoutWrite, RunningOutOfItemsEndsTheRecordAtTheNextDataDescriptor) {
    EXPECT_EQ(written("I8", {}), Records{""});
    // Blanks from X are written only once something follows them, so the 2X leaves no trace here;
    // a literal, as in the next case, is still written.
    EXPECT_EQ(written("I3,2X,I3", {1}), Records{"  1"});
    EXPECT_EQ(written("I3,'|',I3,'|'", {1}), Records{"  1|"});
    EXPECT_EQ(written("I3,/,I3", {1, 2}), (Records{"  1", "  2"}));
    // The slash has already closed the first record, so the missing second item leaves an empty
    // record behind.
    EXPECT_EQ(written("I3,/,I3", {1}), (Records{"  1", ""}));
    EXPECT_EQ(written("'title',3X", {}), Records{"title"});
}

TEST(FixedLayoutWrite, RunningOutOfDescriptorsRestartsAtTheLastTopLevelGroup) {
    EXPECT_EQ(written("I3", {1, 2, 3}), (Records{"  1", "  2", "  3"}));
    EXPECT_EQ(written("2I3", {1, 2, 3}), (Records{"  1  2", "  3"}));
    // The leading 'x' lies before the group and appears only once. The restart takes 2(I3) with
    // its count and then the '|' after it; the fifth item ends the third record before that
    // literal.
    EXPECT_EQ(written("'x',2(I3),'|'", {1, 2, 3, 4, 5}), (Records{"x  1  2|", "  3  4|", "  5"}));
    EXPECT_EQ(written("'x',2(I3),'|'", {1, 2, 3, 4}), (Records{"x  1  2|", "  3  4|"}));
    // The restart goes to the outer group, not the nested one: 6 is written by I2 as " 6", where
    // I3 would have given two blanks.
    EXPECT_EQ(written("I1,2(I2,1(I3))", {1, 2, 3, 4, 5, 6}), (Records{"1 2  3 4  5", " 6"}));
    EXPECT_EQ(written("A,1X,2(2X,A2)", {"t", "ab", "cd", "ef"}), (Records{"t   ab  cd", "  ef"}));
}

TEST(FixedLayoutWrite, ProgrammingErrorsAreReported) {
    // a layout whose restart would take no item
    EXPECT_THROW(written("'abc'", {1}), std::logic_error);
    // The layout as a whole takes an item, but the group it restarts at takes none, so the second
    // item could never be written.
    EXPECT_THROW(written("I3,2('x')", {1, 2}), std::logic_error);
    // an item of the wrong type for its descriptor
    EXPECT_THROW(written("I5", {1.0}), std::logic_error);
    // Items are not converted between types: a whole number does not pass for a real, nor a real
    // for a whole number.
    EXPECT_THROW(written("F5.1", {1}), std::logic_error);
    EXPECT_THROW(written("A", {1}), std::logic_error);
}

// The column titles of the output files: a title text, then 4 blanks and an 8-character title per extra column.
TEST(FixedLayoutWrite, HeaderLayouts) {
    // As wide as the 42 fields of the short record: 16 + 140 + 105 + 9 + 9 + 30 = 309. Each extra
    // title takes 4 + 8 = 12 columns, the width of F12.4 in the data lines.
    const std::string title(309, 't');
    EXPECT_EQ(written_line("A,60(4X,A8)", {title}), title);
    EXPECT_EQ(written_line("A,60(4X,A8)", {title, "SZAfile ", "WindSpd ", "WindDir "}),
              title + "    SZAfile     WindSpd     WindDir ");
    const std::string long_title(889, 't');
    EXPECT_EQ(written_line("A,1X,60(4X,A8)", {long_title}), long_title);
    // The 1X comes before the repeated group, so only the first extra title gets a fifth blank;
    // without extra titles it vanishes along with the 4X.
    EXPECT_EQ(written_line("A,1X,60(4X,A8)", {long_title, "SZAfile ", "WindDir "}),
              long_title + "     SZAfile     WindDir ");
}

std::vector<Item> counter_row(int counters) {
    std::vector<Item> items{20160101};
    // The counters cycle through 0, 1 and -1, and the last is 1440, so a lost or shifted counter
    // shows up at the end of the row.
    for (int i = 1; i <= counters; ++i) items.emplace_back(i == counters ? 1440 : i % 3 - 1);
    return items;
}

TEST(FixedLayoutWrite, CounterRowStopsAfterTheLastCounter) {
    // The layout has room for 100 counters but only 67 are given: 8 + 67 * 6 = 410 characters,
    // with no padding for the rest.
    const std::string row = written_line("I8,100I6", counter_row(67));
    ASSERT_EQ(row.size(), 410u);
    EXPECT_EQ(row.substr(0, 20), "20160101     0     1");
    EXPECT_EQ(row.substr(398), "    -1  1440");
}

// The first line of a combined output: the short record of 42 fields and three extra columns.
TEST(FixedLayoutWrite, ShortRecordLine) {
    const char* layout = "2I8,14F10.1,21I5,F9.1,F9.5,3F10.1,61F12.4";
    std::vector<Item> items{20160101, 0};
    for (double v : {8.6, 2.7, 6.8, 1.8, -0.8, 186.3, 276.0, 265.5, 52.7, 773.5, 267.4, 266.9, 266.8, 266.7}) {
        items.emplace_back(v);
    }
    for (int flag : {0, 0, 0, 0, 0, 0, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}) items.emplace_back(flag);
    for (double v : {91.7, 0.98332, -9999.0, 4.5, 4.5}) items.emplace_back(v);

    const std::string fields =
        "20160101       0       8.6       2.7       6.8       1.8      -0.8     186.3     276.0     265.5      52.7"
        "     773.5     267.4     266.9     266.8     266.7    0    0    0    0    0    0   -1   -1   -1    0    0"
        "    0    0    0    0    0    0    0    0    1    1     91.7  0.98332   -9999.0       4.5       4.5";
    ASSERT_EQ(fields.size(), 309u);
    EXPECT_EQ(written_line(layout, items), fields);

    // Added to the same items, so the first 309 characters must stay as they were, with 12 more
    // for each extra value.
    for (double v : {91.65, 3.1, 304.7}) items.emplace_back(v);
    EXPECT_EQ(written_line(layout, items), fields + "     91.6500      3.1000    304.7000");
}

TEST(FixedLayoutWrite, LongRecordLine) {
    const char* layout = "2I8,14F10.1,21I5,F9.1,F9.5,29F10.1,3F10.3,29F10.1,61F12.4";
    std::vector<Item> items{20120315, 5};
    for (int i = 0; i < 14; ++i) items.emplace_back(-9999.0);
    for (int i = 0; i < 21; ++i) items.emplace_back(-1);
    items.emplace_back(45.25);
    items.emplace_back(0.98765);
    for (int i = 0; i < 29; ++i) items.emplace_back(1368.0);
    for (int i = 0; i < 3; ++i) items.emplace_back(0.0255);
    for (int i = 0; i < 29; ++i) items.emplace_back(123456789.0);
    const std::string line = written_line(layout, items);
    ASSERT_EQ(line.size(), 889u);
    EXPECT_EQ(line.substr(0, 26), "20120315       5   -9999.0");
    // Column 261 follows the dates, the 14 reals and the 21 flags (16 + 140 + 105). 45.25 is an
    // exact tie in binary and rounds up to 45.3.
    EXPECT_EQ(line.substr(261, 28), "     45.3  0.98765    1368.0");
    // 0.0255 is stored slightly below its decimal value, so it rounds down to 0.025. 123456789.0
    // needs 11 characters in F10.1 and becomes ten asterisks.
    EXPECT_EQ(line.substr(569, 40), "     0.025     0.025     0.025**********");

    items.emplace_back(-9999.0);
    EXPECT_EQ(written_line(layout, items).substr(889), "  -9999.0000");
}

}  // namespace
}  // namespace skyflag
