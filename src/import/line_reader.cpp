/*
 * Hands out the lines of a plain or gzip-compressed file as views into one buffer, whatever mix of
 * line feeds and carriage returns ends them. The unread bytes lie from begin_ to end_; next_line
 * searches them for a line end and calls refill when there is none. Refilling moves the bytes and
 * may reallocate the buffer, so a line must be used or copied before the next call. Failures of
 * reading end as refusals that name the file.
 */
#include "import/line_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "import/import_error.h"

namespace skyflag {

namespace {

constexpr std::size_t kChunk = 1 << 17;
constexpr std::size_t kSmallestChunk = 1 << 13;

// The block a file is read in: a small file in a small one (the buffer grows when a line needs more).
std::size_t chunk_for(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return kChunk;
    // 3000 bytes give a block of 8192, and anything from 131072 bytes up gives 131072.
    return static_cast<std::size_t>(std::clamp<std::uintmax_t>(size, kSmallestChunk, kChunk));
}

}  // namespace

LineReader::LineReader(std::string path, StopRequest stop) : file_(nullptr), stop_(stop), name_(std::move(path)) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name_, ec)) {
        refuse_input(name_, 0, std::filesystem::exists(name_, ec) ? "not a regular file" : "no such file");
    }
    const std::size_t chunk = chunk_for(name_);
    buffer_.resize(chunk);
    file_ = gzopen(name_.c_str(), "rb");
    if (file_ == nullptr) refuse_input(name_, 0, std::string("cannot open: ") + std::strerror(errno));
    // zlib accepts a buffer size only before the first read.
    gzbuffer(file_, static_cast<unsigned>(chunk));
}

LineReader::~LineReader() {
    if (file_ != nullptr) gzclose(file_);
}

bool LineReader::compressed() const { return gzdirect(file_) == 0; }

void LineReader::refuse_read(long line) const {
    int code = Z_OK;
    std::string_view message = gzerror(file_, &code);
    if (message.starts_with(name_ + ": ")) message.remove_prefix(name_.size() + 2);  // zlib names the file too
    if (code == Z_BUF_ERROR) refuse_input(name_, line, "truncated gzip data (the file ends within the compressed stream)");
    if (code == Z_ERRNO) refuse_input(name_, line, std::string("read error: ") + std::strerror(errno));
    refuse_input(name_, line, "corrupt gzip data: " + std::string(message));
}

// Reads a block only if nothing has been read yet; it stays in the buffer for next_line. The line
// number keeps a file that was read to its end from counting as empty.
bool LineReader::empty() {
    if (lineNumber_ == 0 && end_ == 0) refill();
    return lineNumber_ == 0 && end_ == 0;
}

// Reads the rest of the file, because gzip's checksum stands at the end of the data. Returns if no
// damage shows, leaving the caller to report its own refusal. The buffer is overwritten, so no
// lines can be read afterwards.
void LineReader::refuse_damaged_gzip_before(const ImportError& refusal) {
    if (refusal.status() != ImportStatus::BadInput || !compressed()) return;
    try {
        for (;;) {
            const int got = gzread(file_, buffer_.data(), static_cast<unsigned>(buffer_.size()));
            if (got < 0) refuse_read(0);
            if (got > 0) continue;
            int code = Z_OK;
            gzerror(file_, &code);
            if (code != Z_OK) refuse_read(0);
            return;
        }
    } catch (const ImportError& damage) {
        throw ImportError(ImportStatus::BadInput,
                          std::string(damage.what()) + "; read before its check, it gave: " + refusal.what());
    }
}

bool LineReader::refill() {
    stop_if_requested(stop_);
    // The kept offset goes stale here: the bytes may move, and an offset at the old end meant that
    // no line feed was found.
    lineFeed_ = kUnknown;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // Still full after the move, so one unfinished line fills the buffer: 8192 becomes 16384. The
    // length limit in next_line bounds this growth.
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    const int got = gzread(file_, buffer_.data() + end_, static_cast<unsigned>(buffer_.size() - end_));
    if (got < 0) refuse_read(lineNumber_ + 1);
    // Zero alone does not prove a proper end: zlib also returns it for a truncated stream and
    // tells the difference through gzerror.
    if (got == 0) {
        int code = Z_OK;
        gzerror(file_, &code);
        if (code != Z_OK) refuse_read(lineNumber_ + 1);
        return false;
    }
    end_ += static_cast<std::size_t>(got);
    return true;
}

// A line feed found ahead is kept: where lines end with a carriage return alone, searching the rest of the
// buffer for a line feed at every line would take time growing with the square of the buffer's size.
const char* LineReader::line_end(const char* from, const char* end) {
    const std::size_t offset = static_cast<std::size_t>(from - buffer_.data());
    // In "a\rb\rc\n" the first search finds the line feed at 5 and returns the carriage return at
    // 1; the next, from 2, reuses the 5 and returns 3.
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
        // Done here and not when the carriage return is found, because the line feed may only
        // arrive with the next block.
        if (skipLineFeed_ && begin_ < end_) {
            skipLineFeed_ = false;
            if (buffer_[begin_] == '\n') ++begin_;
        }
        const char* start = buffer_.data() + begin_;
        const std::size_t available = end_ - begin_;
        const char* end = start + available;
        const char* terminator = line_end(start + scanned_, end);
        // Applies to an unfinished line too, before more is read for it.
        if (static_cast<std::size_t>(terminator - start) > kLongestLine) {
            refuse_input(name_, lineNumber_ + 1, "line longer than 1 MiB");
        }
        if (terminator != end) {
            const std::size_t length = terminator - start;
            line = {start, length};
            begin_ += length + 1;
            skipLineFeed_ = *terminator == '\r';  // a line feed right after it belongs to the same line end
            return counted_line();
        }
        // The next search starts after these bytes, so a long line is not searched again from its
        // start at each refill.
        scanned_ = available;
        if (!refill()) {
            // Nothing left over: a file that ends with a line end yields no extra empty line.
            if (available == 0) return false;
            // Computed anew, since refill may have moved the bytes even when it returns false, and
            // start would then be stale.
            line = {buffer_.data() + begin_, available};  // the last line, without a line end
            begin_ = end_;
            lineEnded_ = false;
            return counted_line();
        }
    }
}

bool LineReader::counted_line() {
    scanned_ = 0;
    ++lineNumber_;
    return true;
}

}  // namespace skyflag
