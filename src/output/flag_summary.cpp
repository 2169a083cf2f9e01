/*
 * Writes the flag-count summary: a header line built from the counter table, then a row with the
 * date and the counters of a data file. Both follow the order of the counters, which keeps titles
 * above their numbers.
 */
#include "output/flag_summary.h"

#include <array>

#include "qc/counter_table.h"
#include "textio/fixed_layout.h"
#include "textio/free_form_write.h"

namespace skyflag {

namespace {

// "  date  ", then each counter's title right-justified in its header field.
std::string header_text() {
    std::string text = "  date  ";
    for (const CounterMeaning& c : counter_table()) {
        // A title must not be longer than its headerWidth: the subtraction is unsigned and would
        // wrap to a huge count of blanks.
        text.append(static_cast<std::size_t>(c.headerWidth) - c.title.size(), ' ');
        text += c.title;
    }
    return text;
}

}  // namespace

const std::string& summary_header_text() {
    static const std::string text = header_text();
    return text;
}

void write_summary_header(RecordSink& summary) { write_free(summary, {summary_header_text()}); }

void write_summary_row(RecordSink& summary, int32_t date, const FileCounters& counters, std::string& buffer) {
    static const Layout rowLayout("I8,100I6");  // kSummaryDateWidth, then kSummaryCountWidth for each counter
    std::array<Item, kCounterCount + 1> items{Item(date)};
    for (int c = 0; c < kCounterCount; ++c) items[c + 1] = Item(counters.count[c]);
    write_fixed(summary, rowLayout, items, buffer);
}

}  // namespace skyflag
