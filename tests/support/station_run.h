#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/real_day.h"
#include "support/run_binary.h"
#include "support/station_config.h"

namespace skyflag::testing {

// A working directory for one station: the configuration (data directory data/), a file list and its data
// files, and the real day to build data files from.
class StationRun {
public:
    StationRun() { config.lines[StationConfig::Path] = "data/*"; }

    // Writes the configuration, a list of the given data files in their order, and the files, then runs.
    RunResult run(const std::vector<std::pair<std::string, std::string>>& files, const std::string& keyboard = "") {
        std::string list;
        for (const auto& [name, content] : files) {
            list += name + "\n";
            dir.write("data/" + name, content);
        }
        return run_with_list(list, keyboard);
    }
    // Writes the configuration and the file list as given (data files are written beforehand), then runs.
    RunResult run_with_list(const std::string& list, const std::string& keyboard = "") {
        dir.write("skyflag.cnf", config.text());
        dir.write("skyflag.dir", list);
        return run_skyflag(dir, keyboard);
    }

    // A data file of `count` real records from record `first` on.
    std::string day(std::size_t first, std::size_t count) const { return realDay.file(realDay.records(first, count)); }
    // The number of lines of a file in the working directory.
    std::size_t lines_of(const std::string& name) const {
        const std::string text = dir.read(name);
        return std::count(text.begin(), text.end(), '\n');
    }

    RealDay realDay;
    StationConfig config;
    ScratchDir dir;
};

}  // namespace skyflag::testing
