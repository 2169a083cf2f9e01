#include "import/table/table_rows.h"

#include "import/import_error.h"
#include "import/table/table_cells.h"
#include "import/text_words.h"

namespace skyflag {

TableRows::TableRows(const TableLayout& layout, std::span<const Quantity> columns)
    : layout_(layout), texts_(columns.size()), buffers_(columns.size()) {
    for (Quantity q : columns) {
        const auto& column = layout_.quantities[number_of(q)];
        sources_.push_back(column ? &*column : nullptr);
    }
}

void TableRows::convert(LineReader& in, RowSink& sink) {
    std::string_view line;
    while (in.next_line(line)) {
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        convert_row(in, line, sink);
    }
}

void TableRows::convert_row(LineReader& in, std::string_view line, RowSink& sink) {
    split_cells(line, layout_.separator, cells_);
    if (cells_.size() != layout_.cells) {
        refuse_input(in.name(), in.line_number(), std::to_string(cells_.size()) + " cells; the header has " +
                                                      std::to_string(layout_.cells));
    }
    const std::string_view timeText = trimmed(cells_[layout_.timeCell]);
    const auto t = parse_iso_time(timeText);
    if (!t) {
        refuse_input(in.name(), in.line_number(), "time " + quote(timeText) +
                                                      " is not a date and time such as 2016-06-01T00:00 or "
                                                      "2016-06-01 00:00:00 (an offset such as +01:00 or Z may follow)");
    }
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
        if (v.kind == MeasuredValue::Kind::Number && source->unit == Unit::Pascal) {
            texts_[c] = shortest_text(v.value / 100.0, buffers_[c]);
        } else {
            const std::string_view text = converted_text(v, buffers_[c]);
            texts_[c] = v.kind == MeasuredValue::Kind::Missing ? std::string_view() : text;
        }
    }
    sink.write_row(*t, texts_, in.line_number());
}

}  // namespace skyflag
