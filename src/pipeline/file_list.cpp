/*
 * Walks the file list, cutting each line to an 80-character entry and passing it to
 * process_data_file, with one record cycle state shared by all entries.
 */
#include "pipeline/file_list.h"

#include "pipeline/data_file.h"
#include "textio/free_form_read.h"

namespace skyflag {

namespace {
constexpr std::size_t kEntryWidth = 80;
}

ListOutcome process_file_list(LineSource& list, const Settings& settings, Console& console, RunOutputs& outputs,
                              ListControl& control) {
    RecordCycleState state(settings, control.work, outputs.lines);
    std::string_view line;
    // The stop request is tested first, so no further entry is taken from the list once it is
    // made.
    while (!control.stop.made() && list.next_line(line)) {
        const std::string entry = read_text(line, kEntryWidth, kEntryWidth);
        switch (process_data_file(entry, settings, console, outputs, state, control)) {
            case FileOutcome::Finished: break;
            case FileOutcome::RunEnded: return ListOutcome::RunEnded;
            case FileOutcome::Stopped: return ListOutcome::Stopped;
        }
    }
    // Tested again because either condition can end the loop.
    return control.stop.made() ? ListOutcome::Stopped : ListOutcome::Exhausted;
}

}  // namespace skyflag
