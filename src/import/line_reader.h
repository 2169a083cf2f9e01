#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/import_error.h"
#include "textio/record_stream.h"
#include "textio/stop_signals.h"

struct gzFile_s;

namespace skyflag {

// A text file, plain or gzip-compressed (recognised by its content), read line by line by the line rule of
// record_stream.h, the same as skyflag's: a line feed, a carriage return + line feed, or a carriage return alone
// ends a line; a last line without one is a line too. Memory is bounded by the longest line, which may be at most
// kLongestLine (1 MiB).
class LineReader final : public LineSource {
public:
    // Opens a regular file; refuses (ImportError, BadInput) one that cannot be opened. Each block of the file is
    // read only while the stop request is not made (ImportInterrupted).
    explicit LineReader(std::string path, StopRequest stop = {});
    ~LineReader() override;
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Refuses corrupt or truncated gzip data, a read error and a line longer than 1 MiB.
    bool next_line(std::string_view& line) override;
    const std::string& name() const override { return name_; }
    // The number of the line last returned (1 for the first).
    long line_number() const { return lineNumber_; }
    // Whether the line last returned ended with a line end: false only for a last line without one.
    bool line_ended() const { return lineEnded_; }
    // Whether the file is gzip-compressed.
    bool compressed() const;
    // Whether the file holds nothing (for a compressed file: nothing once decompressed); only before the first line.
    bool empty();
    // Where `refusal` refuses what was read of a compressed file, reads the rest of it first: gzip data that fail
    // their check (or end early) are refused as such (ImportError, BadInput), the refusal of the garbled text they
    // gave following. Does nothing for a plain file, or where the gzip data are whole.
    void refuse_damaged_gzip_before(const ImportError& refusal);

private:
    bool refill();
    // The first line feed or carriage return in [from, end), else end.
    const char* line_end(const char* from, const char* end);
    bool counted_line();  // ends the line found: true
    [[noreturn]] void refuse_read(long line) const;

    gzFile_s* file_;
    StopRequest stop_;
    std::string name_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;    // first byte not yet returned
    std::size_t end_ = 0;      // one past the last byte read
    std::size_t scanned_ = 0;  // bytes from begin_ on already searched for a line end
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
    std::size_t lineFeed_ = kUnknown;  // the first line feed from the last search on, or end_ when none: known until a refill
    bool skipLineFeed_ = false;  // the last line ended with a carriage return at the end of the buffer
    long lineNumber_ = 0;
    bool lineEnded_ = true;
};

// Runs `read`, which reads `in`; a refusal it makes of a compressed file is preceded by the gzip data's own fault,
// where they have one (LineReader::refuse_damaged_gzip_before).
template <typename Read>
void read_checked(LineReader& in, Read&& read) {
    try {
        read();
    } catch (const ImportError& refusal) {
        in.refuse_damaged_gzip_before(refusal);
        throw;
    }
}

}  // namespace skyflag
