#include "import/staged_workdir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "import/import_error.h"

namespace fs = std::filesystem;

namespace skyflag {

namespace {

[[noreturn]] void refuse(const std::string& what) { throw ImportError(ImportStatus::WorkdirRefused, what); }

bool is_empty_directory(const fs::path& dir) {
    std::error_code ec;
    return fs::is_empty(dir, ec) && !ec;
}

// The permissions a folder made by mkdir gets: all, less those the process's file mode creation mask takes away.
fs::perms folder_permissions() {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<fs::perms>(0777 & ~mask);
}

std::string content_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first of skyflag.cnf.bak, skyflag.cnf.bak.2, skyflag.cnf.bak.3, ... that names no file.
fs::path free_backup_name(const fs::path& file) {
    fs::path backup = file.string() + ".bak";
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(backup, ec)); ++n) backup = file.string() + ".bak." + std::to_string(n);
    return backup;
}

// Renames done one after the other, undone in the reverse order when a later one fails, so that the working
// directory is left as it was.
class RenameJournal {
public:
    ~RenameJournal() {
        if (!kept_) undo();
    }
    void rename(const fs::path& from, const fs::path& to) {
        std::error_code ec;
        fs::rename(from, to, ec);
        if (ec) refuse("cannot move " + from.string() + " to " + to.string() + ": " + ec.message());
        done_.emplace_back(from, to);
    }
    void make_folder(const fs::path& folder) {
        std::error_code ec;
        if (!fs::create_directory(folder, ec)) {
            if (ec) refuse("cannot create " + folder.string() + ": " + ec.message());
            return;
        }
        made_.push_back(folder);
    }
    void keep() { kept_ = true; }

private:
    void undo() {
        std::error_code ignored;
        for (auto step = done_.rbegin(); step != done_.rend(); ++step) fs::rename(step->second, step->first, ignored);
        for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder) fs::remove(*folder, ignored);
    }

    std::vector<std::pair<fs::path, fs::path>> done_;
    std::vector<fs::path> made_;
    bool kept_ = false;
};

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
        lock_ = std::make_unique<WorkingDirectoryLock>(target_.string());
        if (lock_->held_by_another()) {
            refuse(target + ": a run of skyflag or another import is working in it (it holds the folder's lock); "
                            "nothing was changed: import again once it has ended");
        }
    }
    make_staging_folder();
}

// Inside an existing working directory, beside a new one, which it becomes: with the permissions of a folder
// made by mkdir, so that others read the working directory as the file mode creation mask allows.
void StagedWorkdir::make_staging_folder() {
    std::string hidden = ".";
    hidden += existed_ ? "skyflag" : target_.filename().string();
    hidden += ".import-XXXXXX";
    const fs::path staging = (existed_ ? target_ : target_.parent_path()) / hidden;
    std::string pattern = staging.string();
    if (mkdtemp(pattern.data()) == nullptr) {
        refuse("cannot create a staging folder " + staging.parent_path().string() + ": " + std::strerror(errno));
    }
    staging_ = pattern;
    std::error_code ec;
    fs::permissions(staging_, folder_permissions(), ec);
    if (!ec) fs::create_directory(staging_ / "data", ec);
    if (ec) {
        const std::string failure = "cannot prepare the staging folder " + staging_.string() + ": " + ec.message();
        fs::remove_all(staging_, ec);
        refuse(failure);
    }
}

StagedWorkdir::~StagedWorkdir() {
    std::error_code ec;
    fs::remove_all(staging_, ec);
}

std::optional<fs::path> StagedWorkdir::commit() {
    std::error_code ec;
    const bool anyData = !fs::is_empty(staging_ / "data", ec);
    if (!anyData) fs::remove(staging_ / "data", ec);
    if (!existed_) {
        RenameJournal journal;
        journal.rename(staging_, target_);
        journal.keep();
        return std::nullopt;
    }
    return commit_into_existing(anyData);
}

// Every file replaced is first moved aside (into the staging folder, which goes with the import, or, for a
// skyflag.cnf that differs from the new one, to a backup beside it); a rename that fails undoes all before it.
std::optional<fs::path> StagedWorkdir::commit_into_existing(bool anyData) {
    std::vector<std::string> files = {"skyflag.cnf", "skyflag.dir"};
    if (anyData) {
        for (const fs::directory_entry& entry : fs::directory_iterator(staging_ / "data")) {
            files.push_back("data/" + entry.path().filename().string());
        }
    }

    RenameJournal journal;
    journal.make_folder(staging_ / "replaced");
    if (anyData) {
        journal.make_folder(target_ / "data");
        journal.make_folder(staging_ / "replaced" / "data");
    }
    std::optional<fs::path> backup;
    std::error_code ec;
    for (const std::string& file : files) {
        const fs::path old = target_ / file;
        if (fs::exists(fs::symlink_status(old, ec))) {
            const bool keptConfiguration = file == "skyflag.cnf" && content_of(old) != content_of(staging_ / file);
            if (keptConfiguration) backup = free_backup_name(old);
            journal.rename(old, keptConfiguration ? *backup : staging_ / "replaced" / file);
        }
        journal.rename(staging_ / file, old);
    }
    journal.keep();
    return backup;
}

}  // namespace skyflag
