#pragma once

#include <string_view>
#include <vector>

namespace skyflag {

// The cells of a table line between separators. A cell that starts with a double quote (blanks before it
// ignored) runs to the closing quote, separators included, and is given without its quotes; "" inside it stays
// as written. Blanks around other cells are kept.
void split_cells(std::string_view line, char separator, std::vector<std::string_view>& cells);

// The separator of a header line: a tab, else a comma, else a semicolon; '\0' when it holds none of them.
char separator_of(std::string_view header);

}  // namespace skyflag
