#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace skyflag {

// The one rule of both programs' text readers: a line feed, a carriage return + line feed, or a carriage return
// alone ends a line; a last line without one is a line too; a line may hold at most this many bytes (its end not
// counted), so that a file without line ends is refused instead of filling the memory.
inline constexpr std::size_t kLongestLine = std::size_t{1} << 20;

// Where whole records (lines) are written: an output file (records end with CR LF) or the console.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    virtual void write_record(std::string_view text) = 0;
};

// Where whole records are read from: a data, configuration or list file, or the console keyboard.
class LineSource {
public:
    virtual ~LineSource() = default;
    // The next record without its line end; false at the end of the input.
    virtual bool next_line(std::string_view& line) = 0;
    // The name used in fatal-error messages.
    virtual const std::string& name() const = 0;
};

}  // namespace skyflag
