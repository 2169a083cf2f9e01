// Cells and fields as measured values: numbers kept as written, missing markers, and what is not a number.
#include <gtest/gtest.h>

#include <charconv>
#include <random>

#include "import/measured_value.h"
#include "textio/free_form_read.h"

namespace skyflag {
namespace {

using Kind = MeasuredValue::Kind;

struct ValueCase {
    const char* cell;
    Kind kind;
    const char* converted;  // the converted file's text
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << '[' << c.cell << ']'; }

class CellValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CellValue, ReadsAndConverts) {
    const MeasuredValue v = read_measured_value(GetParam().cell);
    EXPECT_EQ(v.kind, GetParam().kind);
    ValueBuffer buffer;
    if (v.kind != Kind::NotANumber) {
        EXPECT_EQ(converted_text(v, buffer), GetParam().converted);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, CellValue,
    ::testing::Values(ValueCase{"12", Kind::Number, "12"}, ValueCase{"  -3.50 ", Kind::Number, "-3.50"},
                      ValueCase{"+1.2e3", Kind::Number, "+1.2e3"}, ValueCase{".5", Kind::Number, ".5"},
                      ValueCase{"-998.9", Kind::Number, "-998.9"}, ValueCase{"", Kind::Missing, "-9999"},
                      ValueCase{"   ", Kind::Missing, "-9999"}, ValueCase{"NaN", Kind::Missing, "-9999"},
                      ValueCase{"na", Kind::Missing, "-9999"}, ValueCase{"N/A", Kind::Missing, "-9999"},
                      ValueCase{"-999", Kind::Missing, "-9999"}, ValueCase{"-9999.9", Kind::Missing, "-9999"},
                      // More digits than a data file may hold: the shortest text of the same number.
                      ValueCase{"0.1000000000000000000000000000001", Kind::Number, "0.1"},
                      ValueCase{"inf", Kind::NotANumber, ""}, ValueCase{"-Infinity", Kind::NotANumber, ""},
                      ValueCase{"nan(1)", Kind::NotANumber, ""}, ValueCase{"1,5", Kind::NotANumber, ""},
                      ValueCase{"+-5", Kind::NotANumber, ""}, ValueCase{"12a", Kind::NotANumber, ""},
                      ValueCase{"1e400", Kind::NotANumber, ""}, ValueCase{"0x10", Kind::NotANumber, ""},
                      ValueCase{"+", Kind::NotANumber, ""}));

// A number as the import reads it: plain decimals of up to 15 digits its own fast way (their digits over a power of
// ten), all others with from_chars; the run then reads the converted text with its own reader. For every length,
// place of the point, sign and exponent, all three must give the same double.
TEST(MeasuredValue, ReadsEveryNumberAsTheGeneralReaderAndTheRunDo) {
    std::mt19937_64 random(20160101);
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<uint64_t>(n)); };
    for (int i = 0; i < 200000; ++i) {
        std::string digits;
        for (int d = below(32) + 1; d > 0; --d) digits += static_cast<char>('0' + below(10));
        std::string text(below(3) == 0 ? "-" : below(8) == 0 ? "+" : "");
        text += digits;
        text.insert(text.end() - below(static_cast<int>(digits.size()) + 1), '.');
        if (text.back() == '.' && below(2) == 0) text.pop_back();
        if (below(8) == 0) text.append("e").append(std::to_string(below(80) - 40));
        const MeasuredValue v = read_measured_value(text);
        if (v.kind != Kind::Number) continue;  // "." alone, or missing
        const std::string_view unsigned_ = text.front() == '+' ? std::string_view(text).substr(1) : std::string_view(text);
        double general = 0.0;
        std::from_chars(unsigned_.data(), unsigned_.data() + unsigned_.size(), general);
        ASSERT_EQ(v.value, general) << text;
        ValueBuffer buffer;
        const std::string_view converted = converted_text(v, buffer);
        double run = 0.0;
        ASSERT_TRUE(read_free(converted, {}, std::span(&run, 1)).ok()) << text;
        ASSERT_EQ(run, v.value) << text;
    }
}

}  // namespace
}  // namespace skyflag
