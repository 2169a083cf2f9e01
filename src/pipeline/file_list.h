#pragma once

#include <string>

#include "core/date_time.h"
#include "core/line_set.h"
#include "core/measurement_record.h"
#include "core/settings.h"
#include "output/qc_output.h"
#include "output/record_line_writer.h"
#include "pipeline/read_ahead.h"
#include "pipeline/shared_work.h"
#include "qc/counters.h"
#include "textio/console.h"
#include "textio/output_file.h"
#include "textio/record_stream.h"
#include "textio/stop_signals.h"

namespace skyflag {

// The run-wide files the data files write into.
struct RunOutputs {
    OutputFile& summary;        // skyflag.asc
    QcOutputFormat& format;     // header lines, and record lines made on the run's thread
    RecordLineWriter& lines;    // record lines
};

// The state of the record cycle, living for the whole run: the line-set columns, the current record, the date
// and time of the last accepted record, the counters of the current data file, and the reading ahead (which
// keeps the line-set columns, and after a record processed ahead, brings them up to date with the next line set).
struct RecordCycleState {
    RecordCycleState(const Settings& settings, SharedWork& work, const RecordLineWriter& lines)
        : readAhead(settings, work, lines) {}

    LineSet lineSet;
    MeasurementRecord record;
    RecordClock clock;
    FileCounters counters;
    ReadAhead readAhead;
};

// What the run driver and the file list share besides the files: the request to stop, the work shared with the
// second core, and how far the list got (the data files finished, each with its summary row, and the data file in
// progress with the number of its records handed to the outputs).
struct ListControl {
    ListControl(StopRequest stopRequest, SharedWork& sharedWork) : stop(stopRequest), work(sharedWork) {}

    StopRequest stop;
    SharedWork& work;
    int finishedFiles = 0;
    std::string currentFile;  // empty between two data files
    long currentRecords = 0;
};

enum class ListOutcome { Exhausted, RunEnded, Stopped };

// Processes every data file of the list in order: each is opened under the data directory, its records are
// decoded, tested and written, and its summary row is appended at its end. Returns when the list is exhausted,
// the run has been ended inside a data file, or a stop request was found at a record boundary: every record
// before it is then in the outputs, and the data file in progress gets no summary row.
ListOutcome process_file_list(LineSource& list, const Settings& settings, Console& console, RunOutputs& outputs,
                              ListControl& control);

}  // namespace skyflag
