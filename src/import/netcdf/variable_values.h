#pragma once

#include <string_view>
#include <vector>

#include "import/measured_value.h"
#include "import/netcdf/netcdf_file.h"

namespace skyflag {

// The shortest text that reads back as the same single-precision number.
std::string_view float_text(float value, ValueBuffer& buffer);

// How the values of a numeric variable become the texts of a converted file.
class VariableValues {
public:
    // The variable's missing_value, _FillValue (or the default fill), scale_factor and add_offset; each value is
    // divided by `divisor` (100 for Pa to hPa).
    VariableValues(const NetcdfFile& file, const NetcdfFile::Variable& v, double divisor = 1.0);

    // The text of a value as read: the shortest text that reads back as the same number (of single precision for
    // a float variable kept as it is); empty when missing: not finite, a missing or fill value of the variable,
    // or at or below -999 (the network's -9999 among them).
    std::string_view text(double raw, ValueBuffer& buffer) const;

private:
    std::vector<double> missing_;
    double scale_ = 1.0, offset_ = 0.0, divisor_ = 1.0;
    bool single_ = false;  // a float variable whose values are written as they are
};

}  // namespace skyflag
