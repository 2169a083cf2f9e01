#include "textio/number_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace skyflag {
namespace {

__extension__ typedef unsigned __int128 uint128;

constexpr int kFreeIntegerWidth = 12;
constexpr int kFreeRealWidth = 25;
constexpr int kFreeFixedWidth = 20;  // fixed notation stands in the first 20 of the 25 columns
constexpr int kFreeSignificantDigits = 15;

constexpr uint64_t kPowersOfTen[] = {
    1ull,
    10ull,
    100ull,
    1000ull,
    10000ull,
    100000ull,
    1000000ull,
    10000000ull,
    100000000ull,
    1000000000ull,
    10000000000ull,
    100000000000ull,
    1000000000000ull,
    10000000000000ull,
    100000000000000ull,
    1000000000000000ull,
    10000000000000000ull,
    100000000000000000ull,
    1000000000000000000ull,
    10000000000000000000ull,
};
constexpr int kMaxFastDecimals = 19;
// With at most 19 decimals the 53-bit mantissa times 10^d stays below 2^117, so a right shift by 118 or more
// leaves less than half a unit; up to 2^10 times the mantissa, the whole part still fits 64 bits.
constexpr int kMaxFastExponent = 10;
constexpr int kShiftToZero = 118;

char* fill(char* out, int count, char c) {
    std::memset(out, c, static_cast<std::size_t>(std::max(count, 0)));
    return out + std::max(count, 0);
}

// Blanks a whole field, with two overlapping 4- or 8-byte stores for the usual widths: a number is then written
// over its right end, which on the hot path is cheaper than counting out its leading blanks.
void blank_field(char* out, int width) {
    constexpr char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    if (width >= 8 && width <= 16) {
        std::memcpy(out, kBlanks, 8);
        std::memcpy(out + width - 8, kBlanks, 8);
    } else if (width >= 4 && width < 8) {
        std::memcpy(out, kBlanks, 4);
        std::memcpy(out + width - 4, kBlanks, 4);
    } else {
        fill(out, width, ' ');
    }
}

// v = (-1)^negative × mantissa × 2^exponent, exactly.
struct BinaryParts {
    bool finite;
    bool negative;
    uint64_t mantissa;
    int exponent;
};

BinaryParts decompose(double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (biased == 0x7FF) return {false, negative, 0, 0};
    if (biased == 0) return {true, negative, fraction, -1074};
    return {true, negative, fraction | (uint64_t{1} << 52), biased - 1075};
}

// How a value rounded to the field's decimals fills an Fw.d field of `width` columns.
struct FixedShape {
    bool fits;
    bool minus;              // no minus on a value that rounds to zero
    bool zero_before_point;  // a value below 1 gets its 0 only when there is a free column for it
    int blanks;
};

FixedShape fixed_shape(int width, int decimals, int whole_digits, bool negative, bool rounds_to_zero) {
    FixedShape shape{};
    shape.minus = negative && !rounds_to_zero;
    int length = static_cast<int>(shape.minus) + whole_digits + 1 + decimals;
    shape.zero_before_point = whole_digits == 0 && length < width;
    length += static_cast<int>(shape.zero_before_point);
    shape.fits = length <= width;
    shape.blanks = width - length;
    return shape;
}

// The number of decimal digits of n; none for 0.
int digit_count(uint64_t n) {
    const int approximate = (64 - std::countl_zero(n | 1)) * 1233 >> 12;  // 1233 / 4096 is just above log10(2)
    return approximate + static_cast<int>(n >= kPowersOfTen[approximate]);
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the `count` decimal digits of n (below 10^count), leading zeros included, so that they end just before
// `end`; two digits per step. Returns where they start.
template <typename Unsigned>
char* put_digits_of(char* end, Unsigned n, int count) {
    for (; count >= 2; count -= 2) {
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * (n % 100), 2);
        n /= 100;
    }
    if (count == 1) *--end = static_cast<char>('0' + n);
    return end;
}

// The same in 32-bit arithmetic, which is cheaper, whenever n allows it.
char* put_digits(char* end, uint64_t n, int count) {
    if (n <= UINT32_MAX) return put_digits_of(end, static_cast<uint32_t>(n), count);
    return put_digits_of(end, n, count);
}

// Writes whole.fraction with `decimals` digits after the point, ending just before `end`. Returns where it starts.
char* put_fixed_digits(char* end, uint64_t whole, int whole_digits, uint64_t fraction, int decimals) {
    char* point = put_digits(end, fraction, decimals) - 1;
    *point = '.';
    return put_digits(point, whole, whole_digits);
}

// Below 2^62 / 10^d, fraction bits times 10^d stay below 2^62, and adding a half (at most 2^62) cannot overflow.
constexpr auto kFractionBitsFor64 = [] {
    std::array<uint64_t, std::size(kPowersOfTen)> limits{};
    for (std::size_t d = 0; d < limits.size(); ++d) limits[d] = (uint64_t{1} << 62) / kPowersOfTen[d];
    return limits;
}();

// round(fraction_bits × unit / 2^shift), halves up, for fraction_bits below 2^shift (or 2^53 when shift is larger)
// and unit = 10^d; 64-bit arithmetic when the product fits, as it does for most measured values.
uint64_t round_scaled_fraction(uint64_t fraction_bits, int decimals, int shift) {
    const uint64_t unit = kPowersOfTen[decimals];
    if (shift < 64 && fraction_bits < kFractionBitsFor64[decimals]) {
        return (fraction_bits * unit + (uint64_t{1} << (shift - 1))) >> shift;
    }
    if (shift >= kShiftToZero) return 0;
    return static_cast<uint64_t>((uint128{fraction_bits} * unit + (uint128{1} << (shift - 1))) >> shift);
}

// The exact decimal value of |v| for a finite v: |v| = 0.d1 d2 ... dn × 10^point with d1 nonzero (no digits
// for zero). A double has at most 309 digits before the point and 1074 after it.
class ExactDecimal {
public:
    explicit ExactDecimal(double v) {
        const BinaryParts parts = decompose(v);
        const int exact_decimals = std::max(-parts.exponent, 0);
        char* end =
            std::to_chars(text_, text_ + sizeof text_, std::fabs(v), std::chars_format::fixed, exact_decimals).ptr;
        char* dot = std::find(text_, end, '.');
        point_ = static_cast<int>(dot - text_);
        if (dot != end) end = std::copy(dot + 1, end, dot);
        first_ = text_;
        while (first_ != end && *first_ == '0') {
            ++first_;
            --point_;
        }
        count_ = static_cast<int>(end - first_);
        while (count_ > 0 && first_[count_ - 1] == '0') --count_;
        if (count_ == 0) point_ = 0;
    }

