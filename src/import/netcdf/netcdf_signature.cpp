#include "import/netcdf/netcdf_signature.h"

#include <zlib.h>

#include <array>
#include <cstring>
#include <fstream>

namespace skyflag {

namespace {

constexpr std::array<unsigned char, 8> kHdf5Signature = {0x89, 'H', 'D', 'F', '\r', '\n', 0x1a, '\n'};

bool is_classic(const unsigned char* start, int size) {
    return size >= 4 && std::memcmp(start, "CDF", 3) == 0 && (start[3] == 1 || start[3] == 2 || start[3] == 5);
}

// A little-endian number of `size` bytes.
uint64_t little_endian(const unsigned char* bytes, int size) {
    uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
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

// The superblock at the start of the file: the signature, its version, then (by version) the size of addresses and
// the base address and end-of-file address, which counts from the base.
std::optional<uint64_t> hdf5_declared_size(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char block[64] = {};
    in.read(reinterpret_cast<char*>(block), sizeof block);
    if (in.gcount() < 16 || std::memcmp(block, kHdf5Signature.data(), kHdf5Signature.size()) != 0) return std::nullopt;
    const int version = block[8];
    const int addressSize = version <= 1 ? block[13] : block[9];
    const int baseAt = version == 0 ? 24 : version == 1 ? 28 : 12;
    if (version > 3 || (addressSize != 4 && addressSize != 8) || in.gcount() < baseAt + 3 * addressSize) return std::nullopt;
    const uint64_t base = little_endian(block + baseAt, addressSize);
    const uint64_t end = little_endian(block + baseAt + 2 * addressSize, addressSize);
    return base + end;
}

}  // namespace skyflag
