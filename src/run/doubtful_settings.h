#pragma once

#include <string>
#include <vector>

#include "core/settings.h"

namespace skyflag {

// A setting, what is wrong with it, and what to write instead.
struct DoubtfulSetting {
    std::string setting;  // e.g. "entry 2, slat 137.7"
    std::string problem;
    std::string fix;
};

// Settings that pass every check of the configuration yet are plainly wrong: a latitude outside the globe, a date or time column beyond the numbers of a line set (it reads 0), a data directory without its
// trailing "/" (its name and each file-list entry run together). The run goes on with them as they are; each is
// named by its entry as skyflag.cnf(5) numbers it.
std::vector<DoubtfulSetting> doubtful_settings(const Settings& settings);

}  // namespace skyflag
