#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skyflag {

// The measured quantities of a record, numbered like the configuration's column settings a1..a13.
enum class Quantity : int { GSW = 1, DIF, DIR, SWup, LWdn, LWup, Ta, RH, Prs, LWdTc, LWdTd, LWuTc, LWuTd };
inline constexpr int kQuantityCount = 13;

// The quantity with column-setting number a (1..13).
inline Quantity quantity_number(int a) { return static_cast<Quantity>(a); }
inline int number_of(Quantity q) { return static_cast<int>(q); }

// The record field's name ("GSW") and what it is ("global shortwave, downward").
std::string_view field_name(Quantity q);
std::string_view description(Quantity q);
bool is_temperature(Quantity q);
bool is_pyrgeometer_temperature(Quantity q);

// A kind of column a table can hold: a quantity or a part of the time. The direct beam comes at normal incidence
// or on the horizontal. The time is one ISO 8601 cell (Time), or local standard time in a date and a clock cell,
// or in year, day of year and clock cells.
enum class ColumnKind : int {
    Time, Global, Diffuse, Direct, DirectHorizontal, UpShortwave, DownLongwave, UpLongwave, AirTemperature,
    Humidity, Pressure, DownCase, DownDome, UpCase, UpDome, Date, Year, DayOfYear, Clock
};
inline constexpr int kColumnKindCount = 19;

// One row of the names table: the key of --column, the usual names of such a column (lower case, words joined
// by "_") and the quantity it feeds (none for the time).
struct ColumnNames {
    ColumnKind kind;
    std::string_view key;
    std::optional<Quantity> quantity;
    std::span<const std::string_view> names;
};

// The columns --column names: a kind and a header, an empty header leaving the kind out.
using ColumnChoices = std::vector<std::pair<ColumnKind, std::string>>;

std::span<const ColumnNames> names_table();
const ColumnNames& names_of(ColumnKind kind);
std::optional<ColumnKind> kind_by_key(std::string_view key);
// The kind a header name stands for: compared without case, blanks and "-" read as "_".
std::optional<ColumnKind> kind_by_name(std::string_view name);
// A header name as the names table spells its names: lower case, blanks and "-" as "_", trimmed.
std::string normalized_name(std::string_view name);

}  // namespace skyflag
