#pragma once

#include <optional>
#include <string>

namespace skyflag {

// What is wrong with a netCDF file of the classic formats (CDF-1, CDF-2, CDF-5), as its header shows it: a count of
// dimensions, attributes, variables, name characters or values that does not fit in the file, or an unknown list
// or type tag ("cannot be read as netCDF: ..."); or values of a variable that reach beyond the end of the file
// ("truncated: ...", naming the variable whose values are cut first). The netCDF library allocates what a header's
// counts ask for before it reads what they count, and reads values beyond the end of a cut file as zeros; this
// walks the header first, so that a damaged file is refused rather than asking for gigabytes or read as a whole
// one. Nothing when the file is whole, and for a file that is not of the classic formats.
std::optional<std::string> classic_header_fault(const std::string& path);

}  // namespace skyflag
