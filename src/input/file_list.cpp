/*
 * Hands each line of the list to the data file processing as an entry, until the lines run out or
 * a file ends the run.
 */
#include "input/file_list.h"

#include "input/data_file.h"
#include "textio/free_form_read.h"

namespace skyflag {

namespace {
constexpr std::size_t kEntryWidth = 80;
}

ListOutcome process_file_list(LineSource& list, const Settings& settings, Console& console, RunOutputs& outputs) {
    // Declared outside the loop, so one state passes from file to file.
    RecordCycleState state;
    std::string_view line;
    while (list.next_line(line)) {
        const std::string entry = read_text(line, kEntryWidth, kEntryWidth);
        if (process_data_file(entry, settings, console, outputs, state) == FileOutcome::RunEnded) {
            return ListOutcome::RunEnded;
        }
    }
    return ListOutcome::Exhausted;
}

}  // namespace skyflag
