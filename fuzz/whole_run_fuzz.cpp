// A whole run in a fresh working directory: the input is skyflag.cnf, skyflag.dir and one data file, separated
// by form feeds (bytes 0x0C). The data file is stored under the name the first list entry gives it. The run is
// started in-process with the keyboard closed and every console line going to the null device.
//
// Everything a run writes must stay inside its working directory, so inputs that could lead out of it are
// passed over: a data directory (first configuration line) holding ".." or starting with "/", and a file list
// holding "/" anywhere (output names are made from list entries).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz_streams.h"
#include "pipeline/output_names.h"
#include "run/run_driver.h"
#include "textio/fatal_error.h"

using namespace skyflag;
namespace fs = std::filesystem;

namespace {

constexpr char kSeparator = '\f';

struct Parts {
    std::string_view configuration, list, data;
};

Parts split(std::string_view input) {
    Parts parts;
    const std::size_t first = input.find(kSeparator);
    parts.configuration = input.substr(0, first);
    if (first == std::string_view::npos) return parts;
    const std::size_t second = input.find(kSeparator, first + 1);
    parts.list = input.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    if (second != std::string_view::npos) parts.data = input.substr(second + 1);
    return parts;
}

std::string_view first_line(std::string_view text) { return text.substr(0, text.find_first_of("\r\n")); }

bool leads_outside(const Parts& parts) {
    const std::string_view directory = first_line(parts.configuration);
    const std::size_t start = directory.find_first_not_of(' ');
    return directory.find("..") != std::string_view::npos ||
           (start != std::string_view::npos && directory[start] == '/') ||
           parts.list.find('/') != std::string_view::npos;
}

// The name the run will open for the first list entry: the data directory (up to the blanks before the first
// "*" of the first 200 characters) joined to the 80-character entry, blanks around it removed.
std::string first_data_file_name(const Parts& parts) {
    const std::string_view line = first_line(parts.configuration).substr(0, 200);
    const std::size_t star = line.find('*');
    std::string directory;
    if (star != std::string_view::npos) {
        const std::size_t end = line.substr(0, star).find_last_not_of(' ');
        if (end != std::string_view::npos) directory = std::string(line.substr(0, end + 1));
    }
    std::string entry(first_line(parts.list).substr(0, 80));
    entry.resize(80, ' ');
    return file_system_name(directory + entry);
}

void write_file(const fs::path& path, std::string_view content) {
    std::error_code ignored;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ignored);
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }
}

const fs::path& scratch_root() {
    static const fs::path root = [] {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "skyflag-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return fs::path(pattern);
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
    const Parts parts = split(std::string_view(reinterpret_cast<const char*>(bytes), size));
    if (leads_outside(parts)) return 0;
    const fs::path directory = scratch_root() / "run";
    const fs::path home = fs::current_path();
    fs::create_directory(directory);
    const std::string dataName = first_data_file_name(parts);
    if (!dataName.empty() && dataName.find('\0') == std::string::npos) write_file(directory / dataName, parts.data);
    write_file(directory / "skyflag.cnf", parts.configuration);
    if (!parts.list.empty() || size > parts.configuration.size()) write_file(directory / "skyflag.dir", parts.list);

    fs::current_path(directory);
    {
        const fuzzing::NullConsoleStreams& streams = fuzzing::null_console_streams();
        Console console(streams.screen, streams.keyboard);
        try {
            const int status = run_skyflag(console);
            if (status != 0 && status != 1) std::abort();
        } catch (const FatalError&) {
        }
    }
    fs::current_path(home);
    fs::remove_all(directory);
    return 0;
}
