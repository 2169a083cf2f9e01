/*
 * Checks the number writers: integers and decimals in fields of a given width, and the free forms
 * that are appended to a string. The field helpers hand over a buffer of exactly the field's width
 * and require the returned pointer to be its end. The decimals have two routes, format_fixed and
 * format_fixed_exact, which are held to the same table and then compared with each other on random
 * values. The free forms are compared with whole expected texts, blanks included.
 */
#include "textio/number_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace skyflag {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string integer_field(int width, int32_t v) {
    // The question marks make a column that was never written visible in the comparison, since a
    // correct field holds only blanks, digits, a sign or asterisks.
    std::string field(static_cast<std::size_t>(width), '?');
    EXPECT_EQ(format_integer(field.data(), width, v), field.data() + width);
    return field;
}

std::string fixed_field(int width, int decimals, double v) {
    std::string field(static_cast<std::size_t>(width), '?');
    EXPECT_EQ(format_fixed(field.data(), width, decimals, v), field.data() + width);
    return field;
}

// Same contract as fixed_field but for the exact route, so the results of the two helpers can be
// compared directly.
std::string exact_field(int width, int decimals, double v) {
    std::string field(static_cast<std::size_t>(width), '?');
    EXPECT_EQ(format_fixed_exact(field.data(), width, decimals, v), field.data() + width);
    return field;
}

std::string free_real(double v) {
    // The bar stands for text already in the record: the writer must append behind it, and
    // substr(1) takes it off again.
    std::string out = "|";
    append_free_real(out, v);
    return out.substr(1);
}

TEST(IntegerField, RightJustifiedWithSignOrAsterisks) {
    struct Case {
        int width;
        int32_t value;
        const char* expected;
    };
    // The sign needs a column of its own: -9999 fits in five and turns to asterisks in four.
    // INT32_MIN needs eleven, so ten are too few.
    const Case cases[] = {
        {5, 0, "    0"},
        {5, -1, "   -1"},
        {8, 20120315, "20120315"},
        {8, 5, "       5"},
        {5, -9999, "-9999"},
        {4, -9999, "****"},
        {5, 123456, "*****"},
        {6, 999999, "999999"},
        {6, 1000000, "******"},
        {11, INT32_MAX, " 2147483647"},
        {11, INT32_MIN, "-2147483648"},
        {10, INT32_MIN, "**********"},
        {1, 7, "7"},
        {1, -7, "*"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(integer_field(c.width, c.value), c.expected) << "I" << c.width << " of " << c.value;
    }
}

struct FixedCase {
    int width;
    int decimals;
    double value;
    const char* expected;
};

void PrintTo(const FixedCase& c, std::ostream* os) {
    *os << "F" << c.width << "." << c.decimals << " of " << c.value;
}

class FixedField : public testing::TestWithParam<FixedCase> {};

// Every example runs through both routes, so a change to either one is held to the same written
// results.
TEST_P(FixedField, FastAndExactPathsGiveTheField) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(fixed_field(c.width, c.decimals, c.value), c.expected);
    EXPECT_EQ(exact_field(c.width, c.decimals, c.value), c.expected);
}

