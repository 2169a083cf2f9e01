// The configuration reader over arbitrary skyflag.cnf bytes, with its echo log in memory and the console on
// the null device; a configuration that is read is also derived and its output headers are written, as a run
// does next.
#include <cstdint>
#include <string>

#include "fuzz_streams.h"
#include "output/qc_output.h"
#include "run/config_reader.h"
#include "run/derive_settings.h"
#include "textio/fatal_error.h"
#include "textio/input_file.h"

using namespace skyflag;

namespace {

class MemoryLog final : public RecordSink {
public:
    void write_record(std::string_view text) override {
        text_.append(text);
        text_.append("\r\n");
    }

private:
    std::string text_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::MemoryText text(data, size);
    auto configuration = InputFile::keyboard(text.stream(), "skyflag.cnf");
    const fuzzing::NullConsoleStreams& streams = fuzzing::null_console_streams();
    Console console(streams.screen, streams.keyboard);
    MemoryLog echoLog;
    Settings settings;
    try {
        if (read_configuration(*configuration, echoLog, console, settings) != ConfigOutcome::Read) return 0;
    } catch (const FatalError&) {
        return 0;
    }
    derive_settings(settings);
    QcOutputFormat format(settings);
    MemoryLog headers;
    for (OutputVariant variant : {OutputVariant::Short, OutputVariant::Long}) format.write_header(headers, variant);
    return 0;
}
