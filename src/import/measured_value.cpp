#include "import/measured_value.h"

#include <charconv>
#include <cmath>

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

}  // namespace

MeasuredValue read_measured_value(std::string_view text) {
    MeasuredValue v;
    v.text = trimmed(text);
    if (is_missing_word(v.text)) return v;
    std::string_view number = v.text;
    const bool plus = number.front() == '+';
    if (plus) number.remove_prefix(1);
    const auto result = std::from_chars(number.data(), number.data() + number.size(), v.value);
    // from_chars also takes "inf" and "nan(...)", which are not measured values, and a sign after the "+".
    const bool whole = result.ec == std::errc() && result.ptr == number.data() + number.size();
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