// Rounding comes before the sign and the fit are decided. In three columns -0.04 becomes 0.0,
// which fits because the minus is gone. In six columns 9999.95 becomes 10000.0, which needs seven
// and gives asterisks. What counts is the stored double: 2.25 is exact and goes up to 2.3, while
// 0.15 is stored slightly below its decimal value and gives 0.1.
INSTANTIATE_TEST_SUITE_P(
    Examples, FixedField,
    testing::Values(
        // missing marker and ordinary values
        FixedCase{10, 1, -9999.0, "   -9999.0"}, FixedCase{12, 4, -9999.0, "  -9999.0000"},
        FixedCase{9, 5, 0.98765, "  0.98765"}, FixedCase{9, 1, 91.7, "     91.7"},
        FixedCase{12, 6, -1.25, "   -1.250000"}, FixedCase{10, 3, 1.2, "     1.200"},
        // the 0 before the point only when there is a free column
        FixedCase{4, 3, 0.5, ".500"}, FixedCase{5, 3, 0.5, "0.500"}, FixedCase{9, 5, 0.5, "  0.50000"},
        FixedCase{4, 1, -0.5, "-0.5"}, FixedCase{3, 1, -0.5, "-.5"}, FixedCase{2, 1, -0.5, "**"},
        FixedCase{2, 1, 0.04, ".0"},
        // no minus on a value that rounds to zero
        FixedCase{10, 1, -0.04, "       0.0"}, FixedCase{3, 1, -0.04, "0.0"}, FixedCase{10, 1, -0.0, "       0.0"},
        FixedCase{10, 1, -0.05, "      -0.1"}, FixedCase{10, 1, 4.9406564584124654e-324, "       0.0"},
        FixedCase{10, 1, -1e-300, "       0.0"},
        // halves away from zero on the stored value: exact ties round up, near-ties follow their true value
        FixedCase{10, 1, 2.25, "       2.3"}, FixedCase{10, 1, -2.25, "      -2.3"},
        FixedCase{10, 1, 0.15, "       0.1"}, FixedCase{10, 1, 0.25, "       0.3"},
        FixedCase{10, 2, 0.125, "      0.13"}, FixedCase{10, 2, -0.125, "     -0.13"},
        FixedCase{10, 2, 2.675, "      2.67"}, FixedCase{10, 3, 1.0005, "     1.000"},
        FixedCase{10, 0, 2.5, "        3."}, FixedCase{10, 0, 0.4, "        0."}, FixedCase{10, 0, 0.5, "        1."},
        // a carry out of the decimals into the whole part
        FixedCase{5, 1, 9.96, " 10.0"}, FixedCase{5, 1, 99.95, "100.0"}, FixedCase{9, 5, 0.999996, "  1.00000"},
        FixedCase{9, 5, -0.999996, " -1.00000"},
        // overflow, also after rounding, and values that are not finite
        FixedCase{5, 1, 123456.0, "*****"}, FixedCase{10, 1, 123456789.0, "**********"},
        FixedCase{6, 1, 9999.9, "9999.9"}, FixedCase{6, 1, 9999.95, "******"}, FixedCase{6, 1, -999.9, "-999.9"},
        FixedCase{6, 1, -999.96, "******"}, FixedCase{10, 1, kInf, "**********"},
        FixedCase{10, 1, -kInf, "**********"}, FixedCase{10, 1, kNaN, "**********"},
        FixedCase{10, 1, 1e300, "**********"}, FixedCase{10, 1, -1.7976931348623157e308, "**********"},
        // beyond the integer arithmetic: large exponents and many decimals
        FixedCase{30, 1, 1e22, "     10000000000000000000000.0"},
        FixedCase{25, 1, 1e19, "   10000000000000000000.0"}, FixedCase{30, 10, 1e15, "   1000000000000000.0000000000"},
        FixedCase{30, 25, 0.1, "   0.1000000000000000055511151"},
        FixedCase{24, 20, 1.5, "  1.50000000000000000000"}));

// The text must not be longer than width: the subtraction is unsigned and would wrap to a huge
// count.
std::string right_justified(const std::string& text, std::size_t width) {
    return std::string(width - text.size(), ' ') + text;
}

// v = odd / 2^(d+1) is stored exactly and lies exactly halfway between two values of d decimals.
TEST(FixedFieldTies, ExactBinaryTiesRoundAwayFromZero) {
    struct Tie {
        double fraction;
        int decimals;
        const char* rounded;  // the decimals of the fraction rounded away from zero
    };
    // The digits are kept as text because leading zeros matter: 0.03125 at four decimals is
    // 0.0313, so the entry reads "0313".
    const Tie ties[] = {{0.5, 0, ""},     {0.25, 1, "3"},     {0.75, 1, "8"},       {0.125, 2, "13"},
                        {0.375, 2, "38"}, {0.0625, 3, "063"}, {0.03125, 4, "0313"}};
    for (const Tie& tie : ties) {
        // The largest whole part is 2^46 - 1 and the finest fraction is 1/32, so the sum needs at
        // most 51 bits. It fits the 53 bits of a double, and the tie stays exact.
        for (int64_t whole : {0LL, 1LL, 7LL, 98LL, 4095LL, 123456LL, 1073741823LL, 70368744177663LL}) {
            // Only at zero decimals does the tie carry into the whole part, as 7.5 becomes "8.";
            // the other fractions in the table round within their decimals.
            const std::string digits = std::to_string(tie.decimals == 0 ? whole + 1 : whole) + "." + tie.rounded;
            const double v = static_cast<double>(whole) + tie.fraction;
            EXPECT_EQ(fixed_field(28, tie.decimals, v), right_justified(digits, 28)) << v;
            EXPECT_EQ(fixed_field(28, tie.decimals, -v), right_justified("-" + digits, 28)) << -v;
        }
    }
}

