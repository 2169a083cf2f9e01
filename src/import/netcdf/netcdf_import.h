#pragma once

#include "import/format_import.h"
#include "import/site.h"

namespace skyflag {

// ARM radiometer files (netCDF) of one station: converted into data/ with the quantities any of them measures.
// The site comes from `siteOption` where it gives it, else from the files; refuses (ImportError, BadInput) files
// without coordinates when --site gives none, before any is converted.
ImportedFiles import_netcdf_files(const FormatImport& f, const Site& siteOption);

}  // namespace skyflag
