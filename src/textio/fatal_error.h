#pragma once

#include <stdexcept>
#include <string>

namespace skyflag {

// Error numbers of the fatal-error path: a file problem that no part of the run handles ends the run at
// once with "skyflag: error N (reason) in FILE" on standard error and exit status 2. Where the place within the
// file is known, the message goes on with it: "skyflag: error 11 (line longer than 1 MiB) in FILE, line 1".
enum class FatalCode : int {
    OpenFailed = 1,         // a file that must exist cannot be opened, or an output cannot be created
    ReadFailed = 2,         // the file system reports a read failure (a directory, an I/O error)
    UnreadableNumber = 3,   // a value that is not a number, or a character other than a separator after it
    TooManyDigits = 4,      // a number of more than 30 digits
    IntegerOutOfRange = 5,  // a whole number outside the 32-bit range
    RealOutOfRange = 6,     // a real number too large for 8 bytes
    RepeatCountZero = 7,    // a repeat count of 0 in r*value
    UnexpectedEnd = 8,      // end of file where the run needs more lines
    WriteFailed = 9,        // an output cannot be written (disk full, device error)
    OutputIsInput = 10,     // a per-file output would replace the data file it is made from
    LineTooLong = 11,       // a line of more than 1 MiB (a file without line ends, say)
};

const char* fatal_reason(FatalCode code);

class FatalError : public std::runtime_error {
public:
    FatalError(FatalCode code, std::string file);
    // `place` says where in the file, e.g. "line 12" or "line 12 (entry slat)", or what the file is.
    FatalError(FatalCode code, std::string file, const std::string& place);
    FatalCode code() const { return code_; }
    const std::string& file() const { return file_; }

private:
    FatalCode code_;
    std::string file_;
};

}  // namespace skyflag
