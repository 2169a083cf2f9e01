// Tables and SRML day files over arbitrary bytes. The first byte chooses the reader (even: a table, odd: an SRML day
// file) and the offset of local standard time, -12 to 14 hours; the rest is the file. Each row either converted
// into minutes in time order or refused. Of an accepted file, every value must read back in skyflag as the same
// number, and a gzip-compressed copy of its text cut short must be refused.
#include "import/srml/srml_file.h"
#include "import/table/table_header.h"
#include "import/table/table_rows.h"
#include "import/timeline.h"
#include "import_input.h"

using namespace skyflag;

namespace {

// Checks each minute into a timeline, as the conversion does, and each value as skyflag reads it.
struct TimedRows final : RowSink {
    Timeline timeline;
    fuzzing::CheckedRows values;
    std::string file;
    void write_row(UtcMinute t, std::span<const std::string_view> texts, long line) override {
        timeline.add(t, file, line);
        values.write_row(t, texts, line);
    }
};

const std::vector<Quantity> kAll = {Quantity::GSW, Quantity::DIF, Quantity::DIR, Quantity::SWup, Quantity::LWdn,
                                    Quantity::LWup, Quantity::Ta, Quantity::RH, Quantity::Prs};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool srml = data[0] % 2 == 1;
    const int offset = (data[0] / 2 % 27 - 12) * 60;
    const auto convert = [&](const std::string& path) {
        TextFile in(path);
        TimedRows rows;
        rows.file = path;
        if (srml) {
            std::string_view line;
            const auto header = in.next_line(line) ? read_srml_header(line) : std::nullopt;
            if (!header) refuse_input(path, 1, "not an SRML day file");
            convert_srml_rows(in, *header, header->quantities, offset, rows);
            return;
        }
        const TableLayout layout = read_table_header(in, {}, std::nullopt);
        TableRows(layout, kAll).convert(in, rows);
    };
    if (!fuzzing::read_input(data + 1, size - 1, convert)) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t seed = data[size / 2] * 257u + data[size - 1];
    fuzzing::expect_cut_compressed_copy_refused(fuzzing::text_of(fuzzing::memory_file("input", bytes)), seed, convert);
    return 0;
}
