/*
 * Small helpers for text within a line. Only spaces and tabs count as blanks, and the pieces
 * returned are views into the caller's text.
 */
#include "import/text_words.h"

#include <charconv>

namespace skyflag {

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::string_view trimmed(std::string_view text) {
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && is_blank(*first)) ++first;
    while (last > first && is_blank(last[-1])) --last;
    return {first, static_cast<std::size_t>(last - first)};
}

std::optional<int> whole_number(std::string_view text) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "007" gives 7, but "12a", " 12", "+5" and a number too large
    // for int give nothing.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::size_t split_words(std::string_view line, std::span<std::string_view> out) {
    std::size_t count = 0;
    std::size_t at = line.find_first_not_of(" \t");
    while (at != std::string_view::npos) {
        const std::size_t end = line.find_first_of(" \t", at);
        // Words beyond the room are counted but not stored: "a b c" with room for two returns 3.
        if (count < out.size()) out[count] = line.substr(at, end == std::string_view::npos ? end : end - at);
        ++count;
        at = end == std::string_view::npos ? end : line.find_first_not_of(" \t", end);
    }
    return count;
}

}  // namespace skyflag
