#include "textio/output_file.h"

#include "textio/fatal_error.h"

namespace skyflag {

namespace {
constexpr std::size_t kFlushAt = 1 << 16;
}

OutputFile::OutputFile(std::string path) : file_(std::fopen(path.c_str(), "wb")), name_(std::move(path)) {
    if (file_ == nullptr) throw FatalError(FatalCode::OpenFailed, name_);
    std::setvbuf(file_, nullptr, _IONBF, 0);
    buffer_.reserve(kFlushAt + 4096);
}

OutputFile::~OutputFile() {
    if (file_ == nullptr) return;
    std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
    std::fclose(file_);
}

void OutputFile::write_record(std::string_view text) {
    buffer_.append(text);
    buffer_.append("\r\n", 2);
    if (buffer_.size() >= kFlushAt) flush();
}

void OutputFile::write_records(std::string_view text) {
    if (text.size() < kFlushAt) {
        buffer_.append(text);
        if (buffer_.size() >= kFlushAt) flush();
        return;
    }
    flush();  // a large block goes to the file as it is, after what was buffered before it
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) throw FatalError(FatalCode::WriteFailed, name_);
}

void OutputFile::flush() {
    if (buffer_.empty()) return;
    const std::size_t written = std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
    if (written != buffer_.size()) {
        buffer_.clear();  // the failed block is not written again when the run unwinds
        throw FatalError(FatalCode::WriteFailed, name_);
    }
    buffer_.clear();
}

void OutputFile::close() {
    if (file_ == nullptr) return;
    flush();
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0) throw FatalError(FatalCode::WriteFailed, name_);
}

}  // namespace skyflag
