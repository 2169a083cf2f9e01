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
#include "import/timeline.h"
#include "import/unit.h"
#include "textio/stop_signals.h"

namespace skyflag {

// The import of one format's files: what it reads and where it writes. Each format's folder declares its import
// in <format>_import.h.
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

// The record layout of converted files with these columns, for the settings and the notes.
void set_converted_layout(Settings& s, ConfigurationNotes& notes, std::span<const Quantity> columns);
// The unit switches for the unit each quantity is given in: tflg, tdflg (kelvin when any pyrgeometer temperature
// is), rhf, pflg, and the note of a pressure in Pa, which the converted files give in hPa.
void set_unit_switches(Settings& s, ConfigurationNotes& notes, const std::function<Unit(Quantity)>& unit);

}  // namespace skyflag
