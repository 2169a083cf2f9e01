#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace skyflag {

// Whether a file starts like a netCDF file: "CDF" and version byte 1, 2 or 5 (the classic formats), or the HDF5
// signature (netCDF-4). A gzip-compressed file is looked at inside. False for a file that cannot be read.
bool has_netcdf_signature(const std::string& path);

// The size in bytes a netCDF-4 (HDF5) file's superblock gives the file: a file shorter than that is cut short.
// Nothing for another file or a superblock of an unknown version.
std::optional<uint64_t> hdf5_declared_size(const std::string& path);

}  // namespace skyflag
