#include "output/record_line_writer.h"

#include <pthread.h>

#include <csignal>

#include "textio/fatal_error.h"

namespace skyflag {

namespace {
constexpr std::size_t kBatchSize = 256;
constexpr std::string_view kRecordEnd = "\r\n";

// Starts a thread that takes no asynchronous signal: a signal that stops the run is the main thread's to handle,
// at a record boundary, while the worker only formats.
template <typename Function>
std::thread start_without_signals(Function function) {
    struct BlockedSignals {
        sigset_t previous;
        BlockedSignals() {
            sigset_t all;
            sigfillset(&all);
            pthread_sigmask(SIG_BLOCK, &all, &previous);
        }
        ~BlockedSignals() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
    } blocked;
    return std::thread(std::move(function));  // the new thread inherits the blocked signals
}
}  // namespace

RecordLineWriter::RecordLineWriter(const Settings& settings, OutputFile* combined, OutputVariant combinedVariant)
    : settings_(settings), combined_(combined), combinedVariant_(combinedVariant) {
    for (Batch& batch : batches_) batch.records.resize(kBatchSize);
    worker_ = start_without_signals([this] { format_batches(); });
}

RecordLineWriter::~RecordLineWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void RecordLineWriter::add(const MeasurementRecord& record, const LineSet& lineSet, OutputFile* perFile,
                           OutputVariant perFileVariant) {
    const bool toPerFile = has_records(perFileVariant);
    if (!toPerFile && !has_records(combinedVariant_)) return;
    Batch& batch = batches_[current_];
    if (batch.count > 0 && batch.perFile != (toPerFile ? perFile : nullptr)) submit_current();
    Batch& filling = batches_[current_];
    filling.perFile = toPerFile ? perFile : nullptr;
    filling.perFileVariant = toPerFile ? perFileVariant : OutputVariant::None;
    Snapshot& snapshot = filling.records[filling.count++];
    snapshot.record = record;
    snapshot.extraCount = extra_column_values(settings_, lineSet, snapshot.extra).size();
    if (filling.count == kBatchSize) submit_current();
}

// Hands the batch being filled to the worker and makes the next one current, writing the oldest batch first
// when every batch is in flight.
void RecordLineWriter::submit_current() {
    if (batches_[current_].count == 0) return;
    {
        std::lock_guard lock(mutex_);
        batches_[current_].state = State::Queued;
        ++inFlight_;
    }
    changed_.notify_all();
    current_ = (current_ + 1) % batches_.size();
    if (inFlight_ == batches_.size()) write_oldest();
}

void RecordLineWriter::write_oldest() {
    Batch& batch = batches_[oldest_];
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return batch.state == State::Formatted; });
    }
    try {
        if (batch.perFile != nullptr) batch.perFile->write_records(batch.perFileText);
        if (combined_ != nullptr && has_records(combinedVariant_)) combined_->write_records(batch.combinedText);
    } catch (const FatalError&) {
        writeFailed_ = true;
        throw;
    }
    batch.count = 0;
    {
        std::lock_guard lock(mutex_);
        batch.state = State::Filling;
        --inFlight_;
    }
    oldest_ = (oldest_ + 1) % batches_.size();
}

void RecordLineWriter::drain() {
    // After a failed write the run ends: writing the batch again would repeat its lines in the file that took
    // them, and going on with later batches would leave a gap in the file that did not.
    if (writeFailed_) return;
    submit_current();
    while (inFlight_ > 0) write_oldest();
}

void RecordLineWriter::format(Batch& batch, QcOutputFormat& format) const {
    batch.perFileText.clear();
    batch.combinedText.clear();
    for (std::size_t i = 0; i < batch.count; ++i) {
        const Snapshot& s = batch.records[i];
        const std::span<const double> extra(s.extra.data(), s.extraCount);
        std::string_view line;
        if (batch.perFile != nullptr) {
            line = format.format_record(s.record, extra, batch.perFileVariant);
            batch.perFileText.append(line).append(kRecordEnd);
        }
        if (has_records(combinedVariant_)) {
            if (batch.perFile == nullptr || batch.perFileVariant != combinedVariant_) {
                line = format.format_record(s.record, extra, combinedVariant_);
            }
            batch.combinedText.append(line).append(kRecordEnd);
        }
    }
}

// The worker: formats the batches in the order they were handed over.
void RecordLineWriter::format_batches() {
    QcOutputFormat format(settings_);
    std::size_t next = 0;
    for (;;) {
        Batch& batch = batches_[next];
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || batch.state == State::Queued; });
            if (stopping_) return;
        }
        this->format(batch, format);
        {
            std::lock_guard lock(mutex_);
            batch.state = State::Formatted;
        }
        changed_.notify_all();
        next = (next + 1) % batches_.size();
    }
}

}  // namespace skyflag
