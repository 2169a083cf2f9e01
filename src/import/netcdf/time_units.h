#pragma once

#include <optional>
#include <string_view>

namespace skyflag {

// A time variable's units attribute: "seconds since 1970-1-1 0:00:00 0:00", "minutes since 2004-01-01T00:00:00Z",
// or a bare unit ("s", "seconds") for an offset from another variable's time.
struct TimeUnits {
    double seconds = 1.0;             // seconds per unit (seconds, minutes, hours or days)
    std::optional<double> reference;  // the time the values count from, in seconds since 1970-01-01 00:00 UTC
};

// Reads the units: a unit, then optionally "since", a date Y-M-D, a time of day h:m[:s[.f]] after a blank or "T",
// and a zone ("Z", "UTC", "GMT" or an offset [+-]h[:mm] or [+-]hhmm, which is taken away to give UTC). Nothing when
// the text is not such units.
std::optional<TimeUnits> read_time_units(std::string_view text);

}  // namespace skyflag
