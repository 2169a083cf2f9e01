#pragma once

#include <optional>
#include <string>

namespace skyflag {

// What is wrong with the header of a netCDF file of the classic formats (CDF-1, CDF-2, CDF-5): a count of
// dimensions, attributes, variables, name characters or values that does not fit in the file, or an unknown list
// or type tag. The netCDF library allocates what a header's counts ask for before it reads what they count; this
// walks the header first, so that a damaged file is refused rather than asking for gigabytes. Nothing when the
// header is whole, and for a file that is not of the classic formats.
std::optional<std::string> classic_header_fault(const std::string& path);

}  // namespace skyflag
