#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace skyflag {

// The cells of a table line between separators. A cell that starts with a double quote (blanks before it
// ignored) runs to the closing quote, separators included, and is given without its quotes; "" inside it stays
// as written; a quote that is never closed takes the rest of the line. Blanks around other cells are kept.
// Returns the text of a quoted cell that goes on after its closing quote ("12"7), which is no cell: nothing when
// there is none.
std::optional<std::string_view> split_cells(std::string_view line, char separator, std::vector<std::string_view>& cells);

// The separator of a header line: a tab, else a comma or a semicolon, whichever it holds outside quoted names;
// '\0' when it holds none of them, nothing when it holds both (which one separates is then a guess).
std::optional<char> separator_of(std::string_view header);

}  // namespace skyflag
