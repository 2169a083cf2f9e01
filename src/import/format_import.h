#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/settings.h"
#include "import/configuration_file.h"
#include "import/quantity.h"
#include "import/site.h"
#include "import/staged_workdir.h"
#include "import/table/table_header.h"
#include "import/timeline.h"
#include "import/unit.h"
#include "textio/stop_signals.h"

namespace skyflag {

// The import of one format's files: what it reads and where it writes.
struct FormatImport {
    const std::vector<std::string>& files;
    StagedWorkdir& workdir;
    Timeline& timeline;
    Settings& settings;         // receives the record layout, the column of every quantity and the unit switches
    ConfigurationNotes& notes;  // receives where every column comes from
    StopRequest stop;           // made when a stop signal came
};

// What the files give beyond the settings.
struct ImportedFiles {
    std::string dataDirectory;          // the configuration's data directory, ending with "/"
    std::vector<std::string> fileList;  // the entries of skyflag.dir
    Site site;                          // as the files give it
    std::string siteSource;             // where they give it
    std::string origin;                 // what the files are
};

// Station-to-archive files of one station: converted into data/.
ImportedFiles import_bsrn_files(const FormatImport& f);
// Tables of one station: converted into data/ with the columns any of them has, local times moved to UTC by
// `utcOffset` (minutes east) where given, else by the zone of their clock column; a `shortHeader` names only the
// first cells of every row. The site comes from `siteOption` where it gives it, else from the tables' metadata;
// refuses (ImportError, BadInput) tables without coordinates when --site gives none, before any is converted.
ImportedFiles import_table_files(const FormatImport& f, const ColumnChoices& choices, const Site& siteOption,
                                 std::optional<int> utcOffset, bool shortHeader);
// University of Oregon SRML day files of one station: converted into data/, their local standard time moved to
// UTC by `utcOffset` (minutes east). They give neither coordinates nor time zone: refuses (ImportError, BadInput)
// an import without --site or --utc-offset.
ImportedFiles import_srml_files(const FormatImport& f, const Site& siteOption, std::optional<int> utcOffset);
// SURFRAD daily files of one station: checked and listed where they are.
ImportedFiles import_surfrad_files(const FormatImport& f);
// ARM radiometer files (netCDF) of one station: converted into data/ with the quantities any of them measures.
// The site comes from `siteOption` where it gives it, else from the files; refuses (ImportError, BadInput) files
// without coordinates when --site gives none, before any is converted.
ImportedFiles import_netcdf_files(const FormatImport& f, const Site& siteOption);

// The record layout of converted files with these columns, for the settings and the notes.
void set_converted_layout(Settings& s, ConfigurationNotes& notes, std::span<const Quantity> columns);
// The unit switches for the unit each quantity is given in: tflg, tdflg (kelvin when any pyrgeometer temperature
// is), rhf, pflg, and the note of a pressure in Pa, which the converted files give in hPa.
void set_unit_switches(Settings& s, ConfigurationNotes& notes, const std::function<Unit(Quantity)>& unit);

}  // namespace skyflag
