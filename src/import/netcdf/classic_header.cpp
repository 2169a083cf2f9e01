#include "import/netcdf/classic_header.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <vector>

namespace skyflag {

namespace {

// List tags and the sizes of the external types, by type number (1 byte ... 11 uint64).
constexpr uint64_t kAbsent = 0, kDimensionTag = 0x0A, kVariableTag = 0x0B, kAttributeTag = 0x0C;
constexpr int kTypeSizes[] = {0, 1, 1, 2, 4, 4, 8, 1, 2, 4, 8, 8};
constexpr uint64_t kLastClassicType = 6, kLastType = 11;
constexpr uint64_t kBeyondAnyFile = std::numeric_limits<uint64_t>::max();

// a * b, or kBeyondAnyFile when it does not fit.
uint64_t product(uint64_t a, uint64_t b) { return b != 0 && a > kBeyondAnyFile / b ? kBeyondAnyFile : a * b; }
uint64_t sum(uint64_t a, uint64_t b) { return a > kBeyondAnyFile - b ? kBeyondAnyFile : a + b; }
uint64_t padded_to_4(uint64_t bytes) { return bytes > kBeyondAnyFile - 3 ? kBeyondAnyFile : (bytes + 3) / 4 * 4; }

// A variable as the header lays it out: its dimensions and where its values begin.
struct VariableLayout {
    std::string name;
    std::vector<uint64_t> dimensions;  // ids
    uint64_t type = 0;
    uint64_t begin = 0;
};

// Reads a classic header front to back, each count checked against the bytes left in the file.
class HeaderWalk {
public:
    HeaderWalk(std::ifstream& in, uint64_t size, int version)
        : in_(in), size_(size), left_(size), wide_(version == 5), longOffsets_(version != 1) {}

    std::optional<std::string> walk() {
        if (!skip(4) || !count(records_)) return fault_;  // signature, number of records
        if (!list(kDimensionTag, "dimension", [&] { return dimension(); })) return fault_;
        if (!attributes()) return fault_;
        if (!list(kVariableTag, "variable", [&] { return variable(); })) return fault_;
        return cut_values();
    }

private:
    bool fail(const std::string& what) {
        fault_ = "cannot be read as netCDF: " + what;
        return false;
    }
    bool skip(uint64_t bytes) {
        if (bytes > left_) return fail("the header ends beyond the end of the file");
        in_.seekg(static_cast<std::streamoff>(bytes), std::ios::cur);
        left_ -= bytes;
        return true;
    }
    bool read(uint64_t bytes, char* out) {
        if (bytes > left_ || !in_.read(out, static_cast<std::streamsize>(bytes))) {
            return fail("the header ends beyond the end of the file");
        }
        left_ -= bytes;
        return true;
    }
    bool number(int bytes, uint64_t& value) {
        unsigned char raw[8];
        if (!read(static_cast<uint64_t>(bytes), reinterpret_cast<char*>(raw))) return false;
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
    bool padded(uint64_t bytes) { return bytes <= left_ ? skip(padded_to_4(bytes)) : skip(bytes); }
    bool name(std::string* text = nullptr) {
        uint64_t length = 0;
        if (!count(length)) return false;
        if (text == nullptr || length > left_) return padded(length);
        text->resize(length);
        return read(length, text->data()) && skip(padded_to_4(length) - length);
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
    bool dimension() {
        uint64_t length = 0;
        if (!name() || !count(length)) return false;
        dimensions_.push_back(length);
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
        VariableLayout v;
        uint64_t dimensions = 0;
        if (!name(&v.name) || !count(dimensions)) return false;
        const uint64_t idWidth = wide_ ? 8 : 4;
        if (dimensions > left_ / idWidth) return fail("a variable's dimensions do not fit in the file");
        v.dimensions.resize(dimensions);
        for (uint64_t& id : v.dimensions) {
            if (!number(static_cast<int>(idWidth), id)) return false;
            if (id >= dimensions_.size()) return fail("variable '" + v.name + "' has a dimension the header does not define");
        }
        if (!attributes() || !number(4, v.type)) return false;
        if (v.type == 0 || v.type > (wide_ ? kLastType : kLastClassicType)) return fail("a variable of unknown type");
        if (!count() || !number(longOffsets_ ? 8 : 4, v.begin)) return false;  // its size (recomputed below), its place
        variables_.push_back(std::move(v));
        return true;
    }

    bool is_record_variable(const VariableLayout& v) const {
        return !v.dimensions.empty() && dimensions_[v.dimensions.front()] == 0;
    }
    // The bytes of the values of one record of a record variable, or of all values of another.
    uint64_t values_size(const VariableLayout& v) const {
        uint64_t bytes = static_cast<uint64_t>(kTypeSizes[v.type]);
        for (std::size_t i = is_record_variable(v) ? 1 : 0; i < v.dimensions.size(); ++i) {
            bytes = product(bytes, dimensions_[v.dimensions[i]]);
        }
        return bytes;
    }

    // The first values (in the order of the file's bytes) that reach beyond the end of the file, which the netCDF
    // library would read as zeros or fill values: their variable and, for a record variable, their record.
    std::optional<std::string> cut_values() const {
        const uint64_t streaming = wide_ ? kBeyondAnyFile : 0xFFFFFFFFu;
        std::size_t recordVariables = 0;
        for (const VariableLayout& v : variables_) recordVariables += is_record_variable(v);
        // Records are padded to 4 bytes, except the one record variable of a file that has no other.
        uint64_t recordSize = 0;
        for (const VariableLayout& v : variables_) {
            if (is_record_variable(v)) recordSize = sum(recordSize, recordVariables == 1 ? values_size(v) : padded_to_4(values_size(v)));
        }
        const VariableLayout* cut = nullptr;
        uint64_t cutEnd = kBeyondAnyFile, cutRecord = 0;
        for (const VariableLayout& v : variables_) {
            const bool record = is_record_variable(v);
            if (record && (records_ == 0 || records_ == streaming)) continue;
            const uint64_t size = values_size(v);
            // The record whose values the end of the file cuts or leaves out first: the first one ending beyond it.
            uint64_t index = 0;
            const uint64_t firstEnd = sum(v.begin, size);
            if (record && firstEnd <= size_ && recordSize > 0) index = std::min((size_ - firstEnd) / recordSize + 1, records_ - 1);
            const uint64_t end = sum(firstEnd, product(index, recordSize));
            if (end > size_ && end < cutEnd) {
                cut = &v;
                cutEnd = end;
                cutRecord = record ? index + 1 : 0;
            }
        }
        if (cut == nullptr) return std::nullopt;
        std::string what = "truncated: the file ends at byte " + std::to_string(size_) + ", before the end of the values of "
                           "variable '" + cut->name + "'";
        if (cutRecord > 0) what += " (record " + std::to_string(cutRecord) + " of " + std::to_string(records_) + ")";
        return what;
    }

    std::ifstream& in_;
    uint64_t size_, left_;
    bool wide_;         // CDF-5: counts, lengths and dimension ids of 8 bytes
    bool longOffsets_;  // CDF-2 and CDF-5: data offsets of 8 bytes
    uint64_t records_ = 0;
    std::vector<uint64_t> dimensions_;  // lengths by id; 0 for the record dimension
    std::vector<VariableLayout> variables_;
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
