/*
 * Unpacks the raw numbers of a netCDF variable and writes them as text, with packing, missing
 * values and output precision settled once at construction.
 */
#include "import/netcdf/variable_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace skyflag {

namespace {

constexpr double kMissingAtOrBelow = -999.0;

// The one value of a packing attribute, or `absent`.
double packing(const NetcdfFile& file, const NetcdfFile::Variable& v, const char* name, double absent) {
    const std::vector<double> values = file.number_attribute(v, name);
    if (values.empty()) return absent;
    // An absent attribute falls back to the neutral value, but a list of numbers, a NaN or an
    // infinity refuses the variable.
    if (values.size() != 1 || !std::isfinite(values[0])) file.refuse(v, std::string("has a ") + name + " that is not one number");
    return values[0];
}

}  // namespace

VariableValues::VariableValues(const NetcdfFile& file, const NetcdfFile::Variable& v, double divisor)
    : missing_(file.number_attribute(v, "missing_value")),
      scale_(packing(file, v, "scale_factor", 1.0)),
      offset_(packing(file, v, "add_offset", 0.0)),
      divisor_(divisor) {
    const std::vector<double> fill = file.fill_values(v);
    missing_.insert(missing_.end(), fill.begin(), fill.end());
    single_ = NetcdfFile::is_float(v) && scale_ == 1.0 && offset_ == 0.0 && divisor_ == 1.0;
}

std::string_view VariableValues::text(double raw, ValueBuffer& buffer) const {
    // The match is exact and made on the number as stored, before scale, offset and divisor change
    // it.
    if (std::find(missing_.begin(), missing_.end(), raw) != missing_.end()) return {};
    const double value = (raw * scale_ + offset_) / divisor_;
    if (!std::isfinite(value) || value <= kMissingAtOrBelow) return {};
    if (!single_) return shortest_text(value, buffer);
    return float_text(static_cast<float>(value), buffer);
}

// The result is a view into the caller's buffer, so it is good only until that buffer is reused or
// destroyed.
std::string_view float_text(float value, ValueBuffer& buffer) {
    const auto result = std::to_chars(buffer.text, buffer.text + sizeof buffer.text, value);
    return {buffer.text, static_cast<std::size_t>(result.ptr - buffer.text)};
}

}  // namespace skyflag
