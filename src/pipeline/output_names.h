#pragma once

#include <string>
#include <string_view>

namespace skyflag {

// Names of the per-file QC output, built from the 80-character file-list entry.

// "q" and the three characters after the entry's last "." (blanks beyond the entry; the first three
// characters when it has no ".").
std::string output_extension(std::string_view entry);

// The entry up to and including its first "." followed by the extension, in an 80-character field.
std::string name_from_entry(std::string_view entry, std::string_view extension);

// The eight characters of the date, ".", the extension, in an 80-character field.
std::string name_from_date(std::string_view dateText, std::string_view extension);

// The name given to the file system: the text without its leading and trailing blanks.
std::string file_system_name(std::string_view text);

}  // namespace skyflag
