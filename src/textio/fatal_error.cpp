/*
 * Builds the message a fatal error carries from the code's number, its reason and the escaped file
 * name, while the code and the unescaped name are kept beside it for callers.
 */
#include "textio/fatal_error.h"

namespace skyflag {

const char* fatal_reason(FatalCode code) {
    switch (code) {
        case FatalCode::OpenFailed: return "cannot open file";
        case FatalCode::ReadFailed: return "cannot read file";
        case FatalCode::UnreadableNumber: return "unreadable number";
        case FatalCode::TooManyDigits: return "number of more than 30 digits";
        case FatalCode::IntegerOutOfRange: return "whole number out of 32-bit range";
        case FatalCode::RealOutOfRange: return "real number out of range";
        case FatalCode::RepeatCountZero: return "repeat count of 0";
        case FatalCode::UnexpectedEnd: return "unexpected end of file";
        case FatalCode::WriteFailed: return "cannot write file";
        case FatalCode::OutputIsInput: return "output would replace the data file being read";
        case FatalCode::LineTooLong: return "line longer than 1 MiB";
    }
    // Reached only by a value that matches no enumerator, since each case returns.
    return "unknown error";
}

namespace {

// The file's name as the message shows it: a NUL, which would cut the message short, is shown as \0.
std::string shown_name(const std::string& file) {
    std::string shown;
    for (char c : file) {
        if (c == '\0') {
            shown += "\\0";
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace

// The base class is initialized before file_, so the message reads the name before the move
// empties it.
FatalError::FatalError(FatalCode code, std::string file)
    : std::runtime_error("skyflag: error " + std::to_string(static_cast<int>(code)) + " (" + fatal_reason(code) +
                         ") in " + shown_name(file)),
      code_(code),
      file_(std::move(file)) {}

// The temporary error takes a copy of the name, leaving file intact for the move, and lives until
// its what() text has been joined with the place.
FatalError::FatalError(FatalCode code, std::string file, const std::string& place)
    : std::runtime_error(FatalError(code, file).what() + (", " + place)), code_(code), file_(std::move(file)) {}

}  // namespace skyflag
