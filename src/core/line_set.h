#pragma once

#include <array>
#include <cstdint>

#include "core/missing_value.h"

namespace skyflag {

inline constexpr int kMaxColumns = 100;

// The integer and real columns of the current line set. They live for the whole run: a value that a line
// set leaves out (null value, slash) keeps the value of the line set before it, also across data files.
struct LineSet {
    std::array<int32_t, kMaxColumns + 1> IX{};  // IX[1..numint]; IX[0] unused
    std::array<double, kMaxColumns + 1> X{};    // X[1..numrel]; X[0] is always the missing marker

    LineSet() { X[0] = kMissing; }

    // The real column a setting selects; a setting outside 0..100 selects the missing marker.
    double real(int32_t column) const { return column >= 0 && column <= kMaxColumns ? X[column] : kMissing; }
    // The integer column a date or time setting selects (the configuration guarantees 1..100 where used).
    int32_t integer(int32_t column) const { return column >= 1 && column <= kMaxColumns ? IX[column] : 0; }
};

}  // namespace skyflag
