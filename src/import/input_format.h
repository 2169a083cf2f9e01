#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skyflag {

enum class InputFormat { Bsrn, Table, Surfrad, Srml, Netcdf };

// "bsrn", "table", "surfrad", "srml" or "netcdf".
std::optional<InputFormat> format_by_name(std::string_view name);
std::string_view format_name(InputFormat format);

}  // namespace skyflag
