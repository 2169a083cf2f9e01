#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "import/line_reader.h"
#include "import/quantity.h"
#include "import/site.h"
#include "import/timeline.h"

namespace skyflag {

// A SURFRAD daily file, which skyflag reads as it is: a line with the station's name, a station line
// ("   37.70  105.92 2317 m version 1": latitude, longitude, elevation), then one record a minute of 6 whole numbers
// (year, day of year, month, day, hour, minute; UTC) and 42 reals (decimal hour, zenith angle, then 20 pairs of
// a value and its quality code).
struct SurfradLayout {
    static constexpr int kHeaderLines = 2;
    static constexpr int kWholeNumbers = 6;
    static constexpr int kReals = 42;
    static constexpr int kYearColumn = 1, kMonthColumn = 3, kDayColumn = 4, kHourColumn = 5, kMinuteColumn = 6;
    // The real column of each quantity (all thirteen are there).
    static int real_column(Quantity q);
};

struct SurfradStation {
    std::string name;
    Site site;
};

// The site of a station line; nothing when the line is not one. All stations of the network lie in the western
// hemisphere, so the longitude is west whatever its sign in the file.
std::optional<Site> read_surfrad_station_line(std::string_view line);

// Reads the station lines and checks every record: 48 numbers, a valid date and time, in time order with all
// minutes of the run before it. Refuses (ImportError, BadInput) what skyflag could not read, naming the line.
SurfradStation check_surfrad_file(LineReader& in, Timeline& timeline);

}  // namespace skyflag
