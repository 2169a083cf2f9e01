#pragma once

#include "core/line_set.h"
#include "core/settings.h"
#include "textio/record_stream.h"

namespace skyflag {

enum class LineSetOutcome { Read, EndOfFile };

// Reads the next line set: numint whole numbers, then numrel reals, in one free-form statement that may span
// lines. An unreadable line ends its file when skip is 1 (reported as the end of the file) and is a fatal error
// otherwise. A line set cut short by the end of the file is not a record.
LineSetOutcome read_line_set(LineSource& data, const Settings& settings, LineSet& lineSet);

}  // namespace skyflag
