#pragma once

#include <string>
#include <vector>

#include "import/row_sink.h"
#include "import/time_text.h"

namespace skyflag::testing {

// The rows a reader hands over, as "yyyy-mm-dd hh:mm" and the texts of the columns ("" missing).
struct CapturedRows final : RowSink {
    struct Row {
        std::string time;
        std::vector<std::string> values;
        long line;
    };
    std::vector<Row> rows;

    void write_row(UtcMinute t, std::span<const std::string_view> values, long line) override {
        rows.push_back({to_text(t), {values.begin(), values.end()}, line});
    }
};

}  // namespace skyflag::testing
