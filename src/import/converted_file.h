#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/quantity.h"
#include "core/calendar.h"
#include "textio/output_file.h"

namespace skyflag {

// A converted data file, plain text for skyflag and for people: one line of column titles, then one line per
// minute: year, month, day, hour and minute (UTC) as whole numbers, then one real per column, -9999 where missing.
class ConvertedFile {
public:
    // The whole-number columns before the reals, and the record layout of the configuration that reads them.
    static constexpr int kHeaderLines = 1;
    static constexpr int kWholeNumbers = 5;
    static constexpr int kYearColumn = 1, kMonthColumn = 2, kDayColumn = 3, kHourColumn = 4, kMinuteColumn = 5;

    ConvertedFile(std::string path, std::span<const Quantity> columns);
    // values[i] is the text of column i; an empty text is a missing value.
    void write_row(UtcMinute t, std::span<const std::string_view> values);
    // Writes what is buffered; refuses (FatalError) a failed write.
    void close() { out_.close(); }

private:
    OutputFile out_;
    std::string line_;
};

}  // namespace skyflag
