#include "memory_qc/settings_file.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include "import/default_settings.h"
#include "import/format_import.h"
#include "run/config_reader.h"
#include "textio/console.h"
#include "textio/fatal_error.h"
#include "textio/input_file.h"

namespace skyflag {

namespace {

struct ClosedFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using TemporaryFile = std::unique_ptr<std::FILE, ClosedFile>;

class Discarded final : public RecordSink {
public:
    void write_record(std::string_view) override {}
};

std::string contents(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    std::array<char, 4096> buffer;
    std::size_t count;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) text.append(buffer.data(), count);
    return text;
}

// What a failed check showed on the console, without the echo of the data directory before it (and the blanks
// removed from it) and the pause after it.
std::string check_message(const std::string& screen) {
    std::istringstream lines(screen);
    std::string line, message;
    bool afterPath = false;
    while (std::getline(lines, line)) {
        if (!afterPath) {
            afterPath = line.rfind("  path= <", 0) == 0;
            continue;
        }
        if (line.empty() || line == "Press Enter to Continue.") continue;
        message += (message.empty() ? "" : "\n") + line;
    }
    return message;
}

}  // namespace

Settings read_settings_file(const std::string& path) {
    auto configuration = InputFile::open(path);
    if (!configuration) throw ConfigurationError(FatalError(FatalCode::OpenFailed, path).what());
    const TemporaryFile screen(std::tmpfile());
    const TemporaryFile keyboard(std::tmpfile());
    if (!screen || !keyboard) throw ConfigurationError("skyflag: no temporary file for the console's messages");
    Console console(screen.get(), keyboard.get());
    Discarded echoLog;
    Settings settings;
    try {
        if (read_configuration(*configuration, echoLog, console, settings) != ConfigOutcome::Read) {
            throw ConfigurationError(path + ": " + check_message(contents(screen.get())));
        }
    } catch (const FatalError& error) {
        throw ConfigurationError(error.what());
    }
    return settings;
}

Settings settings_for_site(double latitude, double longitude, double elevation) {
    Settings s = default_settings();
    ConfigurationNotes notes;
    std::array<Quantity, kQuantityCount> quantities;
    for (int q = 1; q <= kQuantityCount; ++q) quantities[q - 1] = quantity_number(q);
    set_converted_layout(s, notes, quantities);
    s.slat = latitude;
    s.xlong = longitude;
    if (!std::isnan(elevation)) s.dprs = default_pressure(elevation);
    return s;
}

}  // namespace skyflag
