#include "import/input_format.h"

#include "import/text_file.h"
#include "import/srml/srml_file.h"
#include "import/netcdf/netcdf_signature.h"
#include "import/surfrad/surfrad_file.h"

namespace skyflag {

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
    return "";
}

InputFormat detect_format(const std::string& path) {
    if (has_netcdf_signature(path)) return InputFormat::Netcdf;
    TextFile in(path);
    std::string_view line;
    if (!in.next_line(line)) return InputFormat::Table;
    if (line.rfind("*U0001", 0) == 0 || line.rfind("*C0001", 0) == 0) return InputFormat::Bsrn;
    if (read_srml_header(line)) return InputFormat::Srml;
    if (in.next_line(line) && read_surfrad_station_line(line)) return InputFormat::Surfrad;
    return InputFormat::Table;
}

}  // namespace skyflag
