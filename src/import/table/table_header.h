#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "import/quantity.h"
#include "import/site.h"
#include "import/text_file.h"
#include "import/unit.h"

namespace skyflag {

// A column of a table that feeds a quantity.
struct TableColumn {
    std::size_t cell = 0;  // 0-based
    std::string header;    // as the table writes it
    Unit unit = Unit::Standard;
};

// How a row gives its time: one ISO 8601 cell, or local standard time in a date cell and a clock cell, or in year,
// day of year and clock cells.
enum class TimeCells { Iso, DateAndClock, YearDayAndClock };

// What the lines before a table's rows say: the site (from a /* ... */ metadata block or # lines before the
// header), the separator and number of cells, and the column of the time and of each quantity found.
struct TableLayout {
    Site site;
    char separator = '\t';
    std::size_t cells = 0;
    TimeCells timeCells = TimeCells::Iso;
    std::size_t timeCell = 0;  // the ISO time, or the date or the year
    std::size_t dayCell = 0, clockCell = 0;
    int utcOffset = 0;       // of local standard time, minutes east of UTC
    std::string timeSource;  // where the time and its offset come from, for the configuration's comment
    std::array<std::optional<TableColumn>, kQuantityCount + 1> quantities;  // by quantity number; [0] unused
    bool directHorizontal = false;  // the direct column holds the beam on the horizontal
};

// Reads the metadata and the header line, leaving the reader at the first row. A column is found by --column or
// by the names table. A local time's offset from UTC is `utcOffset` (minutes east; --utc-offset) where given, else
// the time zone that names the clock column. Refuses (ImportError, BadInput) a table without a header or a time,
// a local time of unknown offset, an offset given for ISO times (they carry their own), a --column name that is not
// in the header, two columns of one kind, and a unit that does not fit its quantity.
TableLayout read_table_header(TextFile& in, const ColumnChoices& choices, std::optional<int> utcOffset);

}  // namespace skyflag
