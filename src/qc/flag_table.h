#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace skyflag {

// One code of a flag: its value; its meaning as a token (a netCDF flag_meanings word) and in words (a legend);
// the counter that counts it when it is set, if any; the limit of the long record the value went beyond, if
// the record holds it.
struct FlagCode {
    int32_t code;
    std::string_view token;
    std::string_view words;
    std::string_view counter;
    std::string_view limit;
};

// A flag of the record line: its title, what it tests, the record's quantities it speaks for (the value tested,
// and the quantity the flag filter removes for it), and the meaning of every code it takes.
struct FlagMeaning {
    std::string_view title;
    std::string_view test;
    std::span<const std::string_view> quantities;
    std::span<const FlagCode> codes;
};

// The 21 flags in the order of the record line: qc1 .. qc19, gflg, dflg.
std::span<const FlagMeaning> flag_table();

}  // namespace skyflag
