/*
 * Takes the minutes one by one, checking range and then order before it updates the first and last
 * minute, the file name and the count.
 */
#include "import/timeline.h"

#include "core/date_time.h"
#include "import/import_error.h"

namespace skyflag {

namespace {
const UtcMinute kEarliest = utc_minute({kFirstYear, 1, 1, 0, 0});
// An exclusive bound: 2099-12-31 23:59 is the last minute accepted.
const UtcMinute kAfterLatest = utc_minute({kLastYear + 1, 1, 1, 0, 0});
}  // namespace

void Timeline::add(UtcMinute t, const std::string& file, long line) {
    if (t < kEarliest || t >= kAfterLatest) {
        refuse_input(file, line, "time " + to_text(t) + " lies outside the years " + std::to_string(kFirstYear) + " to " +
                                     std::to_string(kLastYear));
    }
    // An equal minute is refused too; the file name only decides which message is given.
    if (last_ && t <= *last_) {
        if (file == lastFile_) {
            refuse_input(file, line, "time " + to_text(t) + " does not come after " + to_text(*last_) +
                                         ": the rows must be in time order, each minute once");
        }
        refuse_input(file, line, "time " + to_text(t) + " does not come after " + to_text(*last_) + ", the last time of " +
                                     lastFile_ + ": give the files in time order");
    }
    if (!first_) first_ = t;
    // The name is copied only when the file changes, not for each row.
    if (file != lastFile_) lastFile_ = file;
    last_ = t;
    ++count_;
}

}  // namespace skyflag
