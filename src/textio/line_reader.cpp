#include "textio/line_reader.h"

#include <cstring>

namespace skyflag {

LineReader::LineReader(std::size_t block) : buffer_(block) {}

bool LineReader::empty() {
    if (lineNumber_ == 0 && end_ == 0) refill();
    return lineNumber_ == 0 && end_ == 0;
}

bool LineReader::refill() {
    if (atEnd_) return false;
    lineFeed_ = kUnknown;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    const std::size_t got = read_block(buffer_.data() + end_, buffer_.size() - end_);
    if (got == 0) {
        atEnd_ = true;
        return false;
    }
    end_ += got;
    return true;
}

// A line feed found ahead is kept: where lines end with a carriage return alone, searching the rest of the buffer
// for a line feed at every line would take time growing with the square of the buffer's size.
const char* LineReader::line_end(const char* from, const char* end) {
    const std::size_t offset = static_cast<std::size_t>(from - buffer_.data());
    if (lineFeed_ == kUnknown || lineFeed_ < offset) {
        const void* found = std::memchr(from, '\n', static_cast<std::size_t>(end - from));
        lineFeed_ = found == nullptr ? static_cast<std::size_t>(end - buffer_.data())
                                     : static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data());
    }
    const char* lineFeed = buffer_.data() + lineFeed_;
    const void* carriageReturn = std::memchr(from, '\r', static_cast<std::size_t>(lineFeed - from));
    return carriageReturn == nullptr ? lineFeed : static_cast<const char*>(carriageReturn);
}

bool LineReader::next_line(std::string_view& line) {
    for (;;) {
        if (skipLineFeed_ && begin_ < end_) {
            skipLineFeed_ = false;
            if (buffer_[begin_] == '\n') ++begin_;
        }
        const char* start = buffer_.data() + begin_;
        const std::size_t available = end_ - begin_;
        const char* end = start + available;
        const char* terminator = line_end(start + scanned_, end);
        if (static_cast<std::size_t>(terminator - start) > kLongestLine) refuse_long_line();
        if (terminator != end) {
            const std::size_t length = static_cast<std::size_t>(terminator - start);
            line = {start, length};
            begin_ += length + 1;
            skipLineFeed_ = *terminator == '\r';  // a line feed right after it belongs to the same line end
            return counted_line(true);
        }
        scanned_ = available;
        if (!refill()) {
            if (available == 0) return false;
            line = {buffer_.data() + begin_, available};  // the last line, without a line end
            begin_ = end_;
            return counted_line(false);
        }
    }
}

bool LineReader::counted_line(bool ended) {
    scanned_ = 0;
    ++lineNumber_;
    lineEnded_ = ended;
    return true;
}

}  // namespace skyflag
