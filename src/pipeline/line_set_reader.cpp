/*
 * Reads one line set through the free-form reader and maps its result to an outcome or a fatal
 * error.
 */
#include "pipeline/line_set_reader.h"

#include <algorithm>
#include <span>

#include "textio/free_form_read.h"

namespace skyflag {

LineSetOutcome read_line_set(LineSource& data, const Settings& s, LineSet& ls) {
    // Clamped so the spans stay within the columns; a negative count reads none. Columns are
    // numbered from 1, hence the +1 below.
    const std::size_t integers = std::clamp(s.numint, 0, kMaxColumns);
    const std::size_t reals = std::clamp(s.numrel, 0, kMaxColumns);
    const ReadResult result = read_free(data, std::span<int32_t>(ls.IX.data() + 1, integers),
                                        std::span<double>(ls.X.data() + 1, reals));
    switch (result.outcome) {
        case ReadOutcome::Ok: return LineSetOutcome::Read;
        case ReadOutcome::EndOfFile: return LineSetOutcome::EndOfFile;
        case ReadOutcome::Error: break;
    }
    if (s.skip == 1) return LineSetOutcome::EndOfFile;
    throw FatalError(result.error, data.name());
}

}  // namespace skyflag
