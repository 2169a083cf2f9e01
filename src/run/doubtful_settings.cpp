/*
 * Looks for settings that can be read but make little sense, and words a warning for each. The
 * checks append to one shared list, so the warnings come out in the order the checks are called,
 * and an empty list means nothing was found. The settings themselves are only read.
 */
#include "run/doubtful_settings.h"

#include <cmath>
#include <cstdio>

namespace skyflag {

namespace {

std::string shown(double value) {
    char text[32];
    // %g keeps the number short, as 137.7 where std::to_string would give 137.700000.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A longitude beyond 180 degrees is taken modulo 360 (200 as -160), as documented; a latitude has no such reading.
void check_latitude(std::vector<DoubtfulSetting>& found, double slat) {
    // Exactly 90 or -90 passes. A NaN fails this comparison and so is reported too.
    if (std::abs(slat) <= 90.0) return;
    found.push_back({"entry 2, slat " + shown(slat),
                     "not a latitude (-90 to 90 degrees): the sun's position of every record is wrong",
                     "the site's latitude in degrees, north positive"});
}

// A column of the date or time layout, counted among the whole numbers of a line set or among its reals.
struct LayoutColumn {
    const char* entry;
    int32_t column;
    bool real;
};

// Gathers only the columns that the chosen layouts use, so a leftover value in an unused entry
// raises no warning. Layouts dattyp 1 and timtyp 1 give d1, d2, d3, t1 and t2; dattyp 2 with
// timtyp 3 gives d1 alone.
std::vector<LayoutColumn> date_and_time_columns(const Settings& s) {
    const LayoutColumn d1{"entry 8, d1", s.d1, false}, d2{"entry 8, d2", s.d2, false}, d3{"entry 8, d3", s.d3, false};
    const LayoutColumn t1{"entry 10, t1", s.t1, false}, t2{"entry 10, t2", s.t2, false};
    std::vector<LayoutColumn> columns;
    switch (s.dattyp) {
        case 0:
        case 3: columns = {d1}; break;
        case 1: columns = {d1, d2, d3}; break;
        // Here d1 counts among the reals, so it needs its own entry with the flag set and is later
        // compared with numrel, not numint.
        case 2: columns = {{"entry 8, d1", s.d1, true}}; break;
        case 4: columns = {d1, d2}; break;
        default: break;  // an invalid layout, reported at the first record
    }
    switch (s.timtyp) {
        case 0:
        case 2:
        case 4: columns.push_back(t1); break;
        case 1: columns.insert(columns.end(), {t1, t2}); break;
        default: break;  // layout 3 takes the time from the real date
    }
    return columns;
}

void check_layout_columns(std::vector<DoubtfulSetting>& found, const Settings& s) {
    for (const LayoutColumn& c : date_and_time_columns(s)) {
        const int32_t count = c.real ? s.numrel : s.numint;
        // Columns count from 1, so a column equal to the count is the last item and is fine: with
        // numint 6, column 6 passes and column 7 is reported.
        if (c.column <= count) continue;
        const std::string numbers = c.real ? "reals (entry 6, numrel)" : "whole numbers (entry 5, numint)";
        found.push_back({std::string(c.entry) + " " + std::to_string(c.column),
                         "beyond the " + std::to_string(count) + " " + numbers +
                             " of a line set: it reads 0 in every record",
                         "the item's column among those " + std::to_string(count) + ", or a larger count"});
    }
}

void check_data_directory(std::vector<DoubtfulSetting>& found, const std::string& path) {
    // The empty test must come first, since back() on an empty string is undefined.
    if (path.empty() || path.back() == '/') return;
    found.push_back({"entry 1, data directory \"" + path + "\"",
                     "no \"/\" at its end: each file-list entry is put right after it (an entry x.dat is read as \"" +
                         path + "x.dat\")",
                     "\"" + path + "/\""});
}

}  // namespace

std::vector<DoubtfulSetting> doubtful_settings(const Settings& settings) {
    std::vector<DoubtfulSetting> found;
    check_data_directory(found, settings.path);
    check_latitude(found, settings.slat);
    check_layout_columns(found, settings);
    return found;
}

}  // namespace skyflag
