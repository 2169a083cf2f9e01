/*
 * Translates between formats and their names: lower-case ones for the command line, display
 * spellings for messages.
 */
#include "import/input_format.h"

namespace skyflag {

// Case matters: "BSRN" gives nothing.
std::optional<InputFormat> format_by_name(std::string_view name) {
    if (name == "bsrn") return InputFormat::Bsrn;
    if (name == "table") return InputFormat::Table;
    if (name == "surfrad") return InputFormat::Surfrad;
    if (name == "srml") return InputFormat::Srml;
    if (name == "netcdf") return InputFormat::Netcdf;
    return std::nullopt;
}

std::string_view format_name(InputFormat format) {
    switch (format) {
        case InputFormat::Bsrn: return "BSRN";
        case InputFormat::Table: return "table";
        case InputFormat::Surfrad: return "SURFRAD";
        case InputFormat::Srml: return "SRML";
        case InputFormat::Netcdf: return "netCDF";
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // of a missing case.
    return "";
}

}  // namespace skyflag
