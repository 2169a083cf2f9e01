/*
 * Reads plain and gzip files alike through zlib, which passes plain data through unchanged.
 * LineReader asks read_block for data and makes lines of it; zlib's errors are turned into
 * refusals by refuse_read. Because gzip's checksum stands at the end of the data, damaged text can
 * reach a parser first, and refuse_damaged_gzip_before then looks for the real cause.
 */
#include "import/text_file.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace skyflag {

namespace {

constexpr std::size_t kChunk = 1 << 17;
constexpr std::size_t kSmallestChunk = 1 << 13;

// The block a file is read in: a small file in a small one (the buffer grows when a line needs more).
std::size_t chunk_for(const std::string& path) {
    // Must not throw for a missing file, as it runs before regular_file has checked the path. A
    // file of 100 bytes gives 8192, one of 50000 gives 50000, and one of 10 MB gives 131072.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return kChunk;
    return static_cast<std::size_t>(std::clamp<std::uintmax_t>(size, kSmallestChunk, kChunk));
}

// The file's name, or refuses (ImportError, BadInput) one that names no regular file.
std::string regular_file(std::string path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        refuse_input(path, 0, std::filesystem::exists(path, ec) ? "not a regular file" : "no such file");
    }
    return path;
}

}  // namespace

// The base class is initialised first and name_ after it, so `path` is still whole for chunk_for
// and is moved from only afterwards.
TextFile::TextFile(std::string path, StopRequest stop)
    : LineReader(chunk_for(path)), file_(nullptr), stop_(stop), name_(regular_file(std::move(path))) {
    file_ = gzopen(name_.c_str(), "rb");
    if (file_ == nullptr) refuse_input(name_, 0, std::string("cannot open: ") + std::strerror(errno));
    // zlib accepts a buffer size only before the first read.
    gzbuffer(file_, static_cast<unsigned>(chunk_for(name_)));
}

TextFile::~TextFile() {
    if (file_ != nullptr) gzclose(file_);
}

bool TextFile::compressed() const { return gzdirect(file_) == 0; }

void TextFile::refuse_read(long line) const {
    int code = Z_OK;
    std::string_view message = gzerror(file_, &code);
    if (message.starts_with(name_ + ": ")) message.remove_prefix(name_.size() + 2);  // zlib names the file too
    if (code == Z_BUF_ERROR) refuse_input(name_, line, "truncated gzip data (the file ends within the compressed stream)");
    if (code == Z_ERRNO) refuse_input(name_, line, std::string("read error: ") + std::strerror(errno));
    refuse_input(name_, line, "corrupt gzip data: " + std::string(message));
}

void TextFile::refuse_long_line() const { refuse_input(name_, line_number() + 1, "line longer than 1 MiB"); }

std::size_t TextFile::read_block(char* into, std::size_t room) {
    stop_if_requested(stop_);
    const int got = gzread(file_, into, static_cast<unsigned>(room));
    if (got < 0) refuse_read(line_number() + 1);
    // gzread may return 0 for a truncated stream as well as at a proper end, so the error state
    // decides which it is.
    if (got == 0) {
        int code = Z_OK;
        gzerror(file_, &code);
        if (code != Z_OK) refuse_read(line_number() + 1);
    }
    return static_cast<std::size_t>(got);
}

void TextFile::refuse_damaged_gzip_before(const ImportError& refusal) {
    // Other refusals, such as a usage error, do not stem from the file's content, and the caller
    // rethrows them as they are.
    if (refusal.status() != ImportStatus::BadInput || !compressed()) return;
    try {
        char block[1 << 14];
        // The data are dropped; reading to the end makes zlib verify the checksum.
        while (gzread(file_, block, sizeof block) > 0) {
        }
        int code = Z_OK;
        gzerror(file_, &code);
        if (code != Z_OK) refuse_read(0);
    } catch (const ImportError& damage) {
        throw ImportError(ImportStatus::BadInput,
                          std::string(damage.what()) + "; read before its check, it gave: " + refusal.what());
    }
}

bool is_gzip_compressed(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char magic[2] = {};
    return in.read(reinterpret_cast<char*>(magic), 2) && magic[0] == 0x1f && magic[1] == 0x8b;
}

}  // namespace skyflag
