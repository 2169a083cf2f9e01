#include "import/measured_value.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "import/text_words.h"

namespace skyflag {

namespace {

constexpr double kMissingAtOrBelow = -999.0;
constexpr std::size_t kMostDigits = 30;

bool equals_ignoring_case(std::string_view text, std::string_view lowerCase) {
    if (text.size() != lowerCase.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lowerCase[i]) return false;
    }
    return true;
}

bool is_missing_word(std::string_view text) {
    if (text.empty()) return true;
    if (text.size() > 3 || (text.front() != 'n' && text.front() != 'N')) return false;
    return equals_ignoring_case(text, "nan") || equals_ignoring_case(text, "na") || equals_ignoring_case(text, "n/a");
}

std::size_t mantissa_digits(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) {
        if (c == 'e' || c == 'E') break;
        if (c >= '0' && c <= '9') ++count;
    }
    return count;
}

// The powers of ten a double holds exactly, as far as a plain decimal needs them.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr std::size_t kMostPlainDigits = 15;

// A decimal without exponent and of at most 15 digits ("-12.5", ".5", "7"), the way measurements are mostly
// written, read without a general number parser: its digits as a whole number and the power of ten they are
// divided by are both exact in a double, so the one rounding of the division gives the nearest double, as a
// general parser does. Nothing for any other text.
std::optional<double> plain_decimal(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty() || text.size() > kMostPlainDigits + 1) return std::nullopt;
    std::uint64_t digits = 0;
    std::size_t decimals = 0;
    bool point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            decimals += point;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    const std::size_t count = text.size() - point;
    if (count == 0 || count > kMostPlainDigits || (point && decimals == 0)) return std::nullopt;
    const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
    return negative ? -magnitude : magnitude;
}

}  // namespace

MeasuredValue read_measured_value(std::string_view text) {
    MeasuredValue v;
    v.text = trimmed(text);
    if (is_missing_word(v.text)) return v;
    std::string_view number = v.text;
    const bool plus = number.front() == '+';
    if (plus) number.remove_prefix(1);
    bool whole = true;
    if (const auto plain = plain_decimal(number)) {
        v.value = *plain;
    } else {
        const auto result = std::from_chars(number.data(), number.data() + number.size(), v.value);
        whole = result.ec == std::errc() && result.ptr == number.data() + number.size();
    }
    // from_chars also takes "inf" and "nan(...)", which are not measured values, and a sign after the "+".
    if (!whole || !std::isfinite(v.value) || (plus && number.front() == '-')) {
        v.kind = MeasuredValue::Kind::NotANumber;
        return v;
    }
    v.kind = v.value <= kMissingAtOrBelow ? MeasuredValue::Kind::Missing : MeasuredValue::Kind::Number;
    return v;
}

std::string_view converted_text(const MeasuredValue& v, ValueBuffer& buffer) {
    if (v.kind != MeasuredValue::Kind::Number) return kMissingText;
    if (v.text.size() <= kMostDigits || mantissa_digits(v.text) <= kMostDigits) return v.text;
    return shortest_text(v.value, buffer);
}

std::string_view shortest_text(double value, ValueBuffer& buffer) {
    const auto result = std::to_chars(buffer.text, buffer.text + sizeof buffer.text, value);
    return {buffer.text, static_cast<std::size_t>(result.ptr - buffer.text)};
}

}  // namespace skyflag
