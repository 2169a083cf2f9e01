#include "textio/input_file.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "textio/fatal_error.h"

namespace skyflag {

namespace {
constexpr std::size_t kChunk = 1 << 16;
}

std::unique_ptr<InputFile> InputFile::open(const std::string& path) {
    std::error_code ec;
    // A name holding a NUL names no file; it must not be taken as the name cut short at the NUL.
    if (path.empty() || path.find('\0') != std::string::npos || !std::filesystem::is_regular_file(path, ec)) {
        return nullptr;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return nullptr;
    return std::unique_ptr<InputFile>(new InputFile(file, path, true));
}

std::unique_ptr<InputFile> InputFile::keyboard(std::FILE* stream, std::string name) {
    return std::unique_ptr<InputFile>(new InputFile(stream, std::move(name), false));
}

InputFile::InputFile(std::FILE* file, std::string name, bool owned)
    : file_(file), name_(std::move(name)), owned_(owned), buffer_(kChunk) {
    if (owned_) std::setvbuf(file_, nullptr, _IONBF, 0);
}

InputFile::~InputFile() {
    if (owned_) std::fclose(file_);
}

bool InputFile::refill() {
    if (atEof_) return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    const std::size_t got = owned_ ? std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_) : read_line_of_stdin();
    if (got == 0) {
        if (std::ferror(file_) || keyboardFailed_) throw FatalError(FatalCode::ReadFailed, name_);
        atEof_ = true;
        return false;
    }
    end_ += got;
    return true;
}

// The keyboard is read up to the next line feed only, so that a prompt's answer is taken as soon as it is typed;
// and straight from its descriptor where it has one, so that nothing waits in a stream buffer.
std::size_t InputFile::read_line_of_stdin() {
    const int descriptor = fileno(file_);
    std::size_t got = 0;
    while (end_ + got < buffer_.size()) {
        const int c = descriptor >= 0 ? read_byte(descriptor) : std::getc(file_);
        if (c == EOF) break;
        buffer_[end_ + got++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    return got;
}

// The wait for the operator is a poll before the read: a signal always ends a poll (it is never restarted), so
// when a signal handler has put another file in the descriptor's place, the next poll and read go to that file.
int InputFile::read_byte(int descriptor) {
    unsigned char byte;
    for (;;) {
        pollfd ready{descriptor, POLLIN, 0};
        if (poll(&ready, 1, -1) < 0 && errno == EINTR) continue;
        const ssize_t got = ::read(descriptor, &byte, 1);
        if (got == 1) return byte;
        if (got == 0) return EOF;
        if (errno != EINTR) {
            keyboardFailed_ = true;
            return EOF;
        }
    }
}

bool InputFile::next_line(std::string_view& line) {
    if (!next_record(line)) return false;
    ++lineNumber_;
    return true;
}

// `length` is that of the line so far, or of the whole line once its end is found.
void InputFile::refuse_beyond_longest_line(std::size_t length) const {
    if (length > kLongestLine) {
        throw FatalError(FatalCode::LineTooLong, name_, "line " + std::to_string(lineNumber_ + 1));
    }
}

bool InputFile::next_record(std::string_view& line) {
    std::size_t scanned = 0;  // bytes of the current record already searched for a terminator
    for (;;) {
        if (skipLineFeed_ && begin_ < end_) {
            skipLineFeed_ = false;
            if (buffer_[begin_] == '\n') ++begin_;
        }
        const char* start = buffer_.data() + begin_;
        const std::size_t available = end_ - begin_;
        const void* lf = std::memchr(start + scanned, '\n', available - scanned);
        const std::size_t lfAt = lf ? static_cast<const char*>(lf) - start : available;
        const void* cr = std::memchr(start + scanned, '\r', lfAt - scanned);
        refuse_beyond_longest_line(cr != nullptr ? static_cast<const char*>(cr) - start : lfAt);
        if (cr != nullptr) {
            const std::size_t crAt = static_cast<const char*>(cr) - start;
            line = std::string_view(start, crAt);
            begin_ += crAt + 1;
            skipLineFeed_ = true;  // a line feed right after the carriage return belongs to this terminator
            return true;
        }
        if (lf != nullptr) {
            line = std::string_view(start, lfAt);
            begin_ += lfAt + 1;
            return true;
        }
        scanned = available;
        if (!refill()) {
            if (available == 0) return false;
            line = std::string_view(buffer_.data() + begin_, available);  // last line without terminator
            begin_ = end_;
            return true;
        }
    }
}

}  // namespace skyflag
