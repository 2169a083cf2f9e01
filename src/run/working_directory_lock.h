#pragma once

#include <string>

namespace skyflag {

// One run per working directory: an exclusive lock on the working directory itself, taken before any file in it
// is opened and held while the object lives. skyflag takes it for its run, skyflag-import for an import into an
// existing working directory, so neither works beside the other. The lock lives on the folder, not on a file in
// it: a skyflag.cnf replaced while a run goes on (by an import, or by an editor that saves by renaming) leaves it
// held. It adds no file to the folder, and the kernel releases it when the process ends, however it ends. Where the
// folder cannot be opened, or its file system keeps no such locks, the work goes on unlocked.
class WorkingDirectoryLock {
public:
    explicit WorkingDirectoryLock(const std::string& folder = ".");
    ~WorkingDirectoryLock();
    WorkingDirectoryLock(const WorkingDirectoryLock&) = delete;
    WorkingDirectoryLock& operator=(const WorkingDirectoryLock&) = delete;

    // Whether another process (a run or an import) holds the lock: this one must then leave every file as it is.
    bool held_by_another() const { return heldByAnother_; }

private:
    int descriptor_ = -1;
    bool heldByAnother_ = false;
};

}  // namespace skyflag
