#pragma once

// The fuzzer's bytes as an input file of skyflag-import, whose readers take a path: written to one file in memory
// per process (a memfd, named by its /proc path), then read by a reader; a refusal (ImportError) is the expected
// end of bad input, anything else is a finding.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "import/import_error.h"

namespace skyflag::fuzzing {

inline int input_file() {
    static const int fd = [] {
        const int made = memfd_create("skyflag-import-fuzz", 0);
        if (made < 0) std::abort();
        return made;
    }();
    return fd;
}

// Writes the bytes to the input file and runs `read` on its path; refusals end the run quietly.
template <typename Read>
void read_input(const uint8_t* data, std::size_t size, Read read) {
    const int fd = input_file();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    try {
        read("/proc/self/fd/" + std::to_string(fd));
    } catch (const ImportError&) {
    }
}

}  // namespace skyflag::fuzzing
