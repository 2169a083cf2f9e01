/*
 * Holds the fixed tables that tie measured quantities and column kinds to their names, and the
 * lookups over them. One table gives each quantity its field name and description, the other gives
 * each column kind its option key, its usual header spellings and the quantity it feeds. A header
 * or key is first brought to one spelling by normalized_name and then searched for row by row.
 * Both tables are also indexed directly by enumerator value, so their order must follow the enums
 * in the header.
 */
#include "import/quantity.h"

#include <array>

namespace skyflag {

namespace {

struct QuantityText {
    std::string_view name;
    std::string_view description;
};

// Indexed by number_of(q), which starts at 1, so an empty row fills place 0 and the array is one
// longer than the number of quantities. GSW is 1 and finds the second row. A new quantity needs
// its row at the matching place.
constexpr std::array<QuantityText, kQuantityCount + 1> kQuantityTexts = {{
    {"", ""},
    {"GSW", "global shortwave, downward"},
    {"DIF", "diffuse shortwave"},
    {"DIR", "direct shortwave"},
    {"SWup", "upwelling shortwave"},
    {"LWdn", "downwelling longwave"},
    {"LWup", "upwelling longwave"},
    {"Ta", "air temperature"},
    {"RH", "relative humidity"},
    {"Prs", "station pressure"},
    {"LWdTc", "downward pyrgeometer case temperature"},
    {"LWdTd", "downward pyrgeometer dome temperature"},
    {"LWuTc", "upward pyrgeometer case temperature"},
    {"LWuTd", "upward pyrgeometer dome temperature"},
}};

using Names = std::string_view[];
// The spellings in these lists must already be in the form normalized_name produces, because
// kind_by_name normalizes only the header it is given. An entry written "Air-Temp" would match
// nothing, while "air_temp" matches a header "Air Temp".
constexpr Names kTime = {"date/time", "datetime", "date_time", "time", "timestamp", "time_utc", "utc"};
constexpr Names kGlobal = {"swd", "ghi", "global", "global_horiz", "global_psp", "dw_solar", "gsw", "swdn", "sw_down", "swdown", "rsds",
                           "global_horizontal", "surface_downwelling_shortwave_flux_in_air"};
constexpr Names kDiffuse = {"dif", "dhi", "diffuse", "diffuse_horizontal", "diffuse_horiz", "rsdsdiff",
                            "surface_diffuse_downwelling_shortwave_flux_in_air"};
constexpr Names kDirect = {"dir", "dni", "direct", "direct_n", "direct_normal", "bni"};
constexpr Names kDirectHorizontal = {"direct_h", "direct_horizontal", "dir_h", "bhi"};
constexpr Names kUpShortwave = {"swu", "uw_solar", "swup", "sw_up", "reflected", "rsus",
                                "surface_upwelling_shortwave_flux_in_air"};
constexpr Names kDownLongwave = {"lwd", "dw_ir", "downwelling_ir", "lwdn", "lw_down", "lwdown", "rlds",
                                 "surface_downwelling_longwave_flux_in_air"};
constexpr Names kUpLongwave = {"lwu", "uw_ir", "lwup", "lw_up", "rlus",
                               "surface_upwelling_longwave_flux_in_air"};
constexpr Names kAirTemperature = {"t2", "temp", "ta", "air_temperature", "temperature", "air_temp", "tair", "tas"};
constexpr Names kHumidity = {"rh", "relative_humidity", "rel_humidity", "humidity", "hurs"};
constexpr Names kPressure = {"popopopo", "pressure", "prs", "station_pressure", "air_pressure", "surface_air_pressure",
                             "ps"};
constexpr Names kDownCase = {"dw_casetemp", "lwdtc"};
constexpr Names kDownDome = {"dw_dometemp", "lwdtd"};
constexpr Names kUpCase = {"uw_casetemp", "lwutc"};
constexpr Names kUpDome = {"uw_dometemp", "lwutd"};
constexpr Names kDate = {"date"};
constexpr Names kYear = {"year"};
constexpr Names kDayOfYear = {"doy", "day_of_year"};
// A clock column is named by its time zone (local standard time) or as a local time.
constexpr Names kClock = {"est", "cst", "mst", "pst", "akst", "hst", "ast", "nst", "lst", "clock", "local_time"};

// The rows stand in the order of ColumnKind, since names_of uses the enumerator's value as the
// index: Direct is 3 and must be the fourth row. Direct and DirectHorizontal both feed DIR, so the
// quantity alone does not tell which kind a column is.
const std::array<ColumnNames, kColumnKindCount> kTable = {{
    {ColumnKind::Time, "time", std::nullopt, kTime},
    {ColumnKind::Global, "global", Quantity::GSW, kGlobal},
    {ColumnKind::Diffuse, "diffuse", Quantity::DIF, kDiffuse},
    {ColumnKind::Direct, "direct", Quantity::DIR, kDirect},
    {ColumnKind::DirectHorizontal, "direct-horizontal", Quantity::DIR, kDirectHorizontal},
    {ColumnKind::UpShortwave, "sw-up", Quantity::SWup, kUpShortwave},
    {ColumnKind::DownLongwave, "lw-down", Quantity::LWdn, kDownLongwave},
    {ColumnKind::UpLongwave, "lw-up", Quantity::LWup, kUpLongwave},
    {ColumnKind::AirTemperature, "air-temperature", Quantity::Ta, kAirTemperature},
    {ColumnKind::Humidity, "humidity", Quantity::RH, kHumidity},
    {ColumnKind::Pressure, "pressure", Quantity::Prs, kPressure},
    {ColumnKind::DownCase, "lw-down-case", Quantity::LWdTc, kDownCase},
    {ColumnKind::DownDome, "lw-down-dome", Quantity::LWdTd, kDownDome},
    {ColumnKind::UpCase, "lw-up-case", Quantity::LWuTc, kUpCase},
    {ColumnKind::UpDome, "lw-up-dome", Quantity::LWuTd, kUpDome},
    {ColumnKind::Date, "date", std::nullopt, kDate},
    {ColumnKind::Year, "year", std::nullopt, kYear},
    {ColumnKind::DayOfYear, "day-of-year", std::nullopt, kDayOfYear},
    {ColumnKind::Clock, "clock", std::nullopt, kClock},
}};

// Changes ASCII letters only and ignores the locale; other bytes, such as those of UTF-8
// characters, pass through unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view field_name(Quantity q) { return kQuantityTexts[number_of(q)].name; }
std::string_view description(Quantity q) { return kQuantityTexts[number_of(q)].description; }
// Relies on the pyrgeometer temperatures being the last enumerators, LWdTc (10) to LWuTd (13). A
// quantity added after them would be taken for one as well.
bool is_pyrgeometer_temperature(Quantity q) { return number_of(q) >= number_of(Quantity::LWdTc); }
bool is_temperature(Quantity q) { return q == Quantity::Ta || is_pyrgeometer_temperature(q); }

std::span<const ColumnNames> names_table() { return kTable; }

const ColumnNames& names_of(ColumnKind kind) { return kTable[static_cast<int>(kind)]; }

std::optional<ColumnKind> kind_by_key(std::string_view key) {
    const std::string wanted = normalized_name(key);
    for (const ColumnNames& row : kTable) {
        // The keys are spelled with "-", which normalizing turns into "_", so both sides must go
        // through it: "SW_Up" and "sw-up" both become "sw_up".
        if (normalized_name(row.key) == wanted) return row.kind;
    }
    return std::nullopt;
}

std::optional<ColumnKind> kind_by_name(std::string_view name) {
    const std::string wanted = normalized_name(name);
    for (const ColumnNames& row : kTable) {
        for (std::string_view candidate : row.names) {
            // The whole name must match, not a part of it, and the first row in table order wins,
            // so a spelling listed under two kinds would reach only the earlier one. An empty
            // header matches no row.
            if (candidate == wanted) return row.kind;
        }
    }
    return std::nullopt;
}

std::string normalized_name(std::string_view name) {
    const std::size_t first = name.find_first_not_of(" \t");
    // A name of nothing but blanks and tabs becomes empty; returning here also keeps npos out of
    // the arithmetic below.
    if (first == std::string_view::npos) return {};
    name = name.substr(first, name.find_last_not_of(" \t") + 1 - first);
    std::string normal;
    normal.reserve(name.size());
    // Each inner blank or "-" becomes its own "_", without merging: " Direct-Normal " gives
    // "direct_normal", but two blanks in a row give "__". Inner tabs stay as they are.
    for (char c : name) normal += (c == ' ' || c == '-') ? '_' : lower(c);
    return normal;
}

}  // namespace skyflag
