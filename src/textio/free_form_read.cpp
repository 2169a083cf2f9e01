#include "textio/free_form_read.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <string>
#include <string_view>

namespace skyflag {

namespace {

constexpr std::size_t kMaxDigits = 30;
constexpr int kExponentLimit = 100000;  // exponents are saturated here; any larger one under- or overflows anyway

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool ends_value(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A number as written: sign, the digits before and after the point, and the decimal exponent.
struct Number {
    bool negative = false;
    std::string_view whole;     // digits before the point
    std::string_view fraction;  // digits after the point
    int exponent = 0;
    bool plainDecimal = true;  // written in a form the standard conversion reads as it stands
    std::string_view text;     // the number's text, repeat count excluded
};

std::size_t scan_digits(std::string_view s, std::size_t i) {
    while (i < s.size() && is_digit(s[i])) ++i;
    return i;
}

// Parses a whole token as a number; false when any character is left over or a part is missing.
bool parse_number(std::string_view token, Number& n) {
    n = Number{};
    n.text = token;
    std::size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        n.negative = token[i] == '-';
        if (token[i] == '+') n.plainDecimal = false;
        ++i;
    }
    std::size_t j = scan_digits(token, i);
    n.whole = token.substr(i, j - i);
    i = j;
    if (i < token.size() && token[i] == '.') {
        j = scan_digits(token, ++i);
        n.fraction = token.substr(i, j - i);
        i = j;
    }
    if (n.whole.empty() && n.fraction.empty()) return false;
    if (i == token.size()) return true;
    const char c = token[i];
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
        if (c == 'd' || c == 'D') n.plainDecimal = false;
        ++i;
    } else if (c != '+' && c != '-') {
        return false;
    } else {
        n.plainDecimal = false;  // [1.5+3]: the sign introduces the exponent
    }
    bool negativeExponent = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        negativeExponent = token[i] == '-';
        ++i;
    }
    j = scan_digits(token, i);
    if (j == i || j != token.size()) return false;
    int exponent = 0;
    for (; i < j; ++i) exponent = std::min(exponent * 10 + (token[i] - '0'), kExponentLimit);
    n.exponent = negativeExponent ? -exponent : exponent;
    return true;
}

ReadResult error(FatalCode code) { return {ReadOutcome::Error, code}; }

bool too_many_digits(const Number& n) { return n.whole.size() + n.fraction.size() > kMaxDigits; }

// The real value of the number, correctly rounded.
ReadResult to_real(const Number& n, double& out) {
    if (too_many_digits(n)) return error(FatalCode::TooManyDigits);
    std::string_view text = n.text;
    char normalized[96];
    if (!n.plainDecimal) {
        char* p = normalized;
        if (n.negative) *p++ = '-';
        p = std::copy(n.whole.begin(), n.whole.end(), p);
        *p++ = '.';
        p = std::copy(n.fraction.begin(), n.fraction.end(), p);
        *p++ = 'e';
        p = std::to_chars(p, normalized + sizeof normalized, n.exponent).ptr;
        text = std::string_view(normalized, p - normalized);
    }
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        if (n.exponent > 0) return error(FatalCode::RealOutOfRange);
        value = n.negative ? -0.0 : 0.0;  // too small for 8 bytes: read as zero
    } else if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return error(FatalCode::UnreadableNumber);
    }
    out = value;
    return {};
}

// The whole number the decimal text stands for, truncated toward zero, then checked against the 32-bit range.
ReadResult to_integer(const Number& n, int32_t& out) {
    if (too_many_digits(n)) return error(FatalCode::TooManyDigits);
    char digits[kMaxDigits];
    std::size_t count = 0;
    for (char c : n.whole) digits[count++] = c;
    for (char c : n.fraction) digits[count++] = c;
    const long long pointAt = static_cast<long long>(n.whole.size()) + n.exponent;  // digits before the point
    std::size_t first = 0;
    while (first < count && digits[first] == '0') ++first;
    long long magnitude = 0;
    if (first < count && pointAt > static_cast<long long>(first)) {
        if (pointAt - static_cast<long long>(first) > 10) return error(FatalCode::IntegerOutOfRange);
        for (long long k = first; k < pointAt; ++k) {
            magnitude = magnitude * 10 + (k < static_cast<long long>(count) ? digits[k] - '0' : 0);
        }
    }
    const long long value = n.negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return error(FatalCode::IntegerOutOfRange);
    out = static_cast<int32_t>(value);
    return {};
}

