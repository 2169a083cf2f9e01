// BSRN station-to-archive files over arbitrary bytes (plain or gzip-compressed): every line either read into its
// minute or refused with a message. Of an accepted file, every value must read back in skyflag as the same number,
// and a copy cut short must be refused: a plain one cut anywhere but right after a line end, a gzip-compressed copy
// of its text cut anywhere.
#include "import/bsrn/bsrn_file.h"
#include "import_input.h"

using namespace skyflag;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static BsrnReader reader;  // its month of minutes is large: made once, cleared by every conversion
    bool compressed = false;
    const auto convert = [&](const std::string& path) {
        TextFile in(path);
        compressed = in.compressed();
        fuzzing::CheckedRows rows;
        reader.convert(in, rows);
    };
    if (!fuzzing::read_input(data, size, convert)) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t seed = size == 0 ? 0 : data[size / 2] * 257u + data[size - 1];
    if (!compressed) {
        // The last cut that leaves a line without its line end, at or before the seed's place.
        for (std::size_t cut = std::min(seed % size + 1, size - 1); cut > 0; --cut) {
            if (bytes[cut - 1] == '\n' || bytes[cut - 1] == '\r') continue;
            fuzzing::expect_cut_refused(bytes, cut, convert);
            break;
        }
    }
    fuzzing::expect_cut_compressed_copy_refused(fuzzing::text_of(fuzzing::memory_file("input", bytes)), seed, convert);
    return 0;
}
