// Tables and SRML day files over arbitrary bytes. The first byte chooses the reader (even: a table, odd: an SRML day
// file) and the offset of local standard time, -12 to 14 hours; the rest is the file. Each row either converted
// into minutes in time order or refused.
#include "import/srml/srml_file.h"
#include "import/table/table_header.h"
#include "import/table/table_rows.h"
#include "import/timeline.h"
#include "import_input.h"

using namespace skyflag;

namespace {

// Checks each minute into a timeline, as the conversion does.
struct TimedRows final : RowSink {
    Timeline timeline;
    std::string file;
    void write_row(UtcMinute t, std::span<const std::string_view>, long line) override { timeline.add(t, file, line); }
};

const std::vector<Quantity> kAll = {Quantity::GSW, Quantity::DIF, Quantity::DIR, Quantity::SWup, Quantity::LWdn,
                                    Quantity::LWup, Quantity::Ta, Quantity::RH, Quantity::Prs};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool srml = data[0] % 2 == 1;
    const int offset = (data[0] / 2 % 27 - 12) * 60;
    fuzzing::read_input(data + 1, size - 1, [&](const std::string& path) {
        LineReader in(path);
        TimedRows rows;
        rows.file = path;
        if (srml) {
            std::string_view line;
            if (!in.next_line(line)) return;
            const auto header = read_srml_header(line);
            if (header) convert_srml_rows(in, *header, header->quantities, offset, rows);
            return;
        }
        const TableLayout layout = read_table_header(in, {}, std::nullopt);
        TableRows(layout, kAll).convert(in, rows);
    });
    return 0;
}
