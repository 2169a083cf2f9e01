/*
 * Formats a tested record into lines for the per-file output and the combined file, and writes
 * them. Formatting and writing are separate steps: append changes only the format and text passed
 * in, while write uses the files and the shared failure mark.
 */
#include "output/record_line_writer.h"

#include <array>

#include "textio/fatal_error.h"

namespace skyflag {

namespace {
constexpr std::string_view kRecordEnd = "\r\n";
}

RecordLineWriter::RecordLineWriter(const Settings& settings, OutputFile* combined)
    : settings_(settings), perFileVariant_(output_variant(settings.dyflg)),
      combined_(has_records(output_variant(settings.aflg)) ? combined : nullptr),
      combinedVariant_(output_variant(settings.aflg)) {}

// Adds to the text already in lines without clearing it; the caller does that between records.
void RecordLineWriter::append(const MeasurementRecord& record, const LineSet& lineSet, QcOutputFormat& format,
                              Lines& lines) const {
    std::array<double, kMaxExtraColumns> values;
    const std::span<const double> extra = extra_column_values(settings_, lineSet, values);
    std::string_view line;
    if (has_records(perFileVariant_)) {
        line = format.format_record(record, extra, perFileVariant_);
        lines.perFile.append(line).append(kRecordEnd);
    }
    if (combined_ != nullptr) {
        // With equal variants the line just made is used again. When the per-file output takes no
        // records the variants must differ, since combined_ is set only for a variant with
        // records, so line is never empty here.
        if (perFileVariant_ != combinedVariant_) line = format.format_record(record, extra, combinedVariant_);
        lines.combined.append(line).append(kRecordEnd);
    }
}

void RecordLineWriter::write(OutputFile* perFile, std::string_view perFileLine, std::string_view combinedLine) {
    // After a failed write the run ends: writing on would leave a gap in the file that did not take its line.
    if (writeFailed_) return;
    try {
        if (perFile != nullptr && has_records(perFileVariant_)) perFile->write_records(perFileLine);
        if (combined_ != nullptr) combined_->write_records(combinedLine);
    } catch (const FatalError&) {
        // Set before the error goes on, so that later calls write nothing to either file.
        writeFailed_ = true;
        throw;
    }
}

void RecordLineWriter::write(OutputFile* perFile, const MeasurementRecord& record, const LineSet& lineSet,
                             QcOutputFormat& format) {
    // Without clearing, the previous record's lines would be written again.
    scratch_.perFile.clear();
    scratch_.combined.clear();
    append(record, lineSet, format, scratch_);
    write(perFile, scratch_.perFile, scratch_.combined);
}

}  // namespace skyflag
