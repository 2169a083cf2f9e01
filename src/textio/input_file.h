#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "textio/line_reader.h"

namespace skyflag {

// A text file (or standard input) read record by record by the one line rule (line_reader.h), for the QC run: a
// record is a line.
class InputFile final : public LineReader {
public:
    // Opens an existing regular file for reading; null when it cannot be opened (missing, unreadable, a directory).
    static std::unique_ptr<InputFile> open(const std::string& path);
    // Reads the operator's keyboard (standard input, or the stream given instead); the stream is not closed.
    static std::unique_ptr<InputFile> keyboard(std::FILE* stream, std::string name);

    ~InputFile() override;

    // next_line throws FatalError(ReadFailed) when the file system reports a read error, FatalError(LineTooLong)
    // naming the line at a line longer than kLongestLine.
    const std::string& name() const override { return name_; }

private:
    InputFile(std::FILE* file, std::string name, bool owned);
    std::size_t read_block(char* into, std::size_t room) override;
    [[noreturn]] void refuse_long_line() const override;
    std::size_t read_line_of_stdin(char* into, std::size_t room);
    int read_byte(int descriptor);  // the next byte of the keyboard's descriptor, EOF at its end or on an error

    std::FILE* file_;
    std::string name_;
    bool owned_;
    bool keyboardFailed_ = false;  // reading the keyboard's descriptor failed
};

}  // namespace skyflag
