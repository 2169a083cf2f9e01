#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/line_set.h"
#include "core/measurement_record.h"
#include "core/settings.h"
#include "textio/fixed_layout.h"
#include "textio/record_stream.h"

namespace skyflag {

// What an output file holds, chosen by dyflg (per-file output) or aflg (skyflag.all).
enum class OutputVariant { None, Short, Long, HeaderOnly };

OutputVariant output_variant(int32_t flag);

// Whether the variant holds record lines.
inline bool has_records(OutputVariant variant) {
    return variant == OutputVariant::Short || variant == OutputVariant::Long;
}

// One field of the record line: its title (right-justified over the field in the header), its width, and the
// value with its layout: Fw.d of a real, or Iw of a whole number or of a flag qc1..qc19.
struct RecordField {
    const char* title;
    int width;
    int decimals;  // -1 for a whole number
    double MeasurementRecord::*real;
    int32_t MeasurementRecord::*whole;
    int flag;

    // The field's value in the record; a whole number or flag as a double.
    double value(const MeasurementRecord& record) const {
        if (real != nullptr) return record.*real;
        return whole != nullptr ? record.*whole : record.qc[flag];
    }
};

// The fields of a record line of the variant (Short, or Long for every field), in their order.
std::span<const RecordField> record_fields(OutputVariant variant);

// The extra columns after the record's fields, each F12.4; in the header line each is 4 blanks and its 8-character
// title, after one blank more in the long header.
inline constexpr int kExtraColumnWidth = 12;
inline constexpr int kExtraColumnDecimals = 4;
inline constexpr int kLongHeaderGap = 1;

// The values of the extra output columns, X(e(1)) to X(e(enum)), unchanged by the tests.
std::span<const double> extra_column_values(const Settings& settings, const LineSet& lineSet,
                                            std::array<double, kMaxExtraColumns>& values);

// The fixed-layout QC output files: a header line of column titles, then one line per accepted record with
// the date and time, the quantities, the flags, the solar geometry, in the long variant every limit the tests
// used, and last the extra input columns. Built once from the settings.
class QcOutputFormat {
public:
    explicit QcOutputFormat(const Settings& settings);

    void write_header(RecordSink& sink, OutputVariant variant);
    // The record line of the variant with the values of the extra columns, built in a buffer reused from record
    // to record.
    std::string_view format_record(const MeasurementRecord& record, std::span<const double> extra,
                                   OutputVariant variant);

private:
    const Settings& settings_;
    std::string shortTitles_;
    std::string longTitles_;
    // The last line made in a variant, with the value (as bits) each of its fields shows: the fields and extra
    // columns before `known` all hold the text of their value.
    struct Line {
        std::string text;
        std::array<uint64_t, 100 + kMaxExtraColumns> shown{};
        std::size_t known = 0;
    };

    std::string buffer_;
    Line short_;
    Line long_;
};

}  // namespace skyflag
