#pragma once

// The fuzzer's bytes as an input file of skyflag-import, whose readers take a path: written to one temporary file
// per process, then read by a reader; a refusal (ImportError) is the expected end of bad input, anything else is
// a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "import/import_error.h"

namespace skyflag::fuzzing {

inline const std::string& input_path() {
    static const std::string path = [] {
        char name[] = "/tmp/skyflag-import-fuzz-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) std::abort();
        close(fd);
        return std::string(name);
    }();
    return path;
}

// Writes the bytes to the input file and runs `read` on its path; refusals end the run quietly.
template <typename Read>
void read_input(const uint8_t* data, std::size_t size, Read read) {
    std::FILE* out = std::fopen(input_path().c_str(), "wb");
    if (out == nullptr || (size > 0 && std::fwrite(data, 1, size, out) != size) || std::fclose(out) != 0) std::abort();
    try {
        read(input_path());
    } catch (const ImportError&) {
    }
}

}  // namespace skyflag::fuzzing
