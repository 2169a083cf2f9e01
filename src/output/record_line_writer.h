#pragma once

#include <string>
#include <string_view>

#include "core/line_set.h"
#include "core/measurement_record.h"
#include "core/settings.h"
#include "output/qc_output.h"
#include "textio/output_file.h"

namespace skyflag {

// The record lines of the QC outputs: the per-file output's (when its variant holds records) and skyflag.all's
// (when aflg asks for records). A record's lines are formatted on any thread, each with its own format and text,
// and written here, record by record, in the order of the records.
class RecordLineWriter {
public:
    // Formatted lines, each ended by CR LF.
    struct Lines {
        std::string perFile;
        std::string combined;
    };

    RecordLineWriter(const Settings& settings, OutputFile* combined);

    // Appends the tested record's lines, with the extra columns of the line set it was read from.
    void append(const MeasurementRecord& record, const LineSet& lineSet, QcOutputFormat& format, Lines& lines) const;
    // Writes a record's lines to the per-file output (when its variant holds records) and to skyflag.all; throws
    // FatalError when a file cannot be written, and writes nothing more after that.
    void write(OutputFile* perFile, std::string_view perFileLine, std::string_view combinedLine);
    // Formats and writes a tested record's lines.
    void write(OutputFile* perFile, const MeasurementRecord& record, const LineSet& lineSet, QcOutputFormat& format);
    // skyflag.all when it takes record lines; null otherwise.
    const OutputFile* combined() const { return combined_; }

private:
    const Settings& settings_;
    OutputVariant perFileVariant_;
    OutputFile* combined_;  // null when skyflag.all takes no records
    OutputVariant combinedVariant_;
    Lines scratch_;
    bool writeFailed_ = false;
};

}  // namespace skyflag