// Most values of measurement files are short decimals, [-]digits[.digits] followed by a separator, read here in
// one pass: the digits as a whole number (at most 9 of them for a 32-bit integer, at most 15 for a real, whose
// whole number and power of ten are then exact doubles, so one division gives the correctly rounded value). Each
// gives the end of the value read, or null for anything else (repeat counts, exponents, long numbers, errors), which
// is left to the general path.
struct ShortDecimal {
    bool negative = false;
    uint64_t digits = 0;
    std::size_t count = 0;     // digits before and after the point
    std::size_t decimals = 0;  // digits after the point
    const char* end = nullptr;  // after the value, or null when a separator does not follow it
};

// Adds the digits from p on to `digits`; returns where they end.
const char* add_digits(const char* p, const char* end, uint64_t& digits) {
    uint64_t value = digits;
    for (; p != end; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit > 9) break;
        value = value * 10 + digit;
    }
    digits = value;
    return p;
}

// [-|+]digits, then [.digits] when a point is allowed.
template <bool AllowPoint>
ShortDecimal scan_short_decimal(const char* p, const char* end) {
    ShortDecimal d;
    d.negative = *p == '-';
    if (d.negative || *p == '+') ++p;
    const char* const first = p;
    p = add_digits(p, end, d.digits);
    d.count = static_cast<std::size_t>(p - first);
    if (AllowPoint && p != end && *p == '.') {
        const char* const fraction = ++p;
        p = add_digits(p, end, d.digits);
        d.decimals = static_cast<std::size_t>(p - fraction);
        d.count += d.decimals;
    }
    d.end = p == end || ends_value(*p) ? p : nullptr;
    return d;
}

const char* read_short_integer(const char* p, const char* end, int32_t& value) {
    const ShortDecimal d = scan_short_decimal<false>(p, end);
    if (d.end == nullptr || d.count == 0 || d.count > 9) return nullptr;
    value = static_cast<int32_t>(d.negative ? -static_cast<int64_t>(d.digits) : static_cast<int64_t>(d.digits));
    return d.end;
}

const char* read_short_real(const char* p, const char* end, double& value) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const ShortDecimal d = scan_short_decimal<true>(p, end);
    if (d.end == nullptr || d.count == 0 || d.count > 15) return nullptr;
    const double magnitude = static_cast<double>(d.digits) / kPowersOfTen[d.decimals];
    value = d.negative ? -magnitude : magnitude;
    return d.end;
}

// Reads short decimals into values[index] on, from p at a value, for as long as they are separated by blanks on
// the record; returns where it stopped: at the first value it could not read, or at the end of the record.
template <typename Value>
const char* read_short_run(const char* p, const char* end, std::span<Value> values, std::size_t& index,
                           const char* (*read)(const char*, const char*, Value&)) {
    while (index < values.size()) {
        const char* next = read(p, end, values[index]);
        if (next == nullptr) return p;
        ++index;
        p = next;
        while (p != end && is_blank(*p)) ++p;
        if (p == end) return p;
    }
    return p;
}

// The state of one statement: the record being read and the position in it.
class Statement {
public:
    Statement(LineSource& source, std::string_view first) : source_(source), line_(first) {}

    // Moves to the next value, crossing records; false at the end of the file.
    bool skip_separators() {
        if (!skip_blanks_across_records()) return false;
        if (line_[pos_] == ',') {
            ++pos_;
            return skip_blanks_across_records();
        }
        return true;
    }
    char current() const { return line_[pos_]; }

