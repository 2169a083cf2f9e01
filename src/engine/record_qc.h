#pragma once

#include "core/date_time.h"
#include "core/line_set.h"
#include "core/measurement_record.h"
#include "core/settings.h"
#include "qc/counters.h"

namespace skyflag {

// What became of a line set in the quality control of its record.
enum class RecordVerdict {
    Tested,             // dated, given its solar position and tested
    DateOutOfRange,     // the date decoded (Date, year, month, day) lies outside 19000000..21000000
    TimeOutOfRange,     // the time decoded lies outside 00:00..23:59 (00:00..24:00 with timtyp 3)
    InvalidDateLayout,  // dattyp outside 0..4: the record's date and time are left as they were
    InvalidTimeLayout,  // timtyp outside 0..4: the date decoded, the time left as it was
    NotInOrder,         // dated, but not later than the last accepted record: dropped untested
};

// The quality control of one record, the one path every record takes: the record cycle of a run (which reads
// the line sets from a data file and writes the results as record lines, on either core) and any other caller
// with the numbers of a line set in memory. No text is read or written here.
//
// From the line set's columns by the settings: the date and time, the solar position, then with the flags
// cleared every test in order, to the values, limits and flags of the record lines. The counts of the tests are
// added to `counters` (nothing is counted unless Tested). The record's earlier contents are never read: its
// results depend on the settings and the line set alone, whichever record it last held.
//
// What a record takes over from the records before it is their order: with `order`, the records of a sequence are
// tested in their order, a record not later than the last accepted one is NotInOrder, and a tested one becomes the
// last accepted. Records tested ahead of their order (null `order`) are put in order afterwards, in the order of
// the sequence, by accept_in_order.
RecordVerdict qc_record(const Settings& settings, const LineSet& lineSet, MeasurementRecord& record,
                        FileCounters& counters, RecordClock* order);

}  // namespace skyflag
