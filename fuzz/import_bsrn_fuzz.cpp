// BSRN station-to-archive files over arbitrary bytes (plain or gzip-compressed): every line either read into its
// minute or refused with a message.
#include "import/bsrn/bsrn_file.h"
#include "import/captured_rows.h"
#include "import_input.h"

using namespace skyflag;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static BsrnReader reader;  // its month of minutes is large: made once, cleared by every conversion
    fuzzing::read_input(data, size, [](const std::string& path) {
        LineReader in(path);
        testing::CapturedRows rows;
        reader.convert(in, rows);
    });
    return 0;
}
