#include "textio/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "textio/fatal_error.h"

namespace skyflag {

namespace {

constexpr std::size_t kFlushAt = 1 << 16;
constexpr char kNeverThroughALink[] = "outputs are never written through a link";

[[noreturn]] void refuse_link(const std::string& path, const char* kind) {
    throw FatalError(FatalCode::OpenFailed, path, std::string(kind) + ": " + kNeverThroughALink);
}

// The output opened for writing, created with the permissions the file mode creation mask leaves of 0666, and
// emptied. Never through a symbolic link, nor into a regular file that has other names (hard links): writing
// there would change a file elsewhere, outside the working directory perhaps. An existing file is emptied only
// once it is known to be the output's own.
int open_own_file(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        struct stat link{};
        if (errno == ELOOP && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            refuse_link(path, "a symbolic link");
        }
        throw FatalError(FatalCode::OpenFailed, path);
    }
    struct stat file{};
    const bool known = ::fstat(descriptor, &file) == 0;
    const bool regular = known && S_ISREG(file.st_mode);
    if (regular && file.st_nlink > 1) {
        ::close(descriptor);
        refuse_link(path, "a file with other names (hard links)");
    }
    if (!known || (regular && ::ftruncate(descriptor, 0) != 0)) {
        ::close(descriptor);
        throw FatalError(FatalCode::OpenFailed, path);
    }
    return descriptor;
}

}  // namespace

OutputFile::OutputFile(std::string path, Flushing flushing)
    : descriptor_(open_own_file(path)), name_(std::move(path)), flushAt_(flushing == Flushing::InBlocks ? kFlushAt : 1) {
    if (flushing == Flushing::InBlocks) buffer_.reserve(kFlushAt + 4096);
}

OutputFile::~OutputFile() {
    if (descriptor_ < 0) return;
    write_lines(buffer_);
    ::close(descriptor_);
}

void OutputFile::write_record(std::string_view text) {
    buffer_.append(text);
    buffer_.append("\r\n", 2);
    if (buffer_.size() >= flushAt_) flush();
}

void OutputFile::write_records(std::string_view text) {
    if (text.size() < kFlushAt) {
        buffer_.append(text);
        if (buffer_.size() >= flushAt_) flush();
        return;
    }
    flush();  // a large block goes to the file as it is, after what was buffered before it
    if (!write_lines(text)) throw FatalError(FatalCode::WriteFailed, name_);
}

bool OutputFile::write_lines(std::string_view text) {
    if (failed_) return false;
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(descriptor_, text.data() + written, text.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            const std::size_t lastLineEnd = text.substr(0, written).rfind('\n');
            size_ += lastLineEnd == std::string_view::npos ? 0 : static_cast<std::int64_t>(lastLineEnd + 1);
            // A device (the null device, a full one) has no length to cut: a failure here changes nothing.
            [[maybe_unused]] const int cut = ::ftruncate(descriptor_, size_);
            failed_ = true;
            return false;
        }
    }
    size_ += static_cast<std::int64_t>(text.size());
    return true;
}

void OutputFile::flush() {
    if (buffer_.empty()) return;
    const bool written = write_lines(buffer_);
    buffer_.clear();  // a failed block is not written again when the run unwinds
    if (!written) throw FatalError(FatalCode::WriteFailed, name_);
}

void OutputFile::close() {
    if (descriptor_ < 0) return;
    flush();
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (::close(descriptor) != 0 && errno != EINTR) throw FatalError(FatalCode::WriteFailed, name_);
}

}  // namespace skyflag
