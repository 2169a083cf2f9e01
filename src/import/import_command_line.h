#pragma once

#include <string>
#include <vector>

#include "import/importer.h"

namespace skyflag {

// What the command line of skyflag-import asks for.
struct ImportCommand {
    enum class Action { Import, Help, Version };
    Action action = Action::Import;
    ImportRequest request;
};

// Reads the arguments after the program name. Refuses (ImportError, Usage) an unknown option, an option without
// its value, an unknown format or quantity, a malformed --site or --column, and a command without -o or without
// input files. The first --help or --version decides.
ImportCommand parse_import_command(const std::vector<std::string>& arguments);

// The one-line usage and the full help text.
extern const char* const kImportUsage;
std::string import_help();

}  // namespace skyflag
