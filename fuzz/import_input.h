#pragma once

// The fuzzer's bytes as an input file of skyflag-import, whose readers take a path: written to a file in memory (a
// memfd, named by its /proc path), then read by a reader; a refusal (ImportError) is the expected end of bad input,
// anything else is a finding. What the readers accept must hold the import's rules, checked here:
// - every value an accepted input yields is one that skyflag reads back as the same number (missing values are
//   written as skyflag's missing marker);
// - a copy of an accepted input cut short is refused, never read as a shorter one.
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "import/gzip_text.h"
#include "import/import_error.h"
#include "import/measured_value.h"
#include "import/row_sink.h"
#include "textio/free_form_read.h"

namespace skyflag::fuzzing {

// A finding: says what rule broke, then aborts so that the fuzzer keeps the input.
[[noreturn]] inline void broken(const std::string& rule) {
    std::fprintf(stderr, "broken rule: %s\n", rule.c_str());
    std::abort();
}

// One file in memory per purpose and process: the fuzzer's input, and the copies made of it.
inline std::string memory_file(const std::string& purpose, std::string_view bytes) {
    static int files[2] = {-1, -1};
    int& fd = files[purpose == "input" ? 0 : 1];
    if (fd < 0) fd = memfd_create(("skyflag-import-fuzz-" + purpose).c_str(), 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 ||
        pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
        std::abort();
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

// Runs `read` on the bytes written to a file of that purpose: true when it accepts them, false when it refuses
// them (ImportError).
template <typename Read>
bool accepts(const std::string& purpose, std::string_view bytes, Read read) {
    try {
        read(memory_file(purpose, bytes));
    } catch (const ImportError&) {
        return false;
    }
    return true;
}

// Writes the bytes to the input file and runs `read` on its path: true when it accepts them.
template <typename Read>
bool read_input(const uint8_t* data, std::size_t size, Read read) {
    return accepts("input", {reinterpret_cast<const char*>(data), size}, read);
}

// A cut copy of an accepted input must be refused.
template <typename Read>
void expect_cut_refused(std::string_view bytes, std::size_t cut, Read read) {
    if (accepts("copy", bytes.substr(0, cut), read)) {
        broken("a copy cut to " + std::to_string(cut) + " of " + std::to_string(bytes.size()) + " bytes was accepted");
    }
}

// The text a file holds, decompressed where it is gzip-compressed.
inline std::string text_of(const std::string& path) {
    gzFile file = gzopen(path.c_str(), "rb");
    std::string text;
    char block[1 << 14];
    int got = 0;
    while (file != nullptr && (got = gzread(file, block, sizeof block)) > 0) text.append(block, static_cast<std::size_t>(got));
    if (file != nullptr) gzclose(file);
    return text;
}

// A gzip-compressed copy of an accepted input's text, cut anywhere before its end (at `seed`, folded into it), must
// be refused: the compressed stream shows the cut.
template <typename Read>
void expect_cut_compressed_copy_refused(std::string_view text, std::size_t seed, Read read) {
    const std::string compressed = testing::gzip(std::string(text));
    expect_cut_refused(compressed, seed % compressed.size(), read);
}

// A value as an accepted input yields it: a number the import reads from the text must be what skyflag's own reader
// reads from it.
inline void expect_read_back(std::string_view text, double meant) {
    double back = 0.0;
    const ReadResult read = read_free(text, {}, std::span<double>(&back, 1));
    if (!read.ok() || back != meant) broken("skyflag reads the value '" + std::string(text) + "' otherwise");
}

// Checks every value of the minutes handed over (an empty text is missing, written as skyflag's missing marker)
// and keeps a digest of them, to tell one conversion's minutes from another's.
class CheckedRows final : public RowSink {
public:
    void write_row(UtcMinute t, std::span<const std::string_view> values, long) override {
        mix(std::to_string(t));
        for (std::string_view text : values) {
            mix(text);
            if (text.empty()) continue;
            const MeasuredValue v = read_measured_value(text);
            if (v.kind != MeasuredValue::Kind::Number) broken("the value '" + std::string(text) + "' is no number");
            expect_read_back(text, v.value);
        }
    }
    uint64_t digest() const { return digest_; }

private:
    void mix(std::string_view text) {
        for (unsigned char c : text) digest_ = (digest_ ^ c) * 1099511628211u;
        digest_ = (digest_ ^ 0xFF) * 1099511628211u;
    }
    uint64_t digest_ = 14695981039346656037u;
};

}  // namespace skyflag::fuzzing
