// BSRN station-to-archive files over arbitrary bytes (plain or gzip-compressed): every line either read into its
// minute or refused with a message.
#include "import/bsrn/bsrn_file.h"
#include "import_input.h"

using namespace skyflag;

namespace {

// Looks at every value of every minute without keeping them: a file with a month header hands over a month of
// minutes, which kept as text would cost more than the reading fuzzed here.
struct SeenRows final : RowSink {
    std::size_t characters = 0;
    void write_row(UtcMinute, std::span<const std::string_view> values, long) override {
        for (std::string_view value : values) characters += value.size();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static BsrnReader reader;  // its month of minutes is large: made once, cleared by every conversion
    fuzzing::read_input(data, size, [](const std::string& path) {
        LineReader in(path);
        SeenRows rows;
        reader.convert(in, rows);
    });
    return 0;
}
