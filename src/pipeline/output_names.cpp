/*
 * Builds the blank-padded names of the QC output from a list entry or a date, and trims them for
 * the file system.
 */
#include "pipeline/output_names.h"

namespace skyflag {

namespace {

constexpr std::size_t kNameWidth = 80;

std::string name_field(std::string text) {
    // Pads short names and cuts longer ones to the width.
    text.resize(kNameWidth, ' ');
    return text;
}

}  // namespace

std::string output_extension(std::string_view entry) {
    // The last dot decides here, but the first in name_from_entry: "ab.c.dat" gives "qdat", and
    // then "ab.qdat".
    const std::size_t lastDot = entry.rfind('.');
    const std::size_t from = lastDot == std::string_view::npos ? 0 : lastDot + 1;
    std::string extension("q");
    extension.append(entry.substr(std::min(from, entry.size()), 3));
    extension.resize(4, ' ');
    return extension;
}

std::string name_from_entry(std::string_view entry, std::string_view extension) {
    const std::size_t firstDot = entry.find('.');
    // Without a dot the stem is empty, leaving the extension alone as the name.
    const std::string_view stem = firstDot == std::string_view::npos ? std::string_view() : entry.substr(0, firstDot + 1);
    return name_field(std::string(stem) + std::string(extension));
}

std::string name_from_date(std::string_view dateText, std::string_view extension) {
    return name_field(std::string(dateText) + "." + std::string(extension));
}

std::string file_system_name(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    // An all-blank name gives an empty string.
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace skyflag
