#pragma once

#include "input/date_time.h"
#include "core/line_set.h"
#include "output/qc_output.h"
#include "output/record_line_writer.h"
#include "qc/counters.h"
#include "core/measurement_record.h"
#include "core/settings.h"
#include "textio/console.h"
#include "textio/output_file.h"
#include "textio/record_stream.h"

namespace skyflag {

// The run-wide files the data files write into.
struct RunOutputs {
    OutputFile& summary;            // skyflag.asc
    QcOutputFormat& format;  // header lines
    RecordLineWriter& lines;  // record lines
};

// The state of the record cycle, living for the whole run: the line-set columns, the current record, the date
// and time of the last accepted record, and the counters of the current data file.
struct RecordCycleState {
    LineSet lineSet;
    MeasurementRecord record;
    RecordClock clock;
    FileCounters counters;
};

enum class ListOutcome { Exhausted, RunEnded };

// Processes every data file of the list in order: each is opened under the data directory, its records are
// decoded, tested and written, and its summary row is appended at its end. Returns when the list is exhausted
// or the run has been ended inside a data file.
ListOutcome process_file_list(LineSource& list, const Settings& settings, Console& console, RunOutputs& outputs);

}  // namespace skyflag
