#pragma once

#include <string>

#include "pipeline/file_list.h"

namespace skyflag {

enum class FileOutcome { Finished, RunEnded, Stopped };

// One data file named by a file-list entry: opened under the data directory, header lines skipped, per-file
// output prepared, counters reset, then the record cycle. A finished file (its end, an unreadable line with
// skip 1, or the operator's "skip file") is closed with its output and gets its summary row. A run ended inside
// the file (by the operator, an invalid layout, or a stop request found before a record) brings every record
// before into its outputs and closes them; the file gets no summary row.
FileOutcome process_data_file(const std::string& entry, const Settings& settings, Console& console,
                              RunOutputs& outputs, RecordCycleState& state, ListControl& control);

}  // namespace skyflag
