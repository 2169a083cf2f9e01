#pragma once

// Mounts that only the test process and the programs it starts see: a small file system, to fill a disk in the
// middle of a run, or the always-full device over a file, for an output that cannot be written. The test process
// first enters a mount namespace of its own (as root, or otherwise as the user mapped to root in a user namespace
// of its own), so that nothing is mounted for the rest of the machine; where neither is allowed, the test skips
// and says why. A mount is undone when its object goes, and every one of them with the test process.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace skyflag::testing {

class PrivateMount {
public:
    // A file system of `bytes` bytes (whole pages) mounted on the folder `folder`, made here.
    static std::optional<PrivateMount> small_disk(const std::filesystem::path& folder, std::size_t bytes) {
        std::filesystem::create_directories(folder);
        const std::string size = "size=" + std::to_string(bytes);
        return mounted(folder, "tmpfs", "tmpfs", 0, size.c_str());
    }
    // The always-full device /dev/full mounted over the name `file`: every write to it fails as on a full disk,
    // while the name stays one of the folder, no link. The name is made a named pipe to mount on, so that a listing
    // of the folder, which sees the type of the name and not of what is mounted on it, never takes it for a
    // regular file to read.
    static std::optional<PrivateMount> full_device_over(const std::filesystem::path& file) {
        if (mkfifo(file.c_str(), 0644) != 0) {
            whyNot() = "cannot make " + file.string() + ": " + std::strerror(errno);
            return std::nullopt;
        }
        return mounted(file, "/dev/full", nullptr, MS_BIND, nullptr);
    }
    // Why the last mount could not be made.
    static const std::string& why_not() { return whyNot(); }

    PrivateMount(PrivateMount&& other) noexcept : target_(std::move(other.target_)) { other.target_.clear(); }
    PrivateMount(const PrivateMount&) = delete;
    PrivateMount& operator=(const PrivateMount&) = delete;
    PrivateMount& operator=(PrivateMount&&) = delete;
    ~PrivateMount() {
        if (!target_.empty()) umount2(target_.c_str(), MNT_DETACH);
    }

private:
    explicit PrivateMount(std::filesystem::path target) : target_(std::move(target)) {}

    static std::optional<PrivateMount> mounted(const std::filesystem::path& target, const char* source,
                                               const char* type, unsigned long flags, const char* options) {
        if (!in_own_mount_namespace()) return std::nullopt;
        if (mount(source, target.c_str(), type, flags, options) != 0) {
            whyNot() = "cannot mount " + std::string(source) + ": " + std::strerror(errno);
            return std::nullopt;
        }
        return PrivateMount(target);
    }

    static std::string& whyNot() {
        static std::string text;
        return text;
    }

    // Entered once for the whole test process; false (with the reason) where the system allows no such namespace.
    static bool in_own_mount_namespace() {
        static const bool entered = enter_own_mount_namespace();
        return entered;
    }
    static bool enter_own_mount_namespace() {
        const uid_t user = getuid();
        const gid_t group = getgid();
        if (unshare(CLONE_NEWNS) != 0) {
            if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
                whyNot() = std::string("no mount namespace of its own for the test: ") + std::strerror(errno);
                return false;
            }
            if (!write_to("/proc/self/setgroups", "deny") ||
                !write_to("/proc/self/uid_map", "0 " + std::to_string(user) + " 1") ||
                !write_to("/proc/self/gid_map", "0 " + std::to_string(group) + " 1")) {
                whyNot() = "cannot map the test's user in its own user namespace";
                return false;
            }
        }
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            whyNot() = std::string("cannot make the test's mounts private: ") + std::strerror(errno);
            return false;
        }
        return true;
    }
    static bool write_to(const char* file, const std::string& text) {
        const int descriptor = open(file, O_WRONLY | O_CLOEXEC);
        if (descriptor < 0) return false;
        const bool written = write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        close(descriptor);
        return written;
    }

    std::filesystem::path target_;
};

}  // namespace skyflag::testing
