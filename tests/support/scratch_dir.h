#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include <unistd.h>

namespace skyflag::testing {

// A temporary folder, removed with everything in it at the end of the test.
class ScratchDir {
public:
    ScratchDir() : ScratchDir(std::filesystem::temp_directory_path()) {}
    // A temporary folder in `base` (another file system than the usual one, say).
    explicit ScratchDir(const std::filesystem::path& base) {
        std::string pattern = (base / "skyflag-test-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
    }
    ~ScratchDir() { std::filesystem::remove_all(root_); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::string path(const std::string& name) const { return (root_ / name).string(); }

    void write(const std::string& name, const std::string& content) const {
        std::filesystem::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name, std::ios::binary) << content;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(root_ / name, std::ios::binary);
        std::ostringstream text;  // in one block: fast also for files of megabytes in a sanitizer build
        text << in.rdbuf();
        return text.str();
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(root_ / name); }
    // Every regular file of the folder and its subfolders: its path in the folder and its content.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
            const std::string name = std::filesystem::relative(entry.path(), root_).string();
            if (entry.is_regular_file()) files[name] = read(name);
        }
        return files;
    }

private:
    std::filesystem::path root_;
};

}  // namespace skyflag::testing
