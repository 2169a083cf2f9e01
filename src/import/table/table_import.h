#pragma once

#include <optional>

#include "import/format_import.h"
#include "import/quantity.h"
#include "import/site.h"

namespace skyflag {

// Tables of one station: converted into data/ with the columns any of them has, local times moved to UTC by
// `utcOffset` (minutes east) where given, else by the zone of their clock column; a `shortHeader` names only the
// first cells of every row. The site comes from `siteOption` where it gives it, else from the tables' metadata;
// refuses (ImportError, BadInput) tables without coordinates when --site gives none, before any is converted.
ImportedFiles import_table_files(const FormatImport& f, const ColumnChoices& choices, const Site& siteOption,
                                 std::optional<int> utcOffset, bool shortHeader);

}  // namespace skyflag
