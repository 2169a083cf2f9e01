#pragma once

namespace skyflag {

// One run per working directory: an exclusive lock on the configuration file skyflag.cnf, taken before any output
// is opened and held while the object lives. The lock lives on the file opened for reading, so it adds no file to
// the directory, and the kernel releases it when the process ends, however it ends. Where skyflag.cnf cannot be
// opened, or its file system keeps no such locks, the run goes on unlocked and reports what it always reports.
class WorkingDirectoryLock {
public:
    WorkingDirectoryLock();
    ~WorkingDirectoryLock();
    WorkingDirectoryLock(const WorkingDirectoryLock&) = delete;
    WorkingDirectoryLock& operator=(const WorkingDirectoryLock&) = delete;

    // Whether another run holds the lock: this run must then leave every file as it is.
    bool held_by_another_run() const { return heldByAnotherRun_; }

private:
    int descriptor_ = -1;
    bool heldByAnotherRun_ = false;
};

}  // namespace skyflag
