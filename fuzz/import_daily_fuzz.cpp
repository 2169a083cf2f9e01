// SURFRAD, baseline-station and SOLRAD daily files over arbitrary bytes: the station lines, the layout of the first
// record, every record's time and the unit of the pyrgeometer temperatures either checked or refused.
#include "import/surfrad/surfrad_file.h"
#include "import_input.h"

using namespace skyflag;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::read_input(data, size, [](const std::string& path) {
        LineReader in(path);
        Timeline timeline;
        const DailyFile file = check_surfrad_file(in, timeline);
        if (file.layout == nullptr) std::abort();  // a file without a record is refused
        file.pyrgeometerUnit.reason();
    });
    return 0;
}
