/*
 * Checks how read_free turns text records into numbers and how read_text fits a text to a length.
 * The numeric tests hand a Lines source to read_free, which fills the integer items first and the
 * real items after them. They then compare the items, the outcome and, where it matters, how many
 * records were consumed. Targets often start with recognisable values, because an item the text
 * passes over must keep what it held. The last test compares random short decimals with
 * std::from_chars.
 */
#include "textio/free_form_read.h"

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <random>
#include <cmath>
#include <vector>

#include "support/lines.h"

namespace skyflag {
namespace {

using testing::Lines;

// The test always asks for three items, so expected has three entries, and a 7, 8 or 9 that
// survives in its own place marks an item the text left untouched.
struct IntCase {
    const char* text;
    std::vector<int32_t> expected;  // starting values are 7, 8, 9
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of IntCase;
// failures then show the text in brackets, which makes tabs and edge blanks easier to spot.
void PrintTo(const IntCase& c, std::ostream* os) { *os << '[' << c.text << ']'; }

class ReadIntegers : public ::testing::TestWithParam<IntCase> {};

TEST_P(ReadIntegers, GivesTheValuesOfOneLine) {
    // The second record is there to be left alone: without it, a reader that ran on past the first
    // line could not be told from one that stopped.
    Lines lines({GetParam().text, "next"});
    std::vector<int32_t> items{7, 8, 9};
    ASSERT_TRUE(read_free(lines, items, {}).ok());
    EXPECT_EQ(items, GetParam().expected);
    EXPECT_EQ(lines.consumed(), 1u) << "the rest of the line is skipped, the next statement starts on the next line";
}

// A null value keeps the old item: "2* 1" passes over two items and gives 7, 8, 1. A slash ends
// the statement, and repeats beyond the third item are dropped. Reals lose their fraction towards
// zero, so -3.9 gives -3. An exponent may lack its letter: 1.5+1 is 15. A leading comma does not
// count as a null value.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadIntegers,
    ::testing::Values(IntCase{"1 2 3", {1, 2, 3}}, IntCase{"1,,3", {1, 8, 3}}, IntCase{"5 /", {5, 8, 9}},
                      IntCase{"5/6", {5, 8, 9}}, IntCase{"3*0", {0, 0, 0}}, IntCase{"2*4 1", {4, 4, 1}},
                      IntCase{"5*4", {4, 4, 4}}, IntCase{"2* 1", {7, 8, 1}}, IntCase{"1, ,3", {1, 8, 3}},
                      IntCase{",1,2,3", {1, 2, 3}}, IntCase{"12.7 -3.9 1e2", {12, -3, 100}},
                      IntCase{"1.5+1 25D-1 -0.5", {15, 2, 0}}, IntCase{"\t1,\t2 ,3 extra words", {1, 2, 3}},
                      IntCase{"5. .5 +7", {5, 0, 7}}, IntCase{"2147483647.9 -2147483648 0", {INT32_MAX, INT32_MIN, 0}},
                      IntCase{"0.00000000000000000000000000001e30 123456789e-8 0e99999", {10, 1, 0}}));

struct ErrorCase {
    const char* text;
    FatalCode error;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << '[' << c.text << ']'; }

class ReadErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ReadErrors, AreReported) {
    Lines lines({GetParam().text});
    // One integer is read before one real, so the place of a fault in the text decides which kind
    // of item meets it: "2147483648 1" fails as an integer, "1 1e309" as a real.
    std::vector<int32_t> integers{0};
    std::vector<double> reals{0.0};
    const ReadResult result = read_free(lines, integers, reals);
    EXPECT_EQ(result.outcome, ReadOutcome::Error);
    EXPECT_EQ(result.error, GetParam().error);
}

// Form is judged apart from range: 1e10 is well formed but too large for an integer, while NaN and
// Inf are not numbers at all. Zeros count as digits too, so a tiny decimal with a single nonzero
// digit can still have too many.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadErrors,
    ::testing::Values(ErrorCase{"12a 1", FatalCode::UnreadableNumber}, ErrorCase{"1 x", FatalCode::UnreadableNumber},
                      ErrorCase{"- 1", FatalCode::UnreadableNumber}, ErrorCase{". 1", FatalCode::UnreadableNumber},
                      ErrorCase{"1 1e", FatalCode::UnreadableNumber}, ErrorCase{"1 1.5e+", FatalCode::UnreadableNumber},
                      ErrorCase{"1 NaN", FatalCode::UnreadableNumber}, ErrorCase{"1 Inf", FatalCode::UnreadableNumber},
                      ErrorCase{"*5 1", FatalCode::UnreadableNumber}, ErrorCase{"1 2..5", FatalCode::UnreadableNumber},
                      ErrorCase{"2147483648 1", FatalCode::IntegerOutOfRange},
                      ErrorCase{"-2147483649 1", FatalCode::IntegerOutOfRange},
                      ErrorCase{"1e10 1", FatalCode::IntegerOutOfRange},
                      ErrorCase{"1 1e309", FatalCode::RealOutOfRange},
                      ErrorCase{"1234567890123456789012345678901 1", FatalCode::TooManyDigits},
                      ErrorCase{"1 0.0000000000000000000000000000001", FatalCode::TooManyDigits},
                      ErrorCase{"0*1 1", FatalCode::RepeatCountZero}));

