#pragma once

#include <cstdint>
#include <string>

#include "qc/counters.h"
#include "textio/record_stream.h"

namespace skyflag {

// The flag-count summary skyflag.asc: a 410-character header line of counter titles, then one row per
// finished data file: its date and its 67 counters (layout I8,100I6).
inline constexpr int kSummaryDateWidth = 8;
inline constexpr int kSummaryCountWidth = 6;

// The header line: the titles of counter_table() over the fields of the row.
const std::string& summary_header_text();
void write_summary_header(RecordSink& summary);
void write_summary_row(RecordSink& summary, int32_t date, const FileCounters& counters, std::string& buffer);

}  // namespace skyflag
