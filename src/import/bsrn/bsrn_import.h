#pragma once

#include "import/format_import.h"

namespace skyflag {

// Station-to-archive files of one station: converted into data/.
ImportedFiles import_bsrn_files(const FormatImport& f);

}  // namespace skyflag
