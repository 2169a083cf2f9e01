#pragma once

#include <optional>
#include <string>
#include <vector>

#include "configuration/configuration_checks.h"
#include "core/settings.h"
#include "textio/fatal_error.h"
#include "textio/free_form_read.h"
#include "textio/record_stream.h"

namespace skyflag {

// The echo log: each entry of the configuration as it was understood.
inline constexpr char kConfigEchoLog[] = "SkyFlag.cnfread";

// Where an entry was read: the lines its read took (from 1) and the place of each of its values in them
// (ItemPlace::line counted from the file's first line; 0 for a value that no text set).
struct EntryPlace {
    int entry = 0;
    long firstLine = 0;
    long lastLine = 0;
    std::vector<ItemPlace> values;
};

// An entry that could not be read: the end of the file before it was complete, a value that is not a number (or
// out of range), or a fault of the file itself (a read error, a line too long).
struct ConfigurationFault {
    int entry = 0;
    std::string names;  // the entry's settings, as entry_names gives them
    long line = 0;      // the last line read
    std::string reason;  // "unreadable number", "the file ends before the entry is complete", ...
    FatalError error;    // the run's fatal error, whose message names the file, the line and the entry
};

// The configuration as read: the settings, or the check that failed or the fault that ended the reading, and
// what the run shows of it. Nothing is written or shown while reading.
struct ConfigurationRead {
    Settings settings;     // values read before a failed check or a fault are kept
    // The first line up to its "*" (empty without one): the data directory before its trailing blanks are
    // removed; none when the first line could not be read.
    std::optional<std::string> pathText;
    std::vector<std::string> echo;  // the records of the echo log, entry by entry as read
    std::vector<BrokenLimitRow> brokenRows;    // limit rows in the wrong order, in reading order
    std::optional<FailedCheck> failedCheck;    // the check that ends the run
    std::optional<ConfigurationFault> fault;   // the entry that could not be read
    std::vector<EntryPlace> places;            // every entry read, the data directory's and extra columns' too

    bool read() const { return !failedCheck && !fault; }
};

// Reads every entry of the configuration in its fixed order, with the checks at their fixed points: a failed
// check ends the reading after its entry (the limit rows after row 21, every broken row reported). The end of the
// file among the extra-column lines ends them without a fault.
ConfigurationRead read_configuration(LineSource& configuration);

}  // namespace skyflag
