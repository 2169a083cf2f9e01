/*
 * Turns the lines before a table's rows into a TableLayout. header_line passes the metadata lines
 * to the site reader and stops at the first other line that is not blank; HeaderReader then splits
 * that line into cells and works from them. find_columns must run before take_time and
 * take_quantities, because both look up their columns in the cellOf_ table it fills. No line is
 * read after the header, so the refusals made there carry its line number and the caller finds the
 * reader at the first row.
 */
#include "import/table/table_header.h"

#include <algorithm>

#include "import/import_error.h"
#include "import/local_time.h"
#include "import/table/table_cells.h"
#include "import/text_words.h"

namespace skyflag {

namespace {

// Marks a kind without a column. It is the largest std::size_t and not 0, since 0 is the first
// cell; it also keeps the search through cellOf_ in find_columns from matching a real cell number.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool is_blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Reads the metadata lines into the site and returns the header line. A UTF-8 byte-order mark before the first line
// is no part of it.
std::string_view header_line(TextFile& in, Site& site) {
    std::string_view line;
    bool inBlock = false;
    while (in.next_line(line)) {
        if (in.line_number() == 1 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
        const std::string_view text = trimmed(line);
        // Tested first, so that a line inside the block is taken as metadata even if it starts
        // with "#" or looks like a header. The closing line is still searched for site keys.
        if (inBlock) {
            if (text.rfind("*/", 0) == 0) inBlock = false;
            read_site_keys(line, site);
        } else if (text.rfind("/*", 0) == 0) {
            inBlock = text.find("*/", 2) == std::string_view::npos;
            read_site_keys(line, site);
        } else if (text.rfind("#", 0) == 0) {
            read_site_keys(line, site);
        } else if (!is_blank(line)) {
            return line;
        }
    }
    // Reached only at the end of the file. An open block is reported first, because it would have
    // swallowed any header line that followed.
    if (inBlock) refuse_input(in.name(), in.line_number(), "the metadata block /* ... is not closed by */");
    refuse_input(in.name(), in.line_number(), "no header line: a table needs a line of column names before its rows");
}

std::string header_list(const std::vector<std::string_view>& cells) {
    std::string list;
    for (std::string_view cell : cells) list += (list.empty() ? "" : ", ") + quote(trimmed(cell));
    return list;
}

// The cell whose header, or header without its unit, is `name`.
std::size_t cell_named(const std::vector<std::string_view>& cells, std::string_view name) {
    const std::string wanted = normalized_name(name);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Both forms are compared, so a --column name matches whether or not it is written with
        // the unit. The first matching cell wins.
        if (normalized_name(cells[i]) == wanted || normalized_name(split_unit(cells[i]).name) == wanted) return i;
    }
    return kNone;
}

// Words for the refusal in take_quantities only; read_unit decides what is accepted, so the two
// must be kept in step.
std::string_view accepted_units(Quantity q) {
    if (is_temperature(q)) return "degrees Celsius or K";
    if (q == Quantity::RH) return "% or a fraction (1)";
    if (q == Quantity::Prs) return "hPa, kPa or Pa";
    return "W/m2";
}

// Reads one header: read() fills the members step by step and is called once per object. It keeps
// references to the reader and the choices, and cells_ holds views of the header line, so whatever
// goes into the layout is copied into strings or kept as cell numbers.
class HeaderReader {
public:
    HeaderReader(TextFile& in, const ColumnChoices& choices, std::optional<int> utcOffset)
        : in_(in), choices_(choices), utcOffset_(utcOffset) {}
    TableLayout read();

private:
    [[noreturn]] void refuse(const std::string& what) const { refuse_input(in_.name(), in_.line_number(), what); }
    std::size_t cell_of(ColumnKind kind) const { return cellOf_[static_cast<int>(kind)]; }
    void find_columns();
    void take_time();
    void take_local_time(TimeCells cells, std::size_t first, std::size_t day);
    void take_quantities();

