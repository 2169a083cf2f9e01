#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "textio/record_stream.h"

namespace skyflag {

// An output text file, created or replaced. Every record ends with carriage return + line feed. Records are
// buffered and written in large blocks; a write that fails ends the run (FatalError WriteFailed naming the file),
// and whatever was written before reaches the file on every way the run ends.
class OutputFile final : public RecordSink {
public:
    // Creates (or replaces) the file; throws FatalError(OpenFailed) when it cannot be created.
    explicit OutputFile(std::string path);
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

    std::FILE* file_;
    std::string name_;
    std::string buffer_;
};

}  // namespace skyflag
