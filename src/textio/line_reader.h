#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "textio/record_stream.h"

namespace skyflag {

// Text read line by line by the one line rule of both programs (record_stream.h): a line feed, a carriage return +
// line feed, or a carriage return alone ends a line; a last line without one is a line too, and the end of the
// input is reported by the read after it. The bytes come in blocks from what the text is read from (a file, the
// keyboard, gzip-compressed data: a subclass); memory is bounded by the longest line, which may be at most
// kLongestLine bytes.
class LineReader : public LineSource {
public:
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Refuses a line longer than kLongestLine (refuse_long_line) and passes on what reading a block throws.
    bool next_line(std::string_view& line) final;
    // The number of the line last returned (1 for the first).
    long line_number() const { return lineNumber_; }
    // Whether the line last returned ended with a line end: false only for a last line without one.
    bool line_ended() const { return lineEnded_; }
    // Whether the text holds nothing at all; asked before the first line.
    bool empty();

protected:
    // Blocks of `block` bytes are asked for (more while a line does not fit).
    explicit LineReader(std::size_t block);
    ~LineReader() override = default;

    // Reads at most `room` bytes into `into`; 0 at the end of the text (then never asked again). Throws, as the
    // program does, where the bytes cannot be read.
    virtual std::size_t read_block(char* into, std::size_t room) = 0;
    // Throws, as the program does, for line line_number() + 1, longer than kLongestLine.
    [[noreturn]] virtual void refuse_long_line() const = 0;

private:
    bool refill();  // moves the unread rest to the front and reads a block more; false at the end of the text
    const char* line_end(const char* from, const char* end);
    bool counted_line(bool ended);  // ends the line found: true

    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
    std::vector<char> buffer_;
    std::size_t begin_ = 0;    // first byte not yet returned
    std::size_t end_ = 0;      // one past the last byte read
    std::size_t scanned_ = 0;  // bytes from begin_ on already searched for a line end
    // The first line feed from the last search on, or end_ when there is none: known until the next block.
    std::size_t lineFeed_ = kUnknown;
    bool skipLineFeed_ = false;  // the last line ended with a carriage return at the end of the buffer
    bool atEnd_ = false;
    long lineNumber_ = 0;
    bool lineEnded_ = true;
};

}  // namespace skyflag
