#pragma once

#include <array>
#include <cstdint>

namespace skyflag {

// The per-file test counters, in the order of the flag-count summary row. "tn5&6" and its like are written
// tn5_6 here.
enum Counter : int {
    pqc1, pqc2, pqc3, pqc4, pqc5, pqc6, pqc7, pqc8, pqc9, pqc10, pqc11, pqc12,
    eqc1, eqc2, eqc3, eqc4, eqc5, eqc6, eqc7, eqc8, eqc9, eqc10, eqc11, eqc12,
    nqc1, nqc2, nqc3, nqc4, nqc5, nqc6, nqc7, nqc8, nqc9, nqc10,
    cqc1, cqc2, cqc3, cqc4, cqc5, cqc6, cqc7, cqc8, cqc9, cqc10,
    cqc11, cqc12, cqc13, cqc14, cqc15, cqc16, cqc17, cqc18, cqc19,
    tq1, tq2, tq3, tq4, tq5, tq6,
    tn1, tn2, tn4, tn5_6, tn7_8, tn9_10,
    tc13,
    totn,
    kCounterCount
};

// Counts of one data file; reset at the start of every data file.
struct FileCounters {
    std::array<int32_t, kCounterCount> count{};

    // Adds one with 32-bit wrap-around, never undefined behaviour.
    void bump(Counter c) { count[c] = static_cast<int32_t>(static_cast<uint32_t>(count[c]) + 1u); }
    int32_t operator[](Counter c) const { return count[c]; }
    void reset() { count.fill(0); }
};

}  // namespace skyflag
