#include "run/working_directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace skyflag {

WorkingDirectoryLock::WorkingDirectoryLock() : descriptor_(open("skyflag.cnf", O_RDONLY | O_CLOEXEC)) {
    if (descriptor_ < 0) return;
    int result;
    do {
        result = flock(descriptor_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    heldByAnotherRun_ = result != 0 && errno == EWOULDBLOCK;
}

WorkingDirectoryLock::~WorkingDirectoryLock() {
    if (descriptor_ >= 0) close(descriptor_);
}

}  // namespace skyflag
