#pragma once

// Streams for the fuzz targets: the fuzzer's bytes as a readable stream, and the null device as the console.
#include <cstdint>
#include <cstdio>

namespace skyflag::fuzzing {

// The given bytes as a read-only stream, closed with the object. An empty text reads from the null device.
class MemoryText {
public:
    MemoryText(const uint8_t* data, std::size_t size)
        : stream_(size == 0 ? std::fopen("/dev/null", "rb")
                            : fmemopen(const_cast<uint8_t*>(data), size, "rb")) {}
    ~MemoryText() { std::fclose(stream_); }
    MemoryText(const MemoryText&) = delete;
    MemoryText& operator=(const MemoryText&) = delete;

    std::FILE* stream() const { return stream_; }

private:
    std::FILE* stream_;
};

// The null device, opened once for writing (the screen) and once for reading (a closed keyboard).
struct NullConsoleStreams {
    std::FILE* screen = std::fopen("/dev/null", "wb");
    std::FILE* keyboard = std::fopen("/dev/null", "rb");
};

inline const NullConsoleStreams& null_console_streams() {
    static const NullConsoleStreams streams;
    return streams;
}

}  // namespace skyflag::fuzzing
