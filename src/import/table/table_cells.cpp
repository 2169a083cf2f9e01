#include "import/table/table_cells.h"

namespace skyflag {

namespace {

// The end of the quoted cell that starts at `start` (at its opening quote): one past its closing quote, or npos when
// no quote closes it. "" inside it is a quote.
std::size_t quoted_end(std::string_view line, std::size_t start) {
    std::size_t close = line.find('"', start + 1);
    while (close != std::string_view::npos && close + 1 < line.size() && line[close + 1] == '"') {
        close = line.find('"', close + 2);
    }
    return close == std::string_view::npos ? close : close + 1;
}

bool only_blanks(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

std::optional<std::string_view> split_cells(std::string_view line, char separator, std::vector<std::string_view>& cells) {
    cells.clear();
    std::size_t at = 0;
    for (;;) {
        std::size_t start = at;
        while (start < line.size() && line[start] == ' ') ++start;
        std::size_t next;
        if (start < line.size() && line[start] == '"') {
            const std::size_t end = quoted_end(line, start);
            if (end == std::string_view::npos) {  // not closed: the rest of the line, as it stands
                cells.push_back(line.substr(start));
                return std::nullopt;
            }
            cells.push_back(line.substr(start + 1, end - start - 2));
            next = line.find(separator, end);
            const std::string_view after = line.substr(end, next == std::string_view::npos ? next : next - end);
            if (!only_blanks(after)) return line.substr(start, next == std::string_view::npos ? next : next - start);
        } else {
            next = line.find(separator, at);
            cells.push_back(line.substr(at, next == std::string_view::npos ? next : next - at));
        }
        if (next == std::string_view::npos) return std::nullopt;
        at = next + 1;
    }
}

std::optional<char> separator_of(std::string_view header) {
    if (header.find('\t') != std::string_view::npos) return '\t';
    bool comma = false, semicolon = false;
    for (std::size_t at = 0; at < header.size(); ++at) {
        if (header[at] == '"') {
            const std::size_t end = quoted_end(header, at);
            if (end == std::string_view::npos) break;
            at = end - 1;
        }
        comma |= header[at] == ',';
        semicolon |= header[at] == ';';
    }
    if (comma && semicolon) return std::nullopt;
    return comma ? ',' : semicolon ? ';' : '\0';
}

}  // namespace skyflag
