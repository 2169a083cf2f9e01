#include "import/netcdf/classic_header.h"

#include <cstdint>
#include <fstream>

namespace skyflag {

namespace {

// List tags and the sizes of the external types, by type number (1 byte ... 11 uint64).
constexpr uint64_t kAbsent = 0, kDimensionTag = 0x0A, kVariableTag = 0x0B, kAttributeTag = 0x0C;
constexpr int kTypeSizes[] = {0, 1, 1, 2, 4, 4, 8, 1, 2, 4, 8, 8};
constexpr uint64_t kLastClassicType = 6, kLastType = 11;

// Reads a classic header front to back, each count checked against the bytes left in the file.
class HeaderWalk {
public:
    HeaderWalk(std::ifstream& in, uint64_t size, int version)
        : in_(in), left_(size), wide_(version == 5), longOffsets_(version != 1) {}

    std::optional<std::string> walk() {
        if (!skip(4) || !count()) return fault_;  // signature, number of records
        if (!list(kDimensionTag, "dimension", [&] { return name() && count(); })) return fault_;
        if (!attributes()) return fault_;
        if (!list(kVariableTag, "variable", [&] { return variable(); })) return fault_;
        return std::nullopt;
    }

private:
    bool fail(const std::string& what) {
        fault_ = what;
        return false;
    }
    bool skip(uint64_t bytes) {
        if (bytes > left_) return fail("the header ends beyond the end of the file");
        in_.seekg(static_cast<std::streamoff>(bytes), std::ios::cur);
        left_ -= bytes;
        return true;
    }
    bool number(int bytes, uint64_t& value) {
        unsigned char raw[8];
        if (static_cast<uint64_t>(bytes) > left_ || !in_.read(reinterpret_cast<char*>(raw), bytes)) {
            return fail("the header ends beyond the end of the file");
        }
        left_ -= static_cast<uint64_t>(bytes);
        value = 0;
        for (int i = 0; i < bytes; ++i) value = value << 8 | raw[i];
        return true;
    }
    // A count (or length) of the format's width: 4 bytes, 8 in CDF-5.
    bool count(uint64_t& value) { return number(wide_ ? 8 : 4, value); }
    bool count() {
        uint64_t ignored = 0;
        return count(ignored);
    }
    // `bytes` padded to a multiple of 4.
    bool padded(uint64_t bytes) { return bytes <= left_ ? skip((bytes + 3) / 4 * 4) : skip(bytes); }
    bool name() {
        uint64_t length = 0;
        return count(length) && padded(length);
    }
    // A list: its tag and count, then as many elements.
    template <typename Element>
    bool list(uint64_t tag, const char* what, Element element) {
        uint64_t found = 0, elements = 0;
        if (!number(4, found) || !count(elements)) return false;
        if (found == kAbsent && elements == 0) return true;
        if (found != tag) return fail(std::string("no ") + what + " list where the header needs one");
        // Every element takes at least 8 bytes: a name length and one more number.
        if (elements > left_ / 8) return fail(std::to_string(elements) + " " + what + "s do not fit in the file");
        for (uint64_t i = 0; i < elements; ++i) {
            if (!element()) return false;
        }
        return true;
    }
    bool attributes() {
        return list(kAttributeTag, "attribute", [&] {
            uint64_t type = 0, values = 0;
            if (!name() || !number(4, type) || !count(values)) return false;
            if (type == 0 || type > (wide_ ? kLastType : kLastClassicType)) return fail("an attribute of unknown type");
            if (values > left_ / static_cast<uint64_t>(kTypeSizes[type])) return fail("an attribute's values do not fit in the file");
            return padded(values * static_cast<uint64_t>(kTypeSizes[type]));
        });
    }
    bool variable() {
        uint64_t dimensions = 0, type = 0;
        if (!name() || !count(dimensions)) return false;
        const uint64_t idWidth = wide_ ? 8 : 4;
        if (dimensions > left_ / idWidth) return fail("a variable's dimensions do not fit in the file");
        if (!skip(dimensions * idWidth) || !attributes() || !number(4, type)) return false;
        if (type == 0 || type > (wide_ ? kLastType : kLastClassicType)) return fail("a variable of unknown type");
        return count() && skip(longOffsets_ ? 8 : 4);  // its size and where its data begin
    }

    std::ifstream& in_;
    uint64_t left_;
    bool wide_;         // CDF-5: counts, lengths and dimension ids of 8 bytes
    bool longOffsets_;  // CDF-2 and CDF-5: data offsets of 8 bytes
    std::optional<std::string> fault_;
};

}  // namespace

std::optional<std::string> classic_header_fault(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char signature[4] = {};
    if (!in.read(signature, sizeof signature)) return std::nullopt;
    const int version = signature[3];
    if (std::string(signature, 3) != "CDF" || (version != 1 && version != 2 && version != 5)) return std::nullopt;
    in.seekg(0, std::ios::end);
    const auto size = static_cast<uint64_t>(in.tellg());
    in.seekg(0);
    return HeaderWalk(in, size, version).walk();
}

}  // namespace skyflag
