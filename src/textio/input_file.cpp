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
    : LineReader(kChunk), file_(file), name_(std::move(name)), owned_(owned) {
    if (owned_) std::setvbuf(file_, nullptr, _IONBF, 0);
}

InputFile::~InputFile() {
    if (owned_) std::fclose(file_);
}

std::size_t InputFile::read_block(char* into, std::size_t room) {
    const std::size_t got = owned_ ? std::fread(into, 1, room, file_) : read_line_of_stdin(into, room);
    if (got == 0 && (std::ferror(file_) || keyboardFailed_)) throw FatalError(FatalCode::ReadFailed, name_);
    return got;
}

void InputFile::refuse_long_line() const {
    throw FatalError(FatalCode::LineTooLong, name_, "line " + std::to_string(line_number() + 1));
}

// The keyboard is read up to the next line feed only, so that a prompt's answer is taken as soon as it is typed;
// and straight from its descriptor where it has one, so that nothing waits in a stream buffer.
std::size_t InputFile::read_line_of_stdin(char* into, std::size_t room) {
    const int descriptor = fileno(file_);
    std::size_t got = 0;
    while (got < room) {
        const int c = descriptor >= 0 ? read_byte(descriptor) : std::getc(file_);
        if (c == EOF) break;
        into[got++] = static_cast<char>(c);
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

}  // namespace skyflag
