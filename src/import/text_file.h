#pragma once

#include <string>

#include "import/import_error.h"
#include "textio/line_reader.h"
#include "textio/stop_signals.h"

struct gzFile_s;

namespace skyflag {

// An input file of the import, plain or gzip-compressed (recognised by its content), read line by line by the line
// rule of both programs (textio/line_reader.h).
class TextFile final : public LineReader {
public:
    // Opens a regular file; refuses (ImportError, BadInput) one that cannot be opened. Each block of the file is
    // read only while the stop request is not made (ImportInterrupted).
    explicit TextFile(std::string path, StopRequest stop = {});
    ~TextFile() override;

    // next_line refuses (ImportError, BadInput) corrupt or truncated gzip data, a read error and a line longer than
    // 1 MiB, naming the line.
    const std::string& name() const override { return name_; }
    // Whether the file is gzip-compressed.
    bool compressed() const;
    // Where `refusal` refuses what was read of a compressed file, reads the rest of it first: gzip data that fail
    // their check (or end early) are refused as such (ImportError, BadInput), the refusal of the garbled text they
    // gave following. Does nothing for a plain file, or where the gzip data are whole.
    void refuse_damaged_gzip_before(const ImportError& refusal);

private:
    std::size_t read_block(char* into, std::size_t room) override;
    [[noreturn]] void refuse_long_line() const override;
    [[noreturn]] void refuse_read(long line) const;

    gzFile_s* file_;
    StopRequest stop_;
    std::string name_;
};

// Runs `read`, which reads `in`; a refusal it makes of a compressed file is preceded by the gzip data's own fault,
// where they have one (TextFile::refuse_damaged_gzip_before).
template <typename Read>
void read_checked(TextFile& in, Read&& read) {
    try {
        read();
    } catch (const ImportError& refusal) {
        in.refuse_damaged_gzip_before(refusal);
        throw;
    }
}

// Whether a file starts with the gzip signature; false for a file that cannot be read.
bool is_gzip_compressed(const std::string& path);

}  // namespace skyflag
