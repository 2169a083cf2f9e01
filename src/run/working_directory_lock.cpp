#include "run/working_directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace skyflag {

// Opened without waiting: a named pipe or a terminal in the place of the configuration must not hold the run up
// here (the configuration reader refuses it as today).
WorkingDirectoryLock::WorkingDirectoryLock()
    : descriptor_(open("skyflag.cnf", O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {
    if (descriptor_ < 0) return;
    heldByAnotherRun_ = flock(descriptor_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

WorkingDirectoryLock::~WorkingDirectoryLock() {
    if (descriptor_ >= 0) close(descriptor_);
}

}  // namespace skyflag