TEST(ReadFree, ThirtyDigitsAreStillANumber) {
    Lines lines({"123456789012345678901234567890"});
    double value = 0.0;
    // The empty braces stand for no integers, so the only item is the real. Thirty digits must
    // pass here, as thirty-one are refused in the error cases.
    ASSERT_TRUE(read_free(lines, {}, std::span<double>(&value, 1)).ok());
    EXPECT_EQ(value, 123456789012345678901234567890.0);
}

TEST(ReadFree, RealsInEveryExponentForm) {
    Lines lines({"40.05 extra words", "1.5+3 -2.5d-2 1E2 +.25 1.", "1e-400 -1E-999"});
    // No expected value is -1, so an item that was never stored would show up.
    std::vector<double> reals(8, -1.0);
    ASSERT_TRUE(read_free(lines, {}, std::span<double>(reals.data(), 1)).ok());
    // Each call begins on a fresh record, which is why the words left after 40.05 do no harm; the
    // calls take 1, 5 and 2 items and together fill all eight.
    ASSERT_TRUE(read_free(lines, {}, std::span<double>(reals.data() + 1, 5)).ok());
    ASSERT_TRUE(read_free(lines, {}, std::span<double>(reals.data() + 6, 2)).ok());
    EXPECT_EQ(reals, (std::vector<double>{40.05, 1500.0, -0.025, 100.0, 0.25, 1.0, 0.0, -0.0}));
    EXPECT_TRUE(std::signbit(reals[7])) << "a value too small for 8 bytes reads as a zero of its sign";
}

TEST(ReadFree, AStatementSpansRecordsAndMixesIntegersAndReals) {
    // Five items are wanted. The blank record is passed over, the comma after the third integer
    // does not make a null value at the record's end, and 4.5 is left unread, so four records are
    // consumed and "after" remains.
    Lines lines({"2016 1", "", "  1,", "2.5  3.5 4.5", "after"});
    std::vector<int32_t> integers(3, 0);
    std::vector<double> reals(2, 0.0);
    ASSERT_TRUE(read_free(lines, integers, reals).ok());
    EXPECT_EQ(integers, (std::vector<int32_t>{2016, 1, 1}));
    EXPECT_EQ(reals, (std::vector<double>{2.5, 3.5}));
    EXPECT_EQ(lines.consumed(), 4u);
}

// Plain values are read in runs; every other form in the middle of a record, and the record's end, hands over to
// the general reading and back without losing or shifting an item.
TEST(ReadFree, PlainValuesAroundEveryOtherForm) {
    // The 3.7 goes to the last integer and becomes 3. Of the two commas after 1e2, the first ends
    // that value and the second leaves reals[4] at -1. The slash after 7 stops at the thirteenth
    // real, so the last three of the sixteen keep -1.
    Lines lines({"1 -2 3.7 -0.25 2*7.5 1e2 ,, 8\t+9.75 1.5d1", "12345678.25 -0 5. 0.000000000000001 7/ 6"});
    std::vector<int32_t> integers{0, 0, 0};
    std::vector<double> reals(16, -1.0);
    ASSERT_TRUE(read_free(lines, integers, reals).ok());
    EXPECT_EQ(integers, (std::vector<int32_t>{1, -2, 3}));
    EXPECT_EQ(reals, (std::vector<double>{-0.25, 7.5, 7.5, 100.0, -1.0, 8.0, 9.75, 15.0, 12345678.25, -0.0, 5.0,
                                          1e-15, 7.0, -1.0, -1.0, -1.0}));
    // The vector comparison treats -0.0 and 0.0 as equal, so the sign that "-0" must keep needs
    // its own check.
    EXPECT_TRUE(std::signbit(reals[9]));
    EXPECT_EQ(lines.consumed(), 2u);
}