    // Reads the values from the position on, item by item, while they are short decimals separated by blanks on
    // this record; false when the first is none. The position is left at the first value not read.
    bool read_short_decimals(std::span<int32_t> integers, std::span<double> reals, std::size_t& item) {
        const std::size_t first = item;
        const char* p = line_.data() + pos_;
        const char* const end = line_.data() + line_.size();
        if (item < integers.size()) p = read_short_run(p, end, integers, item, read_short_integer);
        if (item >= integers.size() && p != end) {
            std::size_t real = item - integers.size();
            p = read_short_run(p, end, reals, real, read_short_real);
            item = integers.size() + real;
        }
        pos_ = static_cast<std::size_t>(p - line_.data());
        return item != first;
    }
    std::string_view take_token() {
        const std::size_t start = pos_;
        while (pos_ < line_.size() && !ends_value(line_[pos_])) ++pos_;
        return line_.substr(start, pos_ - start);
    }
    // The place of the last `length` characters of the token just taken.
    ItemPlace place_of_token_end(std::size_t length) const { return {lineNumber_, pos_ - length, pos_}; }

private:
    bool skip_blanks_across_records() {
        for (;;) {
            while (pos_ < line_.size() && is_blank(line_[pos_])) ++pos_;
            if (pos_ < line_.size()) return true;
            if (!source_.next_line(line_)) return false;
            pos_ = 0;
            ++lineNumber_;
        }
    }

    LineSource& source_;
    std::string_view line_;
    std::size_t pos_ = 0;
    long lineNumber_ = 1;
};

// Splits "r*value" into the repeat count and the rest; count 1 and the whole token when there is none.
ReadResult split_repeat(std::string_view token, long long& count, std::string_view& rest) {
    count = 1;
    rest = token;
    const std::size_t digitsEnd = scan_digits(token, 0);
    if (digitsEnd == 0 || digitsEnd >= token.size() || token[digitsEnd] != '*') return {};
    if (digitsEnd > kMaxDigits) return error(FatalCode::TooManyDigits);
    count = 0;
    for (std::size_t i = 0; i < digitsEnd; ++i) count = std::min(count * 10 + (token[i] - '0'), 1LL << 40);
    if (count == 0) return error(FatalCode::RepeatCountZero);
    rest = token.substr(digitsEnd + 1);
    return {};
}

// The statement; with `places` (one per item), the place of each value read, the short-decimal path left aside.
ReadResult read_statement(LineSource& source, std::span<int32_t> integers, std::span<double> reals,
                          ItemPlace* places) {
    std::string_view first;
    if (!source.next_line(first)) return {ReadOutcome::EndOfFile};
    Statement statement(source, first);
    const std::size_t total = integers.size() + reals.size();
    std::size_t item = 0;
    while (item < total) {
        if (!statement.skip_separators()) return {ReadOutcome::EndOfFile};
        const char c = statement.current();
        if (c == '/') break;
        if (c == ',') {  // null value
            ++item;
            continue;
        }
        if (places == nullptr && statement.read_short_decimals(integers, reals, item)) continue;
        long long count = 0;
        std::string_view rest;
        if (ReadResult r = split_repeat(statement.take_token(), count, rest); !r.ok()) return r;
        Number number;
        const bool isNull = rest.empty();
        if (!isNull && !parse_number(rest, number)) return error(FatalCode::UnreadableNumber);
        for (; count > 0 && item < total; --count, ++item) {
            if (isNull) continue;
            ReadResult r = item < integers.size() ? to_integer(number, integers[item])
                                                  : to_real(number, reals[item - integers.size()]);
            if (!r.ok()) return r;
            if (places != nullptr) places[item] = statement.place_of_token_end(rest.size());
        }
    }
    return {};
}

}  // namespace

ReadResult read_free(LineSource& source, std::span<int32_t> integers, std::span<double> reals) {
    return read_statement(source, integers, reals, nullptr);
}

ReadResult read_free(LineSource& source, std::span<int32_t> integers, std::span<double> reals,
                     std::span<ItemPlace> places) {
    std::fill(places.begin(), places.end(), ItemPlace{});
    return read_statement(source, integers, reals, places.data());
}

ReadResult read_free(std::string_view record, std::span<int32_t> integers, std::span<double> reals) {
    class SingleRecord final : public LineSource {
    public:
        explicit SingleRecord(std::string_view text) : text_(text) {}
        bool next_line(std::string_view& line) override {
            if (given_) return false;
            given_ = true;
            line = text_;
            return true;
        }
        const std::string& name() const override { return name_; }

    private:
        std::string_view text_;
        std::string name_ = "record";
        bool given_ = false;
    } source(record);
    return read_free(source, integers, reals);
}

std::string read_text(std::string_view record, std::size_t width, std::size_t length) {
    std::string field(record.substr(0, width));
    field.resize(width, ' ');
    if (width >= length) return field.substr(width - length);
    field.resize(length, ' ');
    return field;
}

}  // namespace skyflag
