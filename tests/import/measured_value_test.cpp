// Cells and fields as measured values: numbers kept as written, missing markers, and what is not a number.
#include <gtest/gtest.h>

#include "import/measured_value.h"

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

}  // namespace
}  // namespace skyflag
