#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "textio/record_stream.h"

namespace skyflag {

// A text file (or standard input) read record by record, by the line rule of record_stream.h: a line feed, a
// carriage return + line feed, or a carriage return alone ends a record; a last line without a terminator is a
// complete record, and the end of the file is reported by the read after it. Memory is bounded by the longest
// line, which may be at most kLongestLine bytes.
class InputFile final : public LineSource {
public:
    // Opens an existing regular file for reading; null when it cannot be opened (missing, unreadable, a directory).
    static std::unique_ptr<InputFile> open(const std::string& path);
    // Reads the operator's keyboard (standard input, or the stream given instead); the stream is not closed.
    static std::unique_ptr<InputFile> keyboard(std::FILE* stream, std::string name);

    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Throws FatalError(ReadFailed) when the file system reports a read error, FatalError(LineTooLong) naming the
    // line at a line longer than kLongestLine.
    bool next_line(std::string_view& line) override;
    const std::string& name() const override { return name_; }
    // The number of the line last returned (1 for the first).
    long line_number() const { return lineNumber_; }

private:
    InputFile(std::FILE* file, std::string name, bool owned);
    bool next_record(std::string_view& line);
    void refuse_beyond_longest_line(std::size_t length) const;
    bool refill();  // moves the unread rest to the front and reads more; false when nothing more came
    std::size_t read_line_of_stdin();
    int read_byte(int descriptor);  // the next byte of the keyboard's descriptor, EOF at its end or on an error

    std::FILE* file_;
    std::string name_;
    bool owned_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;  // first unread byte
    std::size_t end_ = 0;    // one past the last valid byte
    bool atEof_ = false;
    bool skipLineFeed_ = false;  // the last record ended with a carriage return at the end of the buffer
    bool keyboardFailed_ = false;  // reading the keyboard's descriptor failed
    long lineNumber_ = 0;
};

}  // namespace skyflag
