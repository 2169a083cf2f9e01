#pragma once

#include <span>
#include <string_view>

#include "qc/counters.h"

namespace skyflag {

// What a counter counts: failures of one kind of test (as the flag codes that increment it), values tested, or
// the records read.
enum class CounterKind { PhysicallyPossible, ExtremelyRare, Comparison, Configurable, Tested, Records };

// A counter of the flag-count summary: its title in the summary's header line, the width of its title's field in
// that line (the row holds every counter in 6 columns), what it counts.
struct CounterMeaning {
    Counter counter;
    std::string_view title;
    int headerWidth;
    CounterKind kind;
    std::string_view meaning;
};

// Every counter, in the order of the summary row (pqc1 .. totn).
std::span<const CounterMeaning> counter_table();

}  // namespace skyflag
