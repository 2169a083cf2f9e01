#include "pipeline/data_file.h"

#include <filesystem>
#include <memory>

#include "engine/record_qc.h"
#include "output/flag_summary.h"
#include "pipeline/date_time_diagnostics.h"
#include "pipeline/line_set_reader.h"
#include "pipeline/output_names.h"
#include "pipeline/read_ahead.h"
#include "pipeline/scratch_date_file.h"
#include "textio/fatal_error.h"
#include "textio/free_form_read.h"
#include "textio/free_form_write.h"
#include "textio/input_file.h"

namespace skyflag {

namespace {

// What becomes of a line set once its date and time are decoded.
enum class Verdict { Accepted, Dropped, FileEnds, RunEnds };

Verdict verdict_of(OperatorChoice choice) {
    switch (choice) {
        case OperatorChoice::NextRecord: return Verdict::Dropped;
        case OperatorChoice::SkipFile: return Verdict::FileEnds;
        case OperatorChoice::EndRun: break;
    }
    return Verdict::RunEnds;
}

class DataFileRun {
public:
    DataFileRun(const std::string& entry, const Settings& settings, Console& console, RunOutputs& outputs,
                RecordCycleState& state, ListControl& control)
        : entry_(entry), s_(settings), console_(console), out_(outputs), st_(state), control_(control),
          perFileVariant_(output_variant(settings.dyflg)) {}

    ~DataFileRun() { st_.readAhead.close(); }
    DataFileRun(const DataFileRun&) = delete;
    DataFileRun& operator=(const DataFileRun&) = delete;

    FileOutcome run();

private:
    bool written_while_read() const;
    void open_data_file();
    void skip_header_lines();
    void prepare_per_file_output();
    void open_per_file_output(const std::string& nameField, bool announce);
    FileOutcome record_cycle();
    Verdict take_record();
    RecordVerdict tested_record();
    void write_record();
    void finish();
    void end_early();