// The integer fast path must agree with the full decimal expansion for every magnitude and at exact ties.
TEST(FixedFieldPaths, FastPathMatchesExactExpansion) {
    std::mt19937_64 random(20160101);
    std::uniform_int_distribution<int> decimals_of(0, 19);
    std::uniform_int_distribution<int> exponent_of(-70, 40);
    std::uniform_int_distribution<uint64_t> mantissa_of(1, (uint64_t{1} << 53) - 1);
    std::uniform_int_distribution<uint64_t> bits_of;
    for (int n = 0; n < 200000; ++n) {
        const int decimals = decimals_of(random);
        // Beside the decimals, 22 columns hold a sign, the point and up to 20 whole digits; larger
        // values must give asterisks on both routes.
        const int width = decimals + 22;
        // The shift leaves at most 41 bits and the last bit is set to make the number odd. Divided
        // by 2^(decimals + 1) it is a tie: 5 / 4 = 1.25 lies halfway between 1.2 and 1.3.
        const double odd = static_cast<double>((mantissa_of(random) >> 12) | 1);
        double v = 0;
        switch (n % 4) {
            case 0:  // any bit pattern
                // Arbitrary bits also yield infinities, NaNs and subnormal values, on which the
                // two routes must agree as well.
                v = std::bit_cast<double>(bits_of(random));
                break;
            case 1:  // ordinary magnitudes
                // The mantissa is scaled below 1 and then by up to 2^40, so the values stay under
                // about 1.1e12 and reach down to very small fractions.
                v = std::ldexp(static_cast<double>(mantissa_of(random)), exponent_of(random) - 53);
                break;
            case 2:  // an exact tie at the last kept decimal
                v = std::ldexp(odd, -(decimals + 1));
                break;
            default:  // a neighbour of such a tie
                // One representable step off the tie must decide the rounding. Bit 3 of n picks
                // the side, independently of the two low bits that choose the case.
                v = std::nextafter(std::ldexp(odd, -(decimals + 1)), (n & 8) ? kInf : -kInf);
                break;
        }
        // Bit 4 flips the sign, so each of the four kinds of value is tried both ways.
        if (n & 16) v = -v;
        ASSERT_EQ(fixed_field(width, decimals, v), exact_field(width, decimals, v))
            << "F" << width << "." << decimals << " of " << std::hexfloat << v;
    }
}

TEST(FreeInteger, TwelveColumns) {
    // The first entry names the pair type, from which the braced entries after it take theirs.
    // INT32_MIN has eleven characters, so even the longest value keeps one blank before it.
    for (const auto& [value, expected] : {std::pair<int32_t, const char*>{5, "           5"},
                                          {-9999, "       -9999"},
                                          {0, "           0"},
                                          {INT32_MIN, " -2147483648"}}) {
        std::string out = "x";
        append_free_integer(out, value);
        EXPECT_EQ(out, std::string("x") + expected);
    }
}

TEST(FreeReal, FifteenSignificantDigitsInTwentyFiveColumns) {
    struct Case {
        double value;
        const char* expected;
    };
    // The number ends at column 20, and the last five columns hold either blanks or an exponent
    // such as D-001. Values from 0.1 up to below 10^15 are written plainly, others as a fraction
    // from 0.1 up to 1 with an exponent: 0.09 becomes 0.9 and D-001. Fifteen digits are kept, so
    // 999999999999999.5 rounds to 10^15 and changes to the exponent form. Zero is written without
    // a sign, even when it is negative.
    const Case cases[] = {
        {12.5, "    12.5000000000000     "},
        {-9999.0, "   -9999.00000000000     "},
        {0.0, "    0.00000000000000     "},
        {-0.0, "    0.00000000000000     "},
        {0.5, "   0.500000000000000     "},
        {0.1, "   0.100000000000000     "},
        {1.0, "    1.00000000000000     "},
        {37.7, "    37.7000000000000     "},
        {-105.92, "   -105.920000000000     "},
        {-998.0, "   -998.000000000000     "},
        {0.01, "   0.100000000000000D-001"},
        {0.09, "   0.900000000000000D-001"},
        {-0.000123, "  -0.123000000000000D-003"},
        {123456789012345.0, "    123456789012345.     "},
        {999999999999999.0, "    999999999999999.     "},
        {-999999999999999.0, "   -999999999999999.     "},
        {1.0E15, "   0.100000000000000D+016"},
        {-1.0E15, "  -0.100000000000000D+016"},
        {1e-300, "   0.100000000000000D-299"},
        {1.7976931348623157e308, "   0.179769313486232D+309"},
        {4.9406564584124654e-324, "   0.494065645841247D-323"},
        // the rounded value decides the notation
        {std::nextafter(0.1, 0.0), "   0.100000000000000     "},
        {999999999999999.5, "   0.100000000000000D+016"},
        {999999999999999.4, "    999999999999999.     "},
        // exact ties at the 16th digit round away from zero (12345678901234.25 and 10^15 + 25 are exact)
        {12345678901234.25, "    12345678901234.3     "},
        {-12345678901234.25, "   -12345678901234.3     "},
        {1000000000000025.0, "   0.100000000000003D+016"},
        {kInf, "                 Infinity"},
        {-kInf, "                -Infinity"},
        {kNaN, "                      NaN"},
    };
    for (const Case& c : cases) {
        // The hexadecimal form shows the exact double in a failure, which tells the neighbour of
        // 0.1 from 0.1 itself.
        EXPECT_EQ(free_real(c.value), c.expected) << std::hexfloat << c.value;
    }
}

}  // namespace
}  // namespace skyflag
