#pragma once

#include <span>
#include <string_view>

#include "core/calendar.h"

namespace skyflag {

// Where a reader hands the minutes of its file, in the file's order: the time and the text of every column of the
// converted layout (empty: missing). `line` is the input line the minute comes from, 0 when no single line is.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void write_row(UtcMinute t, std::span<const std::string_view> values, long line) = 0;
};

}  // namespace skyflag
