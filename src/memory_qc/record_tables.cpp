/*
 * Turns the tables of the output code into plain values for callers in memory: the record's fields
 * with their kinds, the extra columns, and the summary's header and widths.
 */
#include "memory_qc/memory_qc.h"
#include "output/flag_summary.h"
#include "output/qc_output.h"

namespace skyflag {

namespace {

bool is_flag(std::string_view title) {
    for (const FlagMeaning& flag : flag_table()) {
        if (flag.title == title) return true;
    }
    return false;
}

}  // namespace

std::vector<FieldLayout> record_line_fields(bool longRecords) {
    std::vector<FieldLayout> fields;
    for (const RecordField& f : record_fields(longRecords ? OutputVariant::Long : OutputVariant::Short)) {
        // A real member decides first; the other fields are told apart by title alone, so a flag's
        // title must be spelled alike in both tables.
        const FieldKind kind = f.real != nullptr ? FieldKind::Real : is_flag(f.title) ? FieldKind::Flag : FieldKind::Whole;
        fields.push_back({f.title, f.width, f.decimals, kind});
    }
    return fields;
}

ExtraColumnLayout extra_column_layout() { return {kExtraColumnWidth, kExtraColumnDecimals, {0, kLongHeaderGap}}; }

SummaryLayout summary_layout() { return {summary_header_text(), kSummaryDateWidth, kSummaryCountWidth}; }

}  // namespace skyflag
