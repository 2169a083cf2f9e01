// SURFRAD, baseline-station and SOLRAD daily files over arbitrary bytes: the station lines, the layout of the first
// record, every record's time and the unit of the pyrgeometer temperatures either checked or refused. skyflag reads
// an accepted file where it is: every record must read in skyflag as it did in the check, each value the same
// number, or a missing one; or, where the check found a value skyflag would not read so, the file is converted, and
// every value converted must read back in skyflag as the same number.
#include <array>

#include "import/measured_value.h"
#include "import/surfrad/surfrad_file.h"
#include "import/text_words.h"
#include "import_input.h"

using namespace skyflag;

namespace {

constexpr double kMissingAtOrBelow = -999.0;

// Each record as skyflag reads it: its whole numbers, then its reals, from one line.
void expect_records_read_back(const std::string& path, const DailyLayout& layout) {
    TextFile in(path);
    std::string_view line;
    for (int header = 0; header < DailyLayout::kHeaderLines; ++header) in.next_line(line);
    std::array<int32_t, DailyLayout::kWholeNumbers> wholes{};
    std::vector<double> reals(layout.values - DailyLayout::kWholeNumbers);
    std::vector<std::string_view> words(layout.values);
    while (in.next_line(line)) {
        split_words(line, words);
        if (!read_free(line, wholes, reals).ok()) fuzzing::broken("skyflag cannot read the record '" + std::string(line) + "'");
        for (std::size_t i = 0; i < wholes.size(); ++i) {
            if (whole_number(words[i]) != wholes[i]) fuzzing::broken("skyflag reads '" + std::string(words[i]) + "' otherwise");
        }
        for (std::size_t i = 0; i < reals.size(); ++i) {
            const std::string_view word = words[DailyLayout::kWholeNumbers + i];
            const MeasuredValue v = read_measured_value(word);
            const bool same = v.kind == MeasuredValue::Kind::Number ? reals[i] == v.value : reals[i] <= kMissingAtOrBelow;
            if (!same) fuzzing::broken("skyflag reads '" + std::string(word) + "' otherwise");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::read_input(data, size, [](const std::string& path) {
        TextFile in(path);
        Timeline timeline;
        const DailyFile file = check_surfrad_file(in, timeline);
        if (file.layout == nullptr) std::abort();  // a file without a record is refused
        file.pyrgeometerUnit.reason();
        if (in.compressed()) return;  // refused by the import
        if (file.unreadLine == 0) return expect_records_read_back(path, *file.layout);
        // A file skyflag would not read as the check did is converted: its values must then read back.
        std::vector<Quantity> columns;
        for (int a = 1; a <= kQuantityCount; ++a) {
            if (file.layout->realColumn[a] != 0) columns.push_back(quantity_number(a));
        }
        TextFile again(path);
        fuzzing::CheckedRows rows;
        convert_surfrad_file(again, columns, rows);
    });
    return 0;
}
