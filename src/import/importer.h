#pragma once

#include <optional>
#include <string>
#include <vector>

#include "import/input_format.h"
#include "import/quantity.h"
#include "import/site.h"
#include "import/time_text.h"
#include "textio/stop_signals.h"

namespace skyflag {

// What the command line asks to import.
struct ImportRequest {
    std::optional<InputFormat> format;  // nothing: detected from each file's content
    Site site;                          // --site: overrides or supplies the files' coordinates
    ColumnChoices columns;              // --column
    std::optional<int> utcOffset;       // --utc-offset, minutes east of UTC: the offset of a table's local time
    bool shortHeader = false;           // --short-header: a table's header names only the first cells of every row
    std::string workdir;                // -o
    bool force = false;                 // --force: write into a working directory that holds other files
    std::vector<std::string> files;
};

// What an import did.
struct ImportReport {
    InputFormat format = InputFormat::Table;
    std::size_t files = 0;
    long minutes = 0;
    UtcMinute first = 0, last = 0;
    Site site;
    std::string workdir;
    std::string configurationBackup;  // where a replaced skyflag.cnf unlike the new one was kept; empty if none
};

// Reads the files and writes the working directory: skyflag.cnf, skyflag.dir and, where the files are converted,
// data/. Refuses (ImportError) bad input and an unusable working directory, leaving the working directory as it
// was; a file that cannot be written ends it likewise (FatalError), and so does the stop request once it is made
// (ImportInterrupted).
ImportReport run_import(const ImportRequest& request, StopRequest stop);

}  // namespace skyflag
