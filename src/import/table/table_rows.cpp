/*
 * Turns each line of a table that is not blank into one row for the sink. convert_row splits the
 * line into cells_, checks their number, reads the time, and then fills texts_ with one text per
 * converted column, in the order of sources_. These vectors are reused from row to row, so the
 * texts handed to the sink hold only until the next row. The first row fixes the number of cells
 * for the rest, so one object serves one table.
 */
#include "import/table/table_rows.h"

#include <algorithm>

#include "core/date_time.h"
#include "import/import_error.h"
#include "import/local_time.h"
#include "import/table/table_cells.h"
#include "import/text_words.h"

namespace skyflag {

TableRows::TableRows(const TableLayout& layout, std::span<const Quantity> columns, bool shortHeader)
    : layout_(layout), shortHeader_(shortHeader), texts_(columns.size()), buffers_(columns.size()) {
    for (Quantity q : columns) {
        // Bound by reference on purpose: sources_ keeps pointers to the columns inside the layout,
        // and a copy would leave them dangling. The layout must therefore outlive this object and
        // stay unchanged.
        const auto& column = layout_.quantities[number_of(q)];
        sources_.push_back(column ? &*column : nullptr);
    }
}

void TableRows::convert(TextFile& in, RowSink& sink) {
    std::string_view line;
    while (in.next_line(line)) {
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        convert_row(in, line, sink);
    }
}

UtcMinute TableRows::row_time(const TextFile& in) const {
    if (layout_.timeCells != TimeCells::Iso) return local_time(in);
    const std::string_view timeText = trimmed(cells_[layout_.timeCell]);
    const auto t = parse_iso_time(timeText);
    if (!t) {
        refuse_input(in.name(), in.line_number(), "time " + quote(timeText) +
                                                      " is not a date and time such as 2016-06-01T00:00 or "
                                                      "2016-06-01 00:00:00 (an offset such as +01:00 or Z may follow; "
                                                      "seconds, where given, must be 00: a row is one minute)");
    }
    return *t;
}

UtcMinute TableRows::local_time(const TextFile& in) const {
    std::optional<UtcMinute> day;
    const std::string_view first = trimmed(cells_[layout_.timeCell]);
    if (layout_.timeCells == TimeCells::DateAndClock) {
        day = date_start(first);
        if (!day) refuse_input(in.name(), in.line_number(), "date " + quote(first) + " is not MM/DD/YYYY or YYYY-MM-DD");
    } else {
        const std::string_view dayText = trimmed(cells_[layout_.dayCell]);
        const auto year = whole_number(first);
        const auto dayOfYear = whole_number(dayText);
        // `day` stays empty when either text is not a whole number or the two give no day, so one
        // refusal covers all these cases.
        if (year && dayOfYear) day = day_of_year_start(*year, *dayOfYear);
        if (!day) {
            refuse_input(in.name(), in.line_number(), "year " + quote(first) + " and day of year " + quote(dayText) +
                                                          " give no day from " + std::to_string(kFirstYear) + " to " +
                                                          std::to_string(kLastYear));
        }
    }
    const std::string_view clockText = trimmed(cells_[layout_.clockCell]);
    const auto minute = clock_minute(clockText);
    if (!minute) {
        refuse_input(in.name(), in.line_number(), "clock " + quote(clockText) +
                                                      " is not HH:MM or HHMM from 00:00 to 23:59 (seconds, where given, "
                                                      "must be 00: a row is one minute)");
    }
    // The offset counts east of UTC and is subtracted. With -420, a clock of 17:30 is minute 1050,
    // and 1050 + 420 = 1470 falls at 00:30 UTC of the next day.
    return *day + *minute - layout_.utcOffset;
}

void TableRows::convert_row(TextFile& in, std::string_view line, RowSink& sink) {
    if (const auto bad = split_cells(line, layout_.separator, cells_)) {
        refuse_input(in.name(), in.line_number(), "the quoted cell " + quote(*bad) + " goes on after its closing quote");
    }
    // 0 means that no row has been seen. With a short header of 3 cells, a first row of 5 sets 5;
    // a first row of 2 sets 3 and is refused by the next check.
    if (rowCells_ == 0) rowCells_ = shortHeader_ ? std::max(cells_.size(), layout_.cells) : layout_.cells;
    // This check also protects the reads below: the layout's cell numbers lie under the header's
    // count, which is never more than rowCells_, so cells_ can be indexed without further tests.
    if (cells_.size() != rowCells_) {
        const bool unnamed = cells_.size() > rowCells_ && !shortHeader_;
        refuse_input(in.name(), in.line_number(), std::to_string(cells_.size()) + " cells; " +
                                                      (rowCells_ == layout_.cells ? "the header has " : "the first row has ") +
                                                      std::to_string(rowCells_) +
                                                      (unnamed ? " (where it names only the first cells of every row, give "
                                                                 "--short-header)"
                                                               : ""));
    }
    const UtcMinute t = row_time(in);
    for (std::size_t c = 0; c < sources_.size(); ++c) {
        const TableColumn* source = sources_[c];
        if (source == nullptr) {
            texts_[c] = {};
            continue;
        }
        const MeasuredValue v = read_measured_value(cells_[source->cell]);
        if (v.kind == MeasuredValue::Kind::NotANumber) {
            refuse_input(in.name(), in.line_number(),
                         quote(v.text) + " in column " + quote(source->header) + " is not a number");
        }
        // Pascal is the one unit converted here: 101325 Pa becomes 1013.25 hPa. Missing pressures
        // take the other branch. Each column has its own buffer, since its text may point into it
        // until the row is written.
        if (v.kind == MeasuredValue::Kind::Number && source->unit == Unit::Pascal) {
            texts_[c] = shortest_text(v.value / 100.0, buffers_[c]);
        } else {
            const std::string_view text = converted_text(v, buffers_[c]);
            // A missing value is passed on as an empty text, the same as for a quantity the table
            // lacks.
            texts_[c] = v.kind == MeasuredValue::Kind::Missing ? std::string_view() : text;
        }
    }
    sink.write_row(t, texts_, in.line_number());
}

}  // namespace skyflag
