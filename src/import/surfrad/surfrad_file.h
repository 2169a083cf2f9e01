#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "import/line_reader.h"
#include "import/site.h"
#include "import/surfrad/daily_layout.h"
#include "import/surfrad/pyrgeometer_unit.h"
#include "import/timeline.h"

namespace skyflag {

// What a daily file of SURFRAD, NOAA's baseline stations or SOLRAD says of itself.
struct DailyFile {
    std::string name;  // the station's, from the first line
    Site site;
    const DailyLayout* layout = nullptr;
    PyrgeometerUnit pyrgeometerUnit;
};

// The site of a station line ("   37.70  105.92 2317 m version 1": latitude, longitude, elevation, then "m" or, in
// SOLRAD files, the station's time zone as a whole number of hours; "version N" may follow or not); nothing when
// the line is not one. All stations of these networks lie in the western hemisphere, so the longitude is west
// whatever its sign in the file.
std::optional<Site> read_surfrad_station_line(std::string_view line);

// Reads the station lines and checks every record, which skyflag will read where it is: the number of values of a
// known layout (the first record's, all alike), whole numbers first, a valid date and time, in time order with all
// minutes of the run before it, and pyrgeometer temperatures of one unit. Refuses (ImportError, BadInput) what
// skyflag could not read, naming the line.
DailyFile check_surfrad_file(LineReader& in, Timeline& timeline);

}  // namespace skyflag
