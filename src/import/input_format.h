#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skyflag {

enum class InputFormat { Bsrn, Table, Surfrad, Srml, Netcdf };

// "bsrn", "table", "surfrad", "srml" or "netcdf".
std::optional<InputFormat> format_by_name(std::string_view name);
std::string_view format_name(InputFormat format);

// The format of a file by its content: a netCDF file by its signature (gzip-compressed too); a BSRN
// station-to-archive file starts with *U0001 or *C0001; a SURFRAD daily file has a station line second; an SRML
// day file a first line of tab-separated whole numbers (station, year, element codes); anything else is read as a
// table. Refuses (ImportError, BadInput) a file
// that cannot be read.
InputFormat detect_format(const std::string& path);

}  // namespace skyflag
