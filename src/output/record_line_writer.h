#pragma once

#include <array>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/line_set.h"
#include "output/qc_output.h"
#include "core/measurement_record.h"
#include "core/settings.h"
#include "textio/output_file.h"

namespace skyflag {

// Writes the record lines of the QC outputs. Formatting a line of a hundred fields costs about as much as all
// the tests of the record, so it is done on a second core: the tested records are handed over in batches, a
// worker thread formats them in order, and the lines are written here, in the same order, to the same files a
// line-by-line writer would use. drain() brings every record handed over into its files.
class RecordLineWriter {
public:
    RecordLineWriter(const Settings& settings, OutputFile* combined, OutputVariant combinedVariant);
    ~RecordLineWriter();  // stops the worker; records not drained are not written
    RecordLineWriter(const RecordLineWriter&) = delete;
    RecordLineWriter& operator=(const RecordLineWriter&) = delete;

    // Queues the record's line for the per-file output (when its variant holds records) and for skyflag.all.
    void add(const MeasurementRecord& record, const LineSet& lineSet, OutputFile* perFile,
             OutputVariant perFileVariant);
    // Formats and writes every queued record; throws FatalError when a file cannot be written, and writes
    // nothing more after that.
    void drain();

private:
    struct Snapshot {
        MeasurementRecord record;
        std::array<double, kMaxExtraColumns> extra;
        std::size_t extraCount;
    };
    enum class State { Filling, Queued, Formatted };
    struct Batch {
        std::vector<Snapshot> records;
        std::size_t count = 0;
        OutputFile* perFile = nullptr;
        OutputVariant perFileVariant = OutputVariant::None;
        std::string perFileText;  // the formatted lines, each ended by CR LF
        std::string combinedText;
        State state = State::Filling;
    };

    void submit_current();
    void write_oldest();
    void format_batches();  // the worker thread
    void format(Batch& batch, QcOutputFormat& format) const;

    const Settings& settings_;
    OutputFile* combined_;
    OutputVariant combinedVariant_;
    std::array<Batch, 4> batches_;
    std::size_t current_ = 0;  // the batch being filled
    std::size_t oldest_ = 0;   // the oldest batch handed over and not yet written
    std::size_t inFlight_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    bool writeFailed_ = false;  // a batch could not be written
    std::thread worker_;
};

}  // namespace skyflag