    int point() const { return point_; }
    bool is_zero() const { return count_ == 0; }
    char digit(int i) const { return i >= 0 && i < count_ ? first_[i] : '0'; }

    // Keeps the first `keep` significant digits, rounding half away from zero on the exact rest; a carry out of
    // the leading digit moves the point (9.96 kept to 2 digits is 0.10 × 10^2).
    void round_to(int keep) {
        if (keep >= count_) return;
        if (keep < 0) {
            count_ = 0;
            point_ = 0;
            return;
        }
        const bool round_up = first_[keep] >= '5';
        count_ = keep;
        if (!round_up) return;
        int i = keep - 1;
        while (i >= 0 && first_[i] == '9') --i;
        if (i < 0) {
            first_[0] = '1';
            count_ = 1;
            ++point_;
        } else {
            ++first_[i];
            count_ = i + 1;
        }
    }

private:
    char text_[1400];
    char* first_ = text_;
    int count_ = 0;
    int point_ = 0;
};

void append_right_justified(std::string& out, int width, std::string_view text) {
    out.append(static_cast<std::size_t>(std::max(width - static_cast<int>(text.size()), 0)), ' ');
    out.append(text);
}

}  // namespace

char* format_integer(char* out, int width, int32_t v) {
    const bool negative = v < 0;
    const uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    const int digits = std::max(digit_count(magnitude), 1);
    const int length = digits + static_cast<int>(negative);
    if (length > width) return fill(out, width, '*');

    blank_field(out, width);
    char* p = put_digits(out + width, magnitude, digits);
    if (negative) *--p = '-';
    return out + width;
}

