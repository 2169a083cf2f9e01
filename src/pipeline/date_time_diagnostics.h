#pragma once

#include "core/line_set.h"
#include "core/measurement_record.h"
#include "core/settings.h"
#include "textio/console.h"

namespace skyflag {

enum class OperatorChoice { NextRecord, SkipFile, EndRun };

// A date or time out of range: the diagnostic lines, then the operator's choice ("c" next record, "s" skip the
// rest of the file, anything else ends the run).
OperatorChoice ask_about_bad_date(Console& console, const Settings& settings, const LineSet& lineSet,
                                  const MeasurementRecord& record);
OperatorChoice ask_about_bad_time(Console& console, const Settings& settings, const LineSet& lineSet,
                                  const MeasurementRecord& record);

// A date or time layout outside 0..4: the first diagnostic line (with the previous record's values), then the
// pause; the run ends.
void report_invalid_date_layout(Console& console, const Settings& settings, const MeasurementRecord& record);
void report_invalid_time_layout(Console& console, const Settings& settings, const LineSet& lineSet,
                                const MeasurementRecord& record);

}  // namespace skyflag