TEST(ReadFree, ARepeatCountSpansIntegersAndReals) {
    // The repeated value is converted anew for each item's type: the two integers get 2, the real
    // keeps 2.5.
    Lines lines({"3*2.5"});
    std::vector<int32_t> integers(2, 0);
    std::vector<double> reals(1, 0.0);
    ASSERT_TRUE(read_free(lines, integers, reals).ok());
    EXPECT_EQ(integers, (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(reals, (std::vector<double>{2.5}));
}

TEST(ReadFree, EndOfFileKeepsTheValuesReadBeforeIt) {
    Lines lines({"1 2"});
    // The third item starts at 9 to show that running out of records does not clear what was not
    // reached.
    std::vector<int32_t> integers{0, 0, 9};
    EXPECT_EQ(read_free(lines, integers, {}).outcome, ReadOutcome::EndOfFile);
    EXPECT_EQ(integers, (std::vector<int32_t>{1, 2, 9}));

    Lines empty({});
    EXPECT_EQ(read_free(empty, integers, {}).outcome, ReadOutcome::EndOfFile);
}

// Reading no items is how a header line is skipped; at the end of the file even such a read
// reports EndOfFile.
TEST(ReadFree, AnEmptyStatementConsumesOneRecord) {
    Lines lines({"header one", "header two"});
    EXPECT_TRUE(read_free(lines, {}, {}).ok());
    EXPECT_EQ(lines.consumed(), 1u);
    EXPECT_TRUE(read_free(lines, {}, {}).ok());
    EXPECT_EQ(read_free(lines, {}, {}).outcome, ReadOutcome::EndOfFile);
}

TEST(ReadText, PadsCutsAndKeepsTheRightMostCharacters) {
    EXPECT_EQ(read_text("slv16001.dat", 80, 80), "slv16001.dat" + std::string(68, ' '));
    EXPECT_EQ(read_text("abcdef", 3, 3), "abc");
    // The second argument is the number of columns taken, the third the length of the result: two
    // columns into four give "ab" and two blanks, six into four keep "cdef".
    EXPECT_EQ(read_text("abcdef", 2, 4), "ab  ");
    EXPECT_EQ(read_text("abcdef", 6, 4), "cdef");
    EXPECT_EQ(read_text("", 1, 1), " ");
}

}  // namespace
}  // namespace skyflag

namespace skyflag {
namespace {

// Short decimals take a quicker path than other numbers; both must give the correctly rounded value.
TEST(ReadFree, ShortDecimalsAreCorrectlyRounded) {
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937_64 random(42);
    for (int i = 0; i < 20000; ++i) {
        const int length = 1 + static_cast<int>(random() % 15);
        std::string text = random() % 2 ? "-" : "";
        for (int k = 0; k < length; ++k) text += static_cast<char>('0' + random() % 10);
        // The offset from the end runs from 0 to length, so the point may fall anywhere from just
        // after the sign to behind the last digit.
        text.insert(text.size() - random() % (length + 1), 1, '.');
        if (text == "." || text == "-.") continue;
        double expected = 0.0;
        std::string plain = text;  // the standard conversion wants a digit before the point
        // The zero goes behind a minus sign, so "-.5" becomes "-0.5"; before other digits it
        // changes nothing, as in "012.5".
        plain.insert(text[0] == '-' ? 1 : 0, 1, '0');
        std::from_chars(plain.data(), plain.data() + plain.size(), expected);
        Lines lines({text});
        double value = 1.0;
        ASSERT_TRUE(read_free(lines, {}, std::span<double>(&value, 1)).ok()) << text;
        ASSERT_EQ(value, expected) << text;
        ASSERT_EQ(std::signbit(value), std::signbit(expected)) << text;
    }
}

}  // namespace
}  // namespace skyflag
