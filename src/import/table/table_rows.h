#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "import/text_file.h"
#include "import/measured_value.h"
#include "import/row_sink.h"
#include "import/table/table_header.h"

namespace skyflag {

// Converts the rows of a table, line by line, into minutes of the converted layout `columns`: the time read from
// its ISO 8601 cell, or from its local standard time cells and moved to UTC, each quantity's cell as a number or a
// missing value (a quantity the table lacks is missing); a pressure in Pa becomes hPa. Blank lines are skipped.
// Refuses (ImportError, BadInput) a row whose number of cells differs from the header's, a time that does not parse
// and a value that is not a number. A `shortHeader` names only the first cells of every row (as MIDC's raw files'
// headers may): the first row then sets the number of cells of every row, and the unnamed cells are not read.
class TableRows {
public:
    TableRows(const TableLayout& layout, std::span<const Quantity> columns, bool shortHeader = false);
    void convert(TextFile& in, RowSink& sink);

private:
    void convert_row(TextFile& in, std::string_view line, RowSink& sink);
    UtcMinute row_time(const TextFile& in) const;
    UtcMinute local_time(const TextFile& in) const;

    const TableLayout& layout_;
    bool shortHeader_;
    std::vector<const TableColumn*> sources_;  // per converted column; null where the table lacks the quantity
    std::vector<std::string_view> cells_;
    std::size_t rowCells_ = 0;  // the cells of every row: the header's, or more where the first row has more
    std::vector<std::string_view> texts_;
    std::vector<ValueBuffer> buffers_;
};

}  // namespace skyflag
