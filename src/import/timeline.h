#pragma once

#include <optional>
#include <string>

#include "import/time_text.h"

namespace skyflag {

// The minutes of a run, over all its files: each must come after the one before (files in time order, no minute
// twice) and lie in the years a configuration's dates can hold.
class Timeline {
public:
    // Refuses (ImportError, BadInput) a minute out of order or out of range, naming the file and the line.
    void add(UtcMinute t, const std::string& file, long line);

    long minutes() const { return count_; }
    std::optional<UtcMinute> first() const { return first_; }
    std::optional<UtcMinute> last() const { return last_; }

private:
    std::optional<UtcMinute> first_, last_;
    std::string lastFile_;
    long count_ = 0;
};

}  // namespace skyflag