    const std::string& entry_;
    const Settings& s_;
    Console& console_;
    RunOutputs& out_;
    RecordCycleState& st_;
    ListControl& control_;
    OutputVariant perFileVariant_;
    std::unique_ptr<InputFile> data_;
    std::unique_ptr<OutputFile> perFile_;
    std::string extension_;
    bool outputPending_ = false;
    std::string rowBuffer_;
};

void DataFileRun::open_data_file() {
    const std::string joined = s_.path + entry_;
    const std::string name = file_system_name(joined);
    data_ = InputFile::open(name);
    if (!data_) throw FatalError(FatalCode::OpenFailed, name);
    control_.currentFile = name;
    control_.currentRecords = 0;
    write_free(console_, {"   Opened Infile: ", joined});
}

void DataFileRun::skip_header_lines() {
    for (int32_t i = 0; i < s_.nh; ++i) {
        if (!read_free(*data_, {}, {}).ok()) throw FatalError(FatalCode::UnexpectedEnd, data_->name());
    }
}

// An output named like its own data file (an entry "x.qqqq" gives the output "x.qqqq") would empty the data
// file while it is read: that ends the run instead.
void DataFileRun::open_per_file_output(const std::string& nameField, bool announce) {
    const std::string name = file_system_name(nameField);
    std::error_code unrelated;
    if (std::filesystem::equivalent(name, data_->name(), unrelated)) throw FatalError(FatalCode::OutputIsInput, name);
    perFile_ = std::make_unique<OutputFile>(name);
    if (announce) write_free(console_, {" Opened outfile: ", nameField});
    out_.format.write_header(*perFile_, perFileVariant_);
}

// A data file that the run writes while it reads it (skyflag.all, or the scratch file of dated names) is read as
// it is written, line set by line set, never ahead.
bool DataFileRun::written_while_read() const {
    std::error_code unrelated;
    const OutputFile* combined = out_.lines.combined();
    return (combined != nullptr && std::filesystem::equivalent(data_->name(), combined->name(), unrelated)) ||
           (s_.dnflg > 0 && std::filesystem::equivalent(data_->name(), kScratchDateFile, unrelated));
}

// Without dnflg the output is named from the entry and created now; with it, it waits for the first accepted
// record and is named after that record's date.
void DataFileRun::prepare_per_file_output() {
    if (perFileVariant_ == OutputVariant::None) return;
    extension_ = output_extension(entry_);
    outputPending_ = s_.dnflg > 0;
    if (!outputPending_) open_per_file_output(name_from_entry(entry_, extension_), false);
}

// The record of the line set: a record not later than the last accepted one is dropped, a date or time out of
// range is put to the operator, an invalid layout ends the run.
Verdict DataFileRun::take_record() {
    const MeasurementRecord& r = st_.record;
    switch (tested_record()) {
        case RecordVerdict::Tested: return Verdict::Accepted;
        case RecordVerdict::NotInOrder: return Verdict::Dropped;
        case RecordVerdict::DateOutOfRange: return verdict_of(ask_about_bad_date(console_, s_, st_.lineSet, r));
        case RecordVerdict::TimeOutOfRange: return verdict_of(ask_about_bad_time(console_, s_, st_.lineSet, r));
        case RecordVerdict::InvalidDateLayout: report_invalid_date_layout(console_, s_, r); break;
        case RecordVerdict::InvalidTimeLayout: report_invalid_time_layout(console_, s_, st_.lineSet, r); break;
    }
    return Verdict::RunEnds;
}

// The record tested when its line was read ahead, put in order now (its counts and lines are taken once it is
// written); otherwise the record tested now, in order, its counts added.
RecordVerdict DataFileRun::tested_record() {
    if (!st_.readAhead.take_date_and_time(st_.record)) {
        return qc_record(s_, st_.lineSet, st_.record, st_.counters, &st_.clock);
    }
    return accept_in_order(st_.record, st_.clock) ? RecordVerdict::Tested : RecordVerdict::NotInOrder;
}

// An accepted record: its dated output opened if still pending, its lines (and the counts of its tests, when it
// was tested ahead).
void DataFileRun::write_record() {
    if (outputPending_) {
        outputPending_ = false;
        open_per_file_output(name_from_date(date_text_through_scratch_file(st_.record.Date), extension_), true);
    }
    std::string_view perFileLine, combinedLine;
    if (st_.readAhead.take_processed(st_.counters, perFileLine, combinedLine)) {
        out_.lines.write(perFile_.get(), perFileLine, combinedLine);
    } else {
        out_.lines.write(perFile_.get(), st_.record, st_.lineSet, out_.format);
    }
    ++control_.currentRecords;
}

FileOutcome DataFileRun::record_cycle() {
    for (;;) {
        if (control_.stop.made()) return FileOutcome::Stopped;
        if (st_.readAhead.next() == LineSetOutcome::EndOfFile) return FileOutcome::Finished;
        st_.counters.bump(totn);
        switch (take_record()) {
            case Verdict::Accepted: write_record(); break;
            case Verdict::Dropped: break;
            case Verdict::FileEnds: return FileOutcome::Finished;
            case Verdict::RunEnds: return FileOutcome::RunEnded;
        }
    }
}

void DataFileRun::finish() {
    st_.readAhead.close();
    data_.reset();
    if (perFile_) perFile_->close();
    write_summary_row(out_.summary, st_.record.Date, st_.counters, rowBuffer_);
    ++control_.finishedFiles;
    control_.currentFile.clear();
}

// The run ends inside the file: the per-file output is closed so that a failed last write is reported.
void DataFileRun::end_early() {
    if (perFile_) perFile_->close();
}

FileOutcome DataFileRun::run() {
    open_data_file();
    skip_header_lines();
    st_.readAhead.open(*data_, st_.lineSet, !written_while_read());
    prepare_per_file_output();
    st_.counters.reset();
    const FileOutcome outcome = record_cycle();
    if (outcome != FileOutcome::Finished) {
        end_early();
        return outcome;
    }
    finish();
    return outcome;
}

}  // namespace

FileOutcome process_data_file(const std::string& entry, const Settings& settings, Console& console,
                              RunOutputs& outputs, RecordCycleState& state, ListControl& control) {
    return DataFileRun(entry, settings, console, outputs, state, control).run();
}

}  // namespace skyflag
