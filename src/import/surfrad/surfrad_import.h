#pragma once

#include "import/format_import.h"

namespace skyflag {

// SURFRAD daily files of one station: checked and listed where they are, or converted into data/ where skyflag
// would not read a value as the check does.
ImportedFiles import_surfrad_files(const FormatImport& f);

}  // namespace skyflag
