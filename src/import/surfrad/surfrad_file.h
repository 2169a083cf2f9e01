#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <span>

#include "import/text_file.h"
#include "import/row_sink.h"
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
    // The first value skyflag would not read as the check did (a 'nan', which it cannot read; a number of more
    // digits than it reads), and its line; none (line 0) when skyflag can read the file where it is.
    long unreadLine = 0;
    std::string unreadValue;
};

// The site of a station line ("   37.70  105.92 2317 m version 1": latitude, longitude, elevation, then "m" or, in
// SOLRAD files, the station's time zone as a whole number of hours; "version N" may follow or not); nothing when
// the line is not one. All stations of these networks lie in the western hemisphere, so the longitude is west
// whatever its sign in the file.
std::optional<Site> read_surfrad_station_line(std::string_view line);

// Reads the station lines and checks every record: the number of values of a known layout (the first record's, all
// alike), whole numbers first, a valid date and time, in time order with all minutes of the run before it, numbers
// or missing values, and pyrgeometer temperatures of one unit. Refuses (ImportError, BadInput) what breaks these,
// naming the line; finds the first value that skyflag, reading the record with its own reader, would not read as the
// check did.
DailyFile check_surfrad_file(TextFile& in, Timeline& timeline);

// Checks a daily file as check_surfrad_file does, and hands the sink each record as a minute of the converted layout
// `columns` (quantities of the file's layout): the time from year, month, day, hour and minute, each quantity's
// value as written, or missing.
void convert_surfrad_file(TextFile& in, std::span<const Quantity> columns, RowSink& sink);

}  // namespace skyflag
