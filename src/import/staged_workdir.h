#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "run/working_directory_lock.h"

namespace skyflag {

// The working directory an import writes. Everything is written to a hidden staging folder first (beside a new
// working directory, inside an existing one) and moved into place only when the whole import has succeeded: the
// staging folder becomes the new working directory, or its files replace those of the same names in the existing
// one (empty, or holding other files and `force` given). An import that fails leaves the working directory as it
// was and removes the staging folder. Folders are made with the permissions the file mode creation mask allows.
// An existing working directory is locked as a run of skyflag locks it, from the start of the import to its end:
// the import never replaces the files of a run that goes on, and no run starts on files half replaced.
class StagedWorkdir {
public:
    // Refuses (ImportError, WorkdirRefused) a target that is not a directory, one that holds files unless `force`,
    // one whose lock a run (or another import) holds, and a staging folder that cannot be created.
    StagedWorkdir(const std::string& target, bool force);
    ~StagedWorkdir();
    StagedWorkdir(const StagedWorkdir&) = delete;
    StagedWorkdir& operator=(const StagedWorkdir&) = delete;

    // Where a file of the working directory (e.g. "data/x.dat") is written now, and where it will be.
    std::string staged(const std::string& relative) const { return (staging_ / relative).string(); }
    std::filesystem::path final_path(const std::string& relative) const { return target_ / relative; }
    const std::filesystem::path& target() const { return target_; }

    // Moves the staged files into place, all of them or, when one cannot be moved, none (ImportError,
    // WorkdirRefused, the working directory left as it was). A skyflag.cnf replaced that differs from the new one
    // (edited by hand, say) is kept beside it as skyflag.cnf.bak (or .bak.2, ...): its path is returned.
    std::optional<std::filesystem::path> commit();

private:
    void make_staging_folder();
    std::optional<std::filesystem::path> commit_into_existing(bool anyData);

    std::unique_ptr<WorkingDirectoryLock> lock_;  // held for an existing working directory
    std::filesystem::path target_;
    std::filesystem::path staging_;
    bool existed_ = false;
};

}  // namespace skyflag
