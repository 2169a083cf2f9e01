#include "output/flag_summary.h"

#include <array>

#include "textio/fixed_layout.h"
#include "textio/free_form_write.h"

namespace skyflag {

namespace {

constexpr const char* kHeader =
    "  date    pqc1  pqc2  pqc3  pqc4  pqc5  pqc6  pqc7  pqc8  pqc9 pqc10 pqc11 pqc12  eqc1  eqc2  eqc3  eqc4  "
    "eqc5  eqc6  eqc7  eqc8  eqc9 eqc10 eqc11 eqc12  nqc1  nqc2  nqc3  nqc4  nqc5  nqc6  nqc7  nqc8  nqc9 nqc10  "
    "cqc1  cqc2  cqc3  cqc4  cqc5  cqc6  cqc7  cqc8  cqc9 cqc10 cqc11 cqc12 cqc13 cqc14 cqc15 cqc16 cqc17 cqc18 "
    "cqc19   tq1   tq2   tq3   tq4   tq5   tq6   tn1   tn2   tn4 tn5&6 tn7&8 tn9&10  tc13 totn";

}  // namespace

void write_summary_header(RecordSink& summary) { write_free(summary, {kHeader}); }

void write_summary_row(RecordSink& summary, int32_t date, const FileCounters& counters, std::string& buffer) {
    static const Layout rowLayout("I8,100I6");
    std::array<Item, kCounterCount + 1> items{Item(date)};
    for (int c = 0; c < kCounterCount; ++c) items[c + 1] = Item(counters.count[c]);
    write_fixed(summary, rowLayout, items, buffer);
}

}  // namespace skyflag
