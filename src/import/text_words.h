#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace skyflag {

// A text without the blanks and tabs around it.
std::string_view trimmed(std::string_view text);

// A whole number written without blanks ("12", "-3"); nothing for any other text, "+7" and "12.0" included.
std::optional<int> whole_number(std::string_view text);

// The blank- or tab-separated words of a line, at most out.size() of them kept; returns how many the line holds.
std::size_t split_words(std::string_view line, std::span<std::string_view> out);

}  // namespace skyflag
