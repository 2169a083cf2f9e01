// The configuration reader over arbitrary skyflag.cnf bytes. A configuration that is read is written by the one
// writer and read back to the same settings; it is then derived and its output headers are written, as a run does
// next.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "configuration/configuration_reader.h"
#include "configuration/configuration_writer.h"
#include "configuration/entry_names.h"
#include "fuzz_streams.h"
#include "output/qc_output.h"
#include "run/derive_settings.h"
#include "support/lines.h"
#include "textio/input_file.h"

using namespace skyflag;

namespace {

class MemoryLog final : public RecordSink {
public:
    void write_record(std::string_view text) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};

std::vector<std::string> written(const Settings& s) {
    MemoryLog file;
    write_configuration(file, s, [&](int entry) { return entry_names(entry, s); });
    return file.lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::MemoryText text(data, size);
    auto configuration = InputFile::keyboard(text.stream(), "skyflag.cnf");
    const ConfigurationRead read = read_configuration(*configuration);
    if (!read.read()) return 0;
    const std::vector<std::string> lines = written(read.settings);
    testing::Lines file(lines);
    const ConfigurationRead back = read_configuration(file);
    if (!back.read() || written(back.settings) != lines) std::abort();  // the writer lost or changed a setting
    Settings settings = read.settings;
    derive_settings(settings);
    QcOutputFormat format(settings);
    MemoryLog headers;
    for (OutputVariant variant : {OutputVariant::Short, OutputVariant::Long}) format.write_header(headers, variant);
    return 0;
}
