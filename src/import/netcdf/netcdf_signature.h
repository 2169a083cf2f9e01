#pragma once

#include <string>

namespace skyflag {

// Whether a file starts like a netCDF file: "CDF" and version byte 1, 2 or 5 (the classic formats), or the HDF5
// signature (netCDF-4). A gzip-compressed file is looked at inside. False for a file that cannot be read.
bool has_netcdf_signature(const std::string& path);

}  // namespace skyflag
