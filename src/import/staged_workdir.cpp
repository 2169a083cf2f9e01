#include "import/staged_workdir.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "import/import_error.h"

namespace fs = std::filesystem;

namespace skyflag {

namespace {

[[noreturn]] void refuse(const std::string& what) { throw ImportError(ImportStatus::WorkdirRefused, what); }

bool is_empty_directory(const fs::path& dir) {
    std::error_code ec;
    return fs::is_empty(dir, ec) && !ec;
}

void move(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) refuse("cannot move " + from.string() + " to " + to.string() + ": " + ec.message());
}

}  // namespace

StagedWorkdir::StagedWorkdir(const std::string& target, bool force) {
    std::error_code ec;
    target_ = fs::weakly_canonical(fs::absolute(target, ec), ec);
    if (!target_.has_filename()) target_ = target_.parent_path();  // "work/"
    if (ec || !target_.has_filename()) refuse(target + ": not a usable working directory");
    const fs::file_status status = fs::status(target_, ec);
    existed_ = fs::exists(status);
    if (existed_) {
        if (!fs::is_directory(status)) refuse(target + ": exists and is not a directory");
        if (!is_empty_directory(target_) && !force) {
            refuse(target + ": holds other files; give --force to write into it (its skyflag.cnf, skyflag.dir and the "
                            "converted files of the same names are replaced, other files are kept)");
        }
        if (fs::exists(target_ / "data", ec) && !fs::is_directory(target_ / "data", ec)) {
            refuse(target + "/data: exists and is not a directory");
        }
    }
    // Inside an existing working directory, beside a new one.
    std::string hidden = ".";
    hidden += existed_ ? "skyflag" : target_.filename().string();
    hidden += ".import-XXXXXX";
    const fs::path staging = (existed_ ? target_ : target_.parent_path()) / hidden;
    std::string pattern = staging.string();
    if (mkdtemp(pattern.data()) == nullptr) {
        refuse("cannot create a staging folder " + staging.parent_path().string() + ": " + std::strerror(errno));
    }
    staging_ = pattern;
    fs::create_directory(staging_ / "data", ec);
    if (ec) refuse("cannot create " + (staging_ / "data").string() + ": " + ec.message());
}

StagedWorkdir::~StagedWorkdir() {
    std::error_code ec;
    fs::remove_all(staging_, ec);
}

void StagedWorkdir::commit() {
    std::error_code ec;
    const bool anyData = !fs::is_empty(staging_ / "data", ec);
    if (!anyData) fs::remove(staging_ / "data", ec);
    if (!existed_) {
        move(staging_, target_);
        return;
    }
    if (anyData) {
        fs::create_directory(target_ / "data", ec);
        if (ec) refuse("cannot create " + (target_ / "data").string() + ": " + ec.message());
        for (const fs::directory_entry& entry : fs::directory_iterator(staging_ / "data")) {
            move(entry.path(), target_ / "data" / entry.path().filename());
        }
    }
    for (const char* name : {"skyflag.cnf", "skyflag.dir"}) move(staging_ / name, target_ / name);
}

}  // namespace skyflag
