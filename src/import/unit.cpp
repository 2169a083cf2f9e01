/*
 * Splits a column header into name and unit text, and matches such a text to a unit of a given
 * quantity. Spelling variants are first reduced to one plain form, so the comparisons need only
 * lower-case words.
 */
#include "import/unit.h"

#include <string>

namespace skyflag {

namespace {

// The unit text in lower case without blanks, underscores, degree signs and "deg".
std::string plain(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because the bytes from 0x80 up would not equal these constants where char is
        // signed.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '_' || c == 0xB0 || c == 0xBA || c == 0xC2) continue;  // ° and º, UTF-8 or Latin-1
        out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    // Done after the blanks and signs are gone: "deg C" and "°C" both become "c", and "deg" alone
    // becomes the empty text.
    if (out.rfind("deg", 0) == 0) out.erase(0, 3);
    return out;
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::optional<Unit> read_unit(Quantity q, std::string_view text) {
    const std::string u = plain(text);
    // The quantity picks the list of spellings, so "kPa" for a temperature ends at the nullopt
    // below.
    if (is_temperature(q)) {
        if (u.empty() || u == "c" || u == "celsius") return Unit::Standard;
        if (u == "k" || u == "kelvin") return Unit::Kelvin;
    } else if (q == Quantity::RH) {
        if (u.empty() || u == "%" || u == "percent") return Unit::Standard;
        if (u == "1" || u == "fraction" || u == "frac" || u == "0-1") return Unit::Fraction;
    } else if (q == Quantity::Prs) {
        if (u.empty() || u == "hpa" || u == "mbar" || u == "mb") return Unit::Standard;
        if (u == "kpa") return Unit::Kilopascal;
        if (u == "pa") return Unit::Pascal;
    } else if (u.empty() || starts_with(u, "w/m") || starts_with(u, "wm")) {
        return Unit::Standard;
    }
    return std::nullopt;
}

std::string_view unit_name(Quantity q, Unit unit) {
    switch (unit) {
        case Unit::Kelvin: return "kelvin";
        case Unit::Fraction: return "fraction";
        case Unit::Kilopascal: return "kPa";
        case Unit::Pascal: return "Pa";
        // The standard unit's name depends on the quantity, so it is chosen after the switch.
        case Unit::Standard: break;
    }
    if (is_temperature(q)) return "degrees Celsius";
    if (q == Quantity::RH) return "percent";
    if (q == Quantity::Prs) return "hPa";
    return "W/m2";
}

NamedColumn split_unit(std::string_view header) {
    const std::size_t last = header.find_last_not_of(" \t");
    // A blank header stops here, as back() below needs at least one character.
    if (last == std::string_view::npos) return {{}, {}};
    header = header.substr(0, last + 1);
    const char close = header.back();
    const char open = close == ']' ? '[' : close == ')' ? '(' : '\0';
    const std::size_t at = open == '\0' ? std::string_view::npos : header.rfind(open);
    // A header that is nothing but a bracketed text, such as "[%]", stays whole as the name.
    if (at == std::string_view::npos || at == 0) return {header, {}};
    // The 2 stands for both brackets: "RH [%]" has 6 characters and at = 3, which leaves 6 - 3 - 2
    // = 1, the "%".
    return {header.substr(0, at), header.substr(at + 1, header.size() - at - 2)};
}

}  // namespace skyflag
