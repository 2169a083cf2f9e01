#pragma once

#include <string>

#include "input/file_list.h"

namespace skyflag {

enum class FileOutcome { Finished, RunEnded };

// One data file named by a file-list entry: opened under the data directory, header lines skipped, per-file
// output prepared, counters reset, then the record cycle. A finished file (its end, an unreadable line with
// skip 1, or the operator's "skip file") is closed with its output and gets its summary row.
FileOutcome process_data_file(const std::string& entry, const Settings& settings, Console& console,
                              RunOutputs& outputs, RecordCycleState& state);

}  // namespace skyflag
