#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "import/text_file.h"
#include "import/quantity.h"
#include "import/row_sink.h"
#include "import/site.h"

namespace skyflag {

// What a station-to-archive file says of itself.
struct BsrnFileInfo {
    int station = 0;  // the station number of LR0001
    int year = 0, month = 0;
    Site site;           // from LR0004
    bool upward = false;  // whether it holds LR0300 (upward shortwave and longwave)
};

// Reads BSRN station-to-archive files, one station-month each: the logical records LR0001 (station, month),
// LR0004 (station description: coordinates), LR0100 (basic measurements, two lines a minute) and LR0300 (upward
// radiation, one line a minute); other records are skipped. The minutes go to the sink in time order, each with
// the columns of `columns()` and the values as the file writes them, once the whole file is read: the two minute
// records are held for one month at most, so memory does not grow with the number of files.
class BsrnReader {
public:
    // A value as the file writes it (at most 9 characters, the widest field); size 0 when missing.
    struct FieldText {
        uint8_t size = 0;
        char text[9];
    };
    BsrnReader();
    // The converted layout: global, diffuse, direct-normal, upward shortwave, downward and upward longwave, air
    // temperature, humidity, pressure.
    static std::span<const Quantity> columns();
    // Refuses (ImportError, BadInput) a file that breaks the format, naming the line.
    BsrnFileInfo convert(TextFile& in, RowSink& sink);

private:
    std::vector<FieldText> values_;  // per minute of the month, per column
    std::vector<uint8_t> marks_;   // per minute of the month: whether LR0100 (1) and LR0300 (2) gave it
    std::vector<uint32_t> given_;  // the minutes of the month given, in the order first given
};

}  // namespace skyflag
