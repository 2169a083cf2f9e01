/*
 * Prepares input text for messages, escaping control characters so that a quoted line feed cannot
 * split a message.
 */
#include "import/import_error.h"

#include <cstdio>

namespace skyflag {

namespace {
constexpr std::size_t kLongestQuote = 60;
}

std::string quote(std::string_view text) {
    std::string out = "'";
    for (std::size_t i = 0; i < text.size() && i < kLongestQuote; ++i) {
        // Unsigned, since a signed char from 0x80 up would be negative and pass for a control
        // character.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > kLongestQuote) out += "...";
    out += '\'';
    return out;
}

}  // namespace skyflag