char* format_fixed(char* out, int width, int decimals, double v) {
    const BinaryParts parts = decompose(v);
    if (!parts.finite) return fill(out, width, '*');
    if (decimals > kMaxFastDecimals || parts.exponent > kMaxFastExponent) {
        return format_fixed_exact(out, width, decimals, v);
    }

    // |v| = whole + fraction_bits / 2^shift; the fraction times 10^d is rounded on the exact dropped bits, and
    // a carry out of it moves into the whole part (9.96 to one decimal is 10.0)
    uint64_t whole = 0;
    uint64_t fraction = 0;  // the decimals as a whole number below 10^d
    if (parts.exponent >= 0) {
        whole = parts.mantissa << parts.exponent;
    } else {
        const int shift = -parts.exponent;
        uint64_t fraction_bits = parts.mantissa;
        if (shift < 64) {
            whole = parts.mantissa >> shift;
            fraction_bits = parts.mantissa & ((uint64_t{1} << shift) - 1);
        }
        fraction = round_scaled_fraction(fraction_bits, decimals, shift);
        if (fraction == kPowersOfTen[decimals]) {
            fraction = 0;
            ++whole;
        }
    }

    const int whole_digits = digit_count(whole);
    const FixedShape shape = fixed_shape(width, decimals, whole_digits, parts.negative, whole == 0 && fraction == 0);
    if (!shape.fits) return fill(out, width, '*');
    blank_field(out, width);
    char* p = put_fixed_digits(out + width, whole, whole_digits, fraction, decimals);
    if (shape.zero_before_point) *--p = '0';
    if (shape.minus) *--p = '-';
    return out + width;
}

char* format_fixed_exact(char* out, int width, int decimals, double v) {
    if (!std::isfinite(v)) return fill(out, width, '*');
    ExactDecimal exact(v);
    exact.round_to(exact.point() + decimals);
    const int whole_digits = exact.is_zero() ? 0 : std::max(exact.point(), 0);
    const FixedShape shape = fixed_shape(width, decimals, whole_digits, std::signbit(v), exact.is_zero());
    if (!shape.fits) return fill(out, width, '*');
    char* p = fill(out, shape.blanks, ' ');
    if (shape.minus) *p++ = '-';
    if (shape.zero_before_point) *p++ = '0';
    for (int i = 0; i < whole_digits; ++i) *p++ = exact.digit(i);
    *p++ = '.';
    for (int i = 0; i < decimals; ++i) *p++ = exact.digit(exact.point() + i);
    return p;
}

void append_free_integer(std::string& out, int32_t v) {
    char field[kFreeIntegerWidth];
    format_integer(field, kFreeIntegerWidth, v);
    out.append(field, kFreeIntegerWidth);
}

void append_free_real(std::string& out, double v) {
    if (std::isnan(v)) return append_right_justified(out, kFreeRealWidth, "NaN");
    if (std::isinf(v)) return append_right_justified(out, kFreeRealWidth, v < 0 ? "-Infinity" : "Infinity");

    ExactDecimal exact(v);
    exact.round_to(kFreeSignificantDigits);
    if (exact.is_zero()) {
        append_right_justified(out, kFreeFixedWidth, "0.00000000000000");
        out.append(kFreeRealWidth - kFreeFixedWidth, ' ');
        return;
    }

    char text[kFreeRealWidth];
    char* p = text;
    if (std::signbit(v)) *p++ = '-';
    const int point = exact.point();
    if (point >= 0 && point <= kFreeSignificantDigits) {
        if (point == 0) *p++ = '0';
        for (int i = 0; i < point; ++i) *p++ = exact.digit(i);
        *p++ = '.';
        for (int i = point; i < kFreeSignificantDigits; ++i) *p++ = exact.digit(i);
        append_right_justified(out, kFreeFixedWidth, {text, static_cast<std::size_t>(p - text)});
        out.append(kFreeRealWidth - kFreeFixedWidth, ' ');
        return;
    }

    *p++ = '0';
    *p++ = '.';
    for (int i = 0; i < kFreeSignificantDigits; ++i) *p++ = exact.digit(i);
    *p++ = 'D';
    *p++ = point < 0 ? '-' : '+';
    const int exponent = std::abs(point);
    *p++ = static_cast<char>('0' + exponent / 100);
    *p++ = static_cast<char>('0' + exponent / 10 % 10);
    *p++ = static_cast<char>('0' + exponent % 10);
    append_right_justified(out, kFreeRealWidth, {text, static_cast<std::size_t>(p - text)});
}

}  // namespace skyflag
