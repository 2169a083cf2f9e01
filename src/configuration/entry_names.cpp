/*
 * Turns an entry number of skyflag.cnf into the names of the settings that entry holds. Fixed
 * names come from a table, limit rows and extra columns are counted from their first entry, and
 * the two layout-dependent entries are worked out from the settings passed in.
 */
#include "configuration/entry_names.h"

namespace skyflag {

namespace {

// Entries 8 and 10 are empty because their names depend on the layout; from 35 on the pointers are
// null and must not be read.
constexpr const char* kNames[kLastFixedEntry + 1] = {
    "",           "data directory", "slat",       "xlong",       "nh",          "numint",       "numrel",
    "dattyp",     "",               "timtyp",     "",            "ip5",         "a1",           "a2",
    "a3",         "a4",             "a5",         "a6",          "a7",          "a8 rhf",       "a9 pflg",
    "a10",        "a11",            "a12",        "a13",         "tflg",        "tdflg",        "tslim",
    "dirflg",     "skip",           "dyflg dnflg", "aflg",       "bdat",        "qclim SWlim",  "qflg trflg",
};

}  // namespace

std::string entry_names(int entry, const Settings& s) {
    if (entry == 8) return s.dattyp == 1 ? "d1 d2 d3" : s.dattyp == 4 ? "d1 d2" : "d1";
    if (entry == 10) return s.timtyp == 1 ? "t1 t2" : "t1";
    if (entry >= 1 && entry < kFirstLimitRowEntry) return kNames[entry];
    if (entry < kFirstLimitRowEntry + 21) return "limit row " + std::to_string(entry - kFirstLimitRowEntry + 1);
    switch (entry) {
        case 56: return "cswa";
        case 57: return "cswb";
        case 58: return "minprs dprs";
        case 59: return "irl1 irc1m irc1d";
        case 60: return "difm1 difm2 difd1 difd2";
        case 61: return "irl2 irc2m irc2d";
        case 62: return "gswm1 gswm2 gswd1 gswd2";
        case 63: return "enum";
        default: break;
    }
    // Entry 65 gives 65 - 64 + 1, extra column 2.
    return "extra column " + std::to_string(entry - kFirstExtraColumnEntry + 1);
}

}  // namespace skyflag
