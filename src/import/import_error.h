#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "textio/stop_signals.h"

namespace skyflag {

// Exit statuses of skyflag-import.
enum class ImportStatus : int {
    Done = 0,
    BadInput = 1,        // an input file is refused: unreadable, of no known format, malformed, of another station
    WorkdirRefused = 2,  // the working directory cannot be written, or holds other files (without --force)
    Usage = 64,          // unknown option, option without its value, malformed value, no input file
};

// Why the import stops. The message is complete ("FILE:LINE: what is wrong") and the working directory was not
// changed.
class ImportError : public std::runtime_error {
public:
    ImportError(ImportStatus status, const std::string& message) : std::runtime_error(message), status_(status) {}
    ImportStatus status() const { return status_; }

private:
    ImportStatus status_;
};

// An import stopped by a stop signal (SIGINT, SIGTERM, SIGHUP) before it was committed: the working directory
// was not changed.
class ImportInterrupted : public std::runtime_error {
public:
    ImportInterrupted() : std::runtime_error("interrupted") {}
};

// Throws ImportInterrupted when a stop signal has come.
inline void stop_if_requested(StopRequest stop) {
    if (stop.made()) throw ImportInterrupted();
}

// A text of an input as a message quotes it: between single quotes, control characters written as \t or \xNN,
// and cut after 60 characters ("...").
std::string quote(std::string_view text);

// An input file refused at a line ("FILE:LINE: what"), or as a whole when line is 0 ("FILE: what").
[[noreturn]] inline void refuse_input(const std::string& file, long line, const std::string& what) {
    const std::string where = line > 0 ? file + ":" + std::to_string(line) : file;
    throw ImportError(ImportStatus::BadInput, where + ": " + what);
}

}  // namespace skyflag
