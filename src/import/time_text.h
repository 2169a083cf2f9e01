#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/calendar.h"

namespace skyflag {

// "2016-06-01 00:00".
std::string to_text(UtcMinute t);

// An ISO 8601 date and time of day: YYYY-MM-DD, then "T" or one blank, hh:mm, optionally :00 and a fraction of
// zeros (a time is that of its minute: other seconds are not read as the minute they fall in), then optionally "Z",
// or an offset from UTC +hh:mm, +hhmm or +hh (or with "-"), which is taken away to give UTC. No zone means UTC.
// Nothing when the text is not such a time or names no real date or time of day.
std::optional<UtcMinute> parse_iso_time(std::string_view text);

}  // namespace skyflag