    TextFile& in_;
    const ColumnChoices& choices_;
    std::optional<int> utcOffset_;
    std::vector<std::string_view> cells_;
    std::array<std::size_t, kColumnKindCount> cellOf_{};  // by ColumnKind
    // By ColumnKind: true for a kind that --column mentions, even with an empty name. Such a kind
    // is never filled from the names table.
    std::array<bool, kColumnKindCount> chosen_{};
    TableLayout layout_;
};

// Columns named by --column first, then every other column whose name is in the names table (a column named by
// --column feeds its kind only).
void HeaderReader::find_columns() {
    cellOf_.fill(kNone);
    for (const auto& [kind, name] : choices_) {
        const int k = static_cast<int>(kind);
        chosen_[k] = true;
        // An empty name leaves the kind at kNone, and since it is already marked as chosen, the
        // loop below does not fill it either: the table then counts as lacking that column.
        if (name.empty()) continue;
        cellOf_[k] = cell_named(cells_, name);
        if (cellOf_[k] == kNone) {
            refuse("no column " + quote(name) + " (--column " + std::string(names_of(kind).key) + "=" + name +
                   "); the header has " + header_list(cells_));
        }
    }
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const auto kind = kind_by_name(split_unit(cells_[i]).name);
        // A cell already given to a kind is passed over. If --column puts cell 4 under one kind,
        // cell 4 does not feed a second kind as well, even when its own name stands for that one.
        if (!kind || std::find(cellOf_.begin(), cellOf_.end(), i) != cellOf_.end()) continue;
        const int k = static_cast<int>(*kind);
        if (chosen_[k]) continue;
        if (cellOf_[k] != kNone) {
            if (!names_of(*kind).quantity) continue;  // the first column of a part of the time counts
            refuse("two columns for " + std::string(names_of(*kind).key) + ": " + quote(trimmed(cells_[cellOf_[k]])) +
                   " and " + quote(trimmed(cells_[i])) + "; choose one with --column " +
                   std::string(names_of(*kind).key) + "=NAME");
        }
        cellOf_[k] = i;
    }
}

// A date or year and day of year come with a clock column (else the time column holds the clock); without them,
// the time column holds ISO 8601 times.
void HeaderReader::take_time() {
    // A date wins over year and day of year, and both win over an ISO time. A time column beside a
    // date is therefore not read as ISO 8601; it can only serve as the clock.
    const bool date = cell_of(ColumnKind::Date) != kNone;
    const bool yearAndDay = cell_of(ColumnKind::Year) != kNone && cell_of(ColumnKind::DayOfYear) != kNone;
    if (date) return take_local_time(TimeCells::DateAndClock, cell_of(ColumnKind::Date), kNone);
    if (yearAndDay) return take_local_time(TimeCells::YearDayAndClock, cell_of(ColumnKind::Year), cell_of(ColumnKind::DayOfYear));
    if (cell_of(ColumnKind::Time) == kNone) {
        refuse("no time column: an ISO 8601 time, a date and a clock, or year, day of year and a clock; name them with "
               "--column time=NAME, or date=, year=, day-of-year= and clock= (the header has " + header_list(cells_) + ")");
    }
    if (utcOffset_) {
        throw ImportError(ImportStatus::Usage, "--utc-offset applies to tables in local standard time (a date or year and "
                                               "day of year, and a clock column); " + in_.name() +
                                               " gives ISO 8601 times, which carry their own offset");
    }
    layout_.timeCells = TimeCells::Iso;
    layout_.timeCell = cell_of(ColumnKind::Time);
    layout_.timeSource = "column " + quote(trimmed(cells_[layout_.timeCell])) + " (ISO 8601)";
}

// `first` is the cell of the date or the year. `day` is kNone for a date, and goes into dayCell as
// such, so dayCell may be used as an index only with YearDayAndClock.
void HeaderReader::take_local_time(TimeCells cells, std::size_t first, std::size_t day) {
    const std::size_t clock = cell_of(ColumnKind::Clock) != kNone ? cell_of(ColumnKind::Clock) : cell_of(ColumnKind::Time);
    if (clock == kNone) {
        refuse("a date column without a clock column; name it with --column clock=NAME (the header has " +
               header_list(cells_) + ")");
    }
    const std::string_view clockName = trimmed(split_unit(cells_[clock]).name);
    const auto zone = zone_offset_of(clockName);
    if (!utcOffset_ && !zone) {
        refuse("the clock column " + quote(trimmed(cells_[clock])) + " names no time zone (such as MST or CST): give the "
               "offset of the table's local standard time with --utc-offset HOURS (east of UTC, e.g. -7)");
    }
    layout_.timeCells = cells;
    layout_.timeCell = first;
    layout_.dayCell = day;
    layout_.clockCell = clock;
    // A given offset wins over the zone in the clock's name; the check above ensures that one of
    // them exists. Minutes east of UTC: 7 hours west is -420.
    layout_.utcOffset = utcOffset_ ? *utcOffset_ : *zone;
    std::string columns = quote(trimmed(cells_[first]));
    if (day != kNone) columns += ", " + quote(trimmed(cells_[day]));
    layout_.timeSource = "columns " + columns + " and " + quote(trimmed(cells_[clock])) + ", local standard time " +
                         utc_offset_text(layout_.utcOffset) + (utcOffset_ ? " (--utc-offset)" : "");
}

void HeaderReader::take_quantities() {
    const std::size_t normal = cellOf_[static_cast<int>(ColumnKind::Direct)];
    const std::size_t horizontal = cellOf_[static_cast<int>(ColumnKind::DirectHorizontal)];
    const bool horizontalChosen = chosen_[static_cast<int>(ColumnKind::DirectHorizontal)] && horizontal != kNone;
    // Only one of the two direct kinds passes the loop below. With both columns found by name, the
    // normal one is used and this is false; if --column named the horizontal one, this is true and
    // the normal one is skipped. A horizontal column alone is used as it is.
    layout_.directHorizontal = horizontal != kNone && (normal == kNone || horizontalChosen);
    for (const ColumnNames& row : names_table()) {
        if (!row.quantity) continue;
        if (row.kind == (layout_.directHorizontal ? ColumnKind::Direct : ColumnKind::DirectHorizontal)) continue;
        const std::size_t cell = cellOf_[static_cast<int>(row.kind)];
        if (cell == kNone) continue;
        const std::string_view header = trimmed(cells_[cell]);
        const std::string_view unitText = split_unit(header).unit;
        const auto unit = read_unit(*row.quantity, unitText);
        if (!unit) {
            refuse("the unit " + quote(unitText) + " of column " + quote(header) + " is not one of " +
                   std::string(description(*row.quantity)) + " (" + std::string(accepted_units(*row.quantity)) + ")");
        }
        layout_.quantities[number_of(*row.quantity)] = TableColumn{cell, std::string(header), *unit};
    }
}

TableLayout HeaderReader::read() {
    const std::string_view line = header_line(in_, layout_.site);
    // Two failures are told apart: no value means that the separator is unclear, '\0' that the
    // line holds none.
    const auto separator = separator_of(line);
    if (!separator) {
        refuse("the header line holds both ',' and ';' outside quotes, so which separates the columns is unclear; quote "
               "the names that hold the other (\"...\")");
    }
    layout_.separator = *separator;
    if (layout_.separator == '\0') {
        refuse("no column separator (tab, comma or semicolon) in the header line " + quote(line));
    }
    if (const auto bad = split_cells(line, layout_.separator, cells_)) {
        refuse("the quoted name " + quote(*bad) + " goes on after its closing quote");
    }
    layout_.cells = cells_.size();
    find_columns();
    take_time();
    take_quantities();
    return layout_;
}

}  // namespace

TableLayout read_table_header(TextFile& in, const ColumnChoices& choices, std::optional<int> utcOffset) {
    return HeaderReader(in, choices, utcOffset).read();
}

}  // namespace skyflag
