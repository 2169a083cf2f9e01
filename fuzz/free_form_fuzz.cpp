// Free-form reads over arbitrary bytes. The first two bytes choose how many whole numbers and reals each
// statement takes (0 to 15 each); the rest is the text, split into records at every line end as a data file
// is. Statements are read one after another until the end of the text, as the record cycle reads line sets.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz_streams.h"
#include "textio/free_form_read.h"
#include "textio/input_file.h"

using namespace skyflag;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t integerCount = data[0] % 16;
    const std::size_t realCount = data[1] % 16;
    fuzzing::MemoryText text(data + 2, size - 2);
    auto source = InputFile::keyboard(text.stream(), "fuzz input");
    std::array<int32_t, 15> integers{};
    std::array<double, 15> reals{};
    for (;;) {
        const ReadResult result = read_free(*source, std::span<int32_t>(integers.data(), integerCount),
                                            std::span<double>(reals.data(), realCount));
        if (result.outcome == ReadOutcome::EndOfFile) break;
        if (result.outcome == ReadOutcome::Error &&
            (result.error < FatalCode::UnreadableNumber || result.error > FatalCode::RepeatCountZero)) {
            std::abort();  // a number's text can only be unreadable, too long, out of range or a repeat of 0
        }
    }
    return 0;
}
