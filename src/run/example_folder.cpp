#include "run/example_folder.h"

#include <filesystem>
#include <system_error>

namespace skyflag {

// The bundled example, installed under share/ beside the program's bin/ folder.
std::string example_folder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path installed = program.parent_path().parent_path() / "share/skyflag/examples/alamosa";
    if (!error && std::filesystem::is_directory(installed, error)) return installed.string();
    return "examples/alamosa in the source tree";
}

}  // namespace skyflag
