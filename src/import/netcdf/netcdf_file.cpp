/*
 * Opens a netCDF file through the C library and hands out its variables, attributes and values,
 * turning library errors and unexpected contents into refusals. The constructor looks for damage
 * before nc_open sees the file and keeps the library's id in id_, which the later calls use. A
 * caller looks a variable up by name first and passes the Variable it gets to the attribute and
 * read calls. An absent variable or attribute is an ordinary answer there, while contents of the
 * wrong type or size are refused.
 */
#include "import/netcdf/netcdf_file.h"

#include <netcdf.h>

#include "import/import_error.h"
#include <filesystem>

#include "import/netcdf/classic_header.h"
#include "import/netcdf/netcdf_signature.h"

namespace skyflag {

namespace {

// The longest text attribute read (a units text is a few words) and the most values of a numeric attribute.
constexpr std::size_t kLongestAttributeText = 4096;
constexpr std::size_t kMostAttributeValues = 64;

}  // namespace

NetcdfFile::NetcdfFile(std::string path) : path_(std::move(path)) {
    if (const auto fault = classic_header_fault(path_)) refuse_input(path_, 0, *fault);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path_, ec);
    const auto declared = hdf5_declared_size(path_);
    // A size that cannot be read, or no declared size (as for a classic file), leaves the
    // judgement to nc_open. A file longer than declared also goes on: 5000 bytes where the
    // superblock says 4096.
    if (!ec && declared && *declared > size) {
        refuse_input(path_, 0, "truncated: the file ends at byte " + std::to_string(size) + ", its HDF5 superblock gives it " +
                                   std::to_string(*declared) + " bytes");
    }
    const int status = nc_open(path_.c_str(), NC_NOWRITE, &id_);
    if (status != NC_NOERR) {
        id_ = -1;
        refuse_input(path_, 0, std::string("cannot be read as netCDF: ") + nc_strerror(status));
    }
}

NetcdfFile::~NetcdfFile() {
    if (id_ >= 0) nc_close(id_);
}

void NetcdfFile::refuse(const Variable& v, const std::string& what) const {
    refuse_input(path_, 0, "variable '" + v.name + "' " + what);
}

void NetcdfFile::refuse_status(const std::string& where, int status) const {
    refuse_input(path_, 0, where + ": " + nc_strerror(status));
}

// Any failure of the lookup by name counts as "no such variable"; once the id is known, a failing
// inquiry refuses the file instead.
std::optional<NetcdfFile::Variable> NetcdfFile::variable(const std::string& name) const {
    Variable v;
    if (nc_inq_varid(id_, name.c_str(), &v.id) != NC_NOERR) return std::nullopt;
    v.name = name;
    int count = 0;
    nc_type type = NC_NAT;
    int status = nc_inq_vartype(id_, v.id, &type);
    if (status == NC_NOERR) status = nc_inq_varndims(id_, v.id, &count);
    if (status != NC_NOERR) refuse_status("variable '" + name + "'", status);
    v.type = type;
    v.dimensions.resize(static_cast<std::size_t>(count));
    if (count > 0 && (status = nc_inq_vardimid(id_, v.id, v.dimensions.data())) != NC_NOERR) {
        refuse_status("variable '" + name + "'", status);
    }
    return v;
}

NetcdfFile::Variable NetcdfFile::required_variable(const std::string& name, std::string_view purpose) const {
    auto v = variable(name);
    if (!v) refuse_input(path_, 0, "no variable '" + name + "' (" + std::string(purpose) + ")");
    return *v;
}

std::size_t NetcdfFile::dimension_length(int dimension) const {
    std::size_t length = 0;
    const int status = nc_inq_dimlen(id_, dimension, &length);
    if (status != NC_NOERR) refuse_status("dimension " + std::to_string(dimension), status);
    return length;
}

bool NetcdfFile::is_numeric(const Variable& v) {
    switch (v.type) {
        case NC_BYTE: case NC_UBYTE: case NC_SHORT: case NC_USHORT: case NC_INT: case NC_UINT: case NC_INT64:
        case NC_UINT64: case NC_FLOAT: case NC_DOUBLE:
            return true;
        default:
            return false;
    }
}

bool NetcdfFile::is_float(const Variable& v) { return v.type == NC_FLOAT; }

