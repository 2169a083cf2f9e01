#include "textio/number_format.h"

#include <algorithm>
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
// With at most 19 decimals the 53-bit mantissa times 10^d stays below 2^117, so a left shift by up to 10
// still fits 128 bits, and a right shift by 118 or more leaves less than half a unit.
constexpr int kMaxFastExponent = 10;
constexpr int kShiftToZero = 118;

char* fill(char* out, int count, char c) {
    std::memset(out, c, static_cast<std::size_t>(std::max(count, 0)));
    return out + std::max(count, 0);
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

// Places N / 10^decimals in a field of `width` columns (the Fw.d rules after rounding), N given by its
// `count` decimal digits (none for N = 0).
char* place_fixed(char* out, int width, int decimals, bool negative, const char* digits, int count) {
    const int whole_digits = std::max(count - decimals, 0);
    const int fraction_digits = count - whole_digits;
    const bool minus = negative && count > 0;
    int length = static_cast<int>(minus) + whole_digits + 1 + decimals;
    const bool zero_before_point = whole_digits == 0 && length < width;
    length += static_cast<int>(zero_before_point);
    if (length > width) return fill(out, width, '*');

    char* p = fill(out, width - length, ' ');
    if (minus) *p++ = '-';
    if (zero_before_point) *p++ = '0';
    p = std::copy_n(digits, whole_digits, p);
    *p++ = '.';
    p = fill(p, decimals - fraction_digits, '0');
    return std::copy_n(digits + whole_digits, fraction_digits, p);
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of n before `end`, most significant first, two at a time; none for 0. Returns the first digit.
template <typename Unsigned>
char* write_decimal(Unsigned n, char* end) {
    char* first = end;
    while (n >= 100) {
        const Unsigned pair = n % 100;
        n /= 100;
        first -= 2;
        std::memcpy(first, kDigitPairs + 2 * pair, 2);
    }
    if (n >= 10) {
        first -= 2;
        std::memcpy(first, kDigitPairs + 2 * n, 2);
    } else if (n > 0) {
        *--first = static_cast<char>('0' + n);
    }
    return first;
}

char* write_decimal(uint64_t n, char* end) {
    if (n <= UINT32_MAX) return write_decimal(static_cast<uint32_t>(n), end);
    return write_decimal<uint64_t>(n, end);
}

// The exact decimal value of |v| for a finite v: |v| = 0.d1 d2 ... dn × 10^point with d1 nonzero (no digits
// for zero). A double has at most 309 digits before the point and 1074 after it.
class ExactDecimal {
public:
    explicit ExactDecimal(double v) {
        const BinaryParts parts = decompose(v);
        const int exact_decimals = std::max(-parts.exponent, 0);
        char* end = std::to_chars(text_, text_ + sizeof text_, std::fabs(v), std::chars_format::fixed, exact_decimals).ptr;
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
    char digits[10];
    char* const end = digits + sizeof digits;
    char* first = write_decimal(magnitude, end);
    if (first == end) *--first = '0';
    const int count = static_cast<int>(end - first);
    const int length = count + static_cast<int>(negative);
    if (length > width) return fill(out, width, '*');

    char* p = fill(out, width - length, ' ');
    if (negative) *p++ = '-';
    std::memcpy(p, first, static_cast<std::size_t>(count));
    return p + count;
}

char* format_fixed(char* out, int width, int decimals, double v) {
    const BinaryParts parts = decompose(v);
    if (!parts.finite) return fill(out, width, '*');
    if (decimals > kMaxFastDecimals || parts.exponent > kMaxFastExponent) {
        return format_fixed_exact(out, width, decimals, v);
    }

    // round(|v| × 10^d) = round(mantissa × 10^d × 2^exponent), the dropped bits deciding the rounding
    const uint128 scaled = uint128{parts.mantissa} * kPowersOfTen[decimals];
    uint128 whole = 0;
    if (parts.exponent >= 0) {
        whole = scaled << parts.exponent;
    } else if (-parts.exponent < kShiftToZero) {
        const int shift = -parts.exponent;
        whole = scaled >> shift;
        const uint128 dropped = scaled - (whole << shift);
        if (dropped >= uint128{1} << (shift - 1)) ++whole;
    }
    if ((whole >> 64) != 0) return format_fixed_exact(out, width, decimals, v);

    char digits[20];
    char* const end = digits + sizeof digits;
    const char* first = write_decimal(static_cast<uint64_t>(whole), end);
    const int count = static_cast<int>(end - first);
    return place_fixed(out, width, decimals, parts.negative, first, count);
}

char* format_fixed_exact(char* out, int width, int decimals, double v) {
    if (!std::isfinite(v)) return fill(out, width, '*');
    ExactDecimal exact(v);
    exact.round_to(exact.point() + decimals);
    // the rounded value times 10^decimals, as a whole number; the rare value that needs this path may have
    // hundreds of digits
    std::string whole(exact.is_zero() ? 0 : static_cast<std::size_t>(exact.point() + decimals), '0');
    for (std::size_t i = 0; i < whole.size(); ++i) whole[i] = exact.digit(static_cast<int>(i));
    return place_fixed(out, width, decimals, std::signbit(v), whole.data(), static_cast<int>(whole.size()));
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
