#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "textio/record_stream.h"

namespace skyflag {

// When the records written reach the file.
enum class Flushing {
    InBlocks,     // in large blocks: for files of many records
    EveryRecord,  // each as it is written: for a file of few records that must hold each one at once, whatever
                  // fills the disk later (the summary, whose rows stand for finished data files)
};

// An output text file, created or replaced; never written through a link (a symbolic link, or a file with
// other names), which would change a file elsewhere. Every record ends with carriage return + line feed. Records are
// buffered and written in large blocks (or each at once); a write that fails ends the run (FatalError WriteFailed
// naming the file), and whatever was written before reaches the file on every way the run ends. The file never
// ends inside a line: when a full disk or a file-size limit lets only part of a block through, the file is cut
// back to the last whole line it took.
class OutputFile final : public RecordSink {
public:
    // Creates (or empties) the file; throws FatalError(OpenFailed) when it cannot be created or is a link.
    explicit OutputFile(std::string path, Flushing flushing = Flushing::InBlocks);
    ~OutputFile() override;  // writes what is buffered; errors at this point were already past reporting
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write_record(std::string_view text) override;
    // Writes text that holds whole records, each already ended by carriage return + line feed.
    void write_records(std::string_view text);
    // Writes what is buffered and closes the file; throws FatalError(WriteFailed) when that fails.
    void close();
    const std::string& name() const { return name_; }

private:
    void flush();
    // Writes whole lines to the file; false, with the file cut back to its last whole line, when not all of
    // them could be written. Nothing is written after a failure.
    bool write_lines(std::string_view text);

    int descriptor_;
    std::string name_;
    std::size_t flushAt_;  // buffered bytes that are written out
    std::string buffer_;
    std::int64_t size_ = 0;  // bytes in the file, all of them whole lines
    bool failed_ = false;
};

}  // namespace skyflag