// The length is checked before the buffer is made. Trailing NULs are cut at the end; for a text of
// NULs alone find_last_not_of gives npos, npos + 1 wraps to 0, and the result is an empty string
// rather than nothing.
std::optional<std::string> NetcdfFile::text_attribute(const Variable& v, const char* name) const {
    nc_type type = NC_NAT;
    std::size_t length = 0;
    if (nc_inq_att(id_, v.id, name, &type, &length) != NC_NOERR) return std::nullopt;
    if (type != NC_CHAR) refuse(v, std::string("has a ") + name + " attribute that is not text");
    if (length > kLongestAttributeText) refuse(v, std::string("has a ") + name + " attribute of " + std::to_string(length) + " characters");
    std::string text(length, '\0');
    const int status = nc_get_att_text(id_, v.id, name, text.data());
    if (status != NC_NOERR) refuse_status("variable '" + v.name + "', attribute " + name, status);
    // A text attribute may end in NUL characters.
    text.erase(text.find_last_not_of('\0') + 1);
    return text;
}

std::vector<double> NetcdfFile::number_attribute(const Variable& v, const char* name) const {
    nc_type type = NC_NAT;
    std::size_t length = 0;
    if (nc_inq_att(id_, v.id, name, &type, &length) != NC_NOERR) return {};
    // is_numeric() judges a Variable, so a copy carries the attribute's type, which may differ
    // from the variable's.
    Variable asType = v;
    asType.type = type;
    // Length 0 is refused, so an empty result means only that there is no such attribute;
    // fill_values() relies on this when it falls back to the defaults.
    if (!is_numeric(asType) || length == 0 || length > kMostAttributeValues) {
        refuse(v, std::string("has a ") + name + " attribute that is not a number");
    }
    std::vector<double> values(length);
    const int status = nc_get_att_double(id_, v.id, name, values.data());
    // NC_ERANGE: a value beyond the range of double cannot occur; any other error is the file's.
    if (status != NC_NOERR) refuse_status("variable '" + v.name + "', attribute " + name, status);
    return values;
}

std::vector<double> NetcdfFile::fill_values(const Variable& v) const {
    std::vector<double> values = number_attribute(v, "_FillValue");
    if (!values.empty()) return values;
    switch (v.type) {
        case NC_BYTE: return {NC_FILL_BYTE};
        case NC_UBYTE: return {NC_FILL_UBYTE};
        case NC_SHORT: return {NC_FILL_SHORT};
        case NC_USHORT: return {NC_FILL_USHORT};
        case NC_INT: return {NC_FILL_INT};
        case NC_UINT: return {NC_FILL_UINT};
        // The 64-bit fills have no exact double: -9223372036854775806 becomes
        // -9223372036854775808. Values read as doubles are rounded the same way, so a comparison
        // in double still finds the fill.
        case NC_INT64: return {static_cast<double>(NC_FILL_INT64)};
        case NC_UINT64: return {static_cast<double>(NC_FILL_UINT64)};
        case NC_FLOAT: return {NC_FILL_FLOAT};
        default: return {NC_FILL_DOUBLE};
    }
}

// The library takes one start and one count per dimension, and the addresses of two single numbers
// serve as those arrays, so the variable must have exactly one dimension.
void NetcdfFile::read(const Variable& v, std::size_t start, std::span<double> values) const {
    if (values.empty()) return;
    const std::size_t count = values.size();
    const int status = nc_get_vara_double(id_, v.id, &start, &count, values.data());
    // NC_ERANGE marks single values that did not fit the conversion, not a failed read, so it does
    // not refuse the file.
    if (status != NC_NOERR && status != NC_ERANGE) {
        refuse_status("variable '" + v.name + "', values " + std::to_string(start) + " to " + std::to_string(start + count - 1), status);
    }
}

double NetcdfFile::read_scalar(const Variable& v) const {
    if (!is_numeric(v)) refuse(v, "is not a number");
    // The product starts at 1, so a variable without dimensions counts as one value, as does one
    // with lengths 1 and 1; a dimension of length 0 gives 0 and is refused.
    std::size_t values = 1;
    for (int dimension : v.dimensions) values *= dimension_length(dimension);
    if (values != 1) refuse(v, "holds " + std::to_string(values) + " values, not one");
    std::vector<std::size_t> start(v.dimensions.size(), 0);
    std::vector<std::size_t> count(v.dimensions.size(), 1);
    double value = 0.0;
    const int status = nc_get_vara_double(id_, v.id, start.data(), count.data(), &value);
    if (status != NC_NOERR && status != NC_ERANGE) refuse_status("variable '" + v.name + "'", status);
    return value;
}

}  // namespace skyflag
