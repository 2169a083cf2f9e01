#pragma once

#include <cstdint>
#include <string>

namespace skyflag {

inline constexpr char kScratchDateFile[] = "tmp_date.asc";

// The eight characters of a date, obtained through the scratch file kScratchDateFile in the working directory: the
// date is written there with I8 and read back with A8. The file stays; it holds the last date used.
std::string date_text_through_scratch_file(int32_t date);

}  // namespace skyflag
