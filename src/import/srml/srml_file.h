#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/text_file.h"
#include "import/quantity.h"
#include "import/row_sink.h"

namespace skyflag {

// What the first line of a University of Oregon SRML day file says: tab-separated whole numbers, the station's
// id, the year, then per measured element its code and a 0 (the place of the rows' flags). The first three digits
// of a code name the element (100 global, 201 direct normal, 300 diffuse, 930 air temperature, 933 relative
// humidity), the last the instrument; the first instrument of each element counts, other elements are not read.
struct SrmlHeader {
    int station = 0, year = 0;
    std::vector<std::optional<Quantity>> elements;  // per element, in file order: the quantity it feeds
    std::vector<Quantity> quantities;               // those fed, in quantity order
    std::vector<std::string> codes;                 // per quantity fed: the element code
};

// The header of a first line, nothing when it is not one (too few numbers, an odd count, a year out of range).
std::optional<SrmlHeader> read_srml_header(std::string_view line);

// Converts the rows of a day file after its first line, in the quantities of `columns`: day of year, then HHMM
// from 0001 to 2400, the end of the minute in local standard time `utcOffset` minutes east of UTC, then per element
// a value and a flag; flag 99 and values at or below -999 are missing. Refuses (ImportError, BadInput) a row that
// breaks the layout, naming the line.
void convert_srml_rows(TextFile& in, const SrmlHeader& header, std::span<const Quantity> columns, int utcOffset,
                       RowSink& sink);

}  // namespace skyflag
