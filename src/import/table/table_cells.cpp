/*
 * Splits a line of a delimited text table into cells and picks the separator from its header. The
 * cells are views into the line, valid only as long as its text.
 */
#include "import/table/table_cells.h"

namespace skyflag {

// A separator at the end gives a last empty cell, and an empty line gives one empty cell.
void split_cells(std::string_view line, char separator, std::vector<std::string_view>& cells) {
    cells.clear();
    std::size_t at = 0;
    for (;;) {
        std::size_t start = at;
        while (start < line.size() && line[start] == ' ') ++start;
        std::size_t next;
        if (start < line.size() && line[start] == '"') {
            std::size_t close = line.find('"', start + 1);
            // Two quotes in a row do not close the cell, and both stay in it: "a""b" gives a""b.
            while (close != std::string_view::npos && close + 1 < line.size() && line[close + 1] == '"') {
                close = line.find('"', close + 2);
            }
            if (close == std::string_view::npos) {  // not closed: the rest of the line, as it stands
                cells.push_back(line.substr(start));
                return;
            }
            cells.push_back(line.substr(start + 1, close - start - 1));
            next = line.find(separator, close + 1);
        } else {
            next = line.find(separator, at);
            cells.push_back(line.substr(at, next == std::string_view::npos ? next : next - at));
        }
        if (next == std::string_view::npos) return;
        at = next + 1;
    }
}

char separator_of(std::string_view header) {
    // Tab goes before comma and comma before semicolon: a;b,c is split at the comma.
    for (char c : {'\t', ',', ';'}) {
        if (header.find(c) != std::string_view::npos) return c;
    }
    return '\0';
}

}  // namespace skyflag
