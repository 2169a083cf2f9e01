#pragma once

#include <optional>

#include "import/format_import.h"
#include "import/site.h"

namespace skyflag {

// University of Oregon SRML day files of one station: converted into data/, their local standard time moved to
// UTC by `utcOffset` (minutes east). They give neither coordinates nor time zone: refuses (ImportError, BadInput)
// an import without --site or --utc-offset.
ImportedFiles import_srml_files(const FormatImport& f, const Site& siteOption, std::optional<int> utcOffset);

}  // namespace skyflag
