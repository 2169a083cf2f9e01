#pragma once

#include <string>

#include "core/settings.h"

namespace skyflag {

// The entries of skyflag.cnf in their fixed order, numbered as skyflag.cnf(5) numbers them: 1 the data directory,
// 2 slat ... 63 enum, then 64 on the extra-column lines.
inline constexpr int kFirstLimitRowEntry = 35;  // limit row 1; row i is entry 34 + i
inline constexpr int kLastFixedEntry = 63;      // enum
inline constexpr int kFirstExtraColumnEntry = 64;

// The settings an entry holds, by name, separated by blanks ("minprs dprs", "limit row 3", "extra column 2");
// entries 8 and 10 name the columns their layout (dattyp, timtyp of the settings) reads.
std::string entry_names(int entry, const Settings& settings);

}  // namespace skyflag
