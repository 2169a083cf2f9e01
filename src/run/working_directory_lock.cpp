/*
 * Opens the folder and asks for an exclusive flock on it without waiting, so a second run learns
 * at once that the lock is taken.
 */
#include "run/working_directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace skyflag {

WorkingDirectoryLock::WorkingDirectoryLock(const std::string& folder)
    : descriptor_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (descriptor_ < 0) return;
    // Only EWOULDBLOCK means another holder; any other failure leaves the flag false.
    heldByAnother_ = flock(descriptor_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

WorkingDirectoryLock::~WorkingDirectoryLock() {
    // Closing the descriptor gives up the lock.
    if (descriptor_ >= 0) close(descriptor_);
}

}  // namespace skyflag
