#include "import/netcdf/netcdf_signature.h"

#include <zlib.h>

#include <array>
#include <cstring>

namespace skyflag {

namespace {

constexpr std::array<unsigned char, 8> kHdf5Signature = {0x89, 'H', 'D', 'F', '\r', '\n', 0x1a, '\n'};

bool is_classic(const unsigned char* start, int size) {
    return size >= 4 && std::memcmp(start, "CDF", 3) == 0 && (start[3] == 1 || start[3] == 2 || start[3] == 5);
}

}  // namespace

bool has_netcdf_signature(const std::string& path) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::array<unsigned char, kHdf5Signature.size()> start{};
    const int size = gzread(file, start.data(), static_cast<unsigned>(start.size()));
    gzclose(file);
    return is_classic(start.data(), size) || (size == static_cast<int>(start.size()) && start == kHdf5Signature);
}

}  // namespace skyflag
