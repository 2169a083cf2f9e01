#include "pipeline/read_ahead.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "engine/record_qc.h"
#include "textio/fatal_error.h"
#include "textio/free_form_read.h"

namespace skyflag {

namespace {

// Whether a free-form read of the line alone assigns every item it reads from the line's own values: no slash,
// no repeat count (and so no null value r*), and no null value between two commas with only blanks between
// them. Such a line gives the same numbers wherever it stands, when it holds enough of them.
bool values_only(std::string_view line) {
    const auto has = [&](char c) { return std::memchr(line.data(), c, line.size()) != nullptr; };
    if (has('/') || has('*')) return false;
    const void* comma = std::memchr(line.data(), ',', line.size());
    if (comma == nullptr) return true;
    bool afterComma = false;
    for (const char c : line.substr(static_cast<const char*>(comma) - line.data())) {
        if (c == ',') {
            if (afterComma) return false;
            afterComma = true;
        } else if (c != ' ' && c != '\t' && c != '\r') {
            afterComma = false;
        }
    }
    return true;
}

std::size_t clamped(int32_t count) { return static_cast<std::size_t>(std::clamp(count, 0, kMaxColumns)); }

}  // namespace

ReadAhead::Block::Block(const Settings& settings, const RecordLineWriter& writer, std::vector<Scratch>& scratch)
    : settings(settings), writer(writer), scratch(scratch), integerCount(clamped(settings.numint)),
      realCount(clamped(settings.numrel)), results(kPieces) {
    ends.reserve(kLines);
}

std::string_view ReadAhead::Block::line(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends[i - 1];
    return std::string_view(text).substr(begin, ends[i] - begin);
}

// The record of a line that holds a whole line set, tested as the record cycle tests it but ahead of its order,
// from the thread's line set (whose columns beyond the numbers read are never set, as in the run's): its date and
// time and the counts of its tests kept, its lines made. False when it does not test (a date or time out of range,
// an invalid layout): the cycle then tests it again itself and handles that.
bool ReadAhead::Block::process(Scratch& scratch, LineResults& results, RecordLineWriter::Lines& lines) const {
    MeasurementRecord& record = scratch.record;
    scratch.counters.reset();
    if (qc_record(settings, scratch.lineSet, record, scratch.counters, nullptr) != RecordVerdict::Tested) {
        return false;
    }
    results.dateTime = record;
    for (int c = 0; c < kCounterCount; ++c) results.counts[c] = static_cast<uint8_t>(scratch.counters.count[c]);
    writer.append(record, scratch.lineSet, scratch.format, lines);
    return true;
}

// Each thread works on data of its own, which stays in its core's cache: the piece's lines are copied in one go
// (read character by character where the other core has just written them, they cost more than the copy), the
// numbers are read into the thread's line set and copied from there to where the record cycle takes them.
void ReadAhead::Block::do_piece(std::size_t index, SharedWork::Thread thread) {
    Scratch& own = scratch[thread];
    PieceResults& piece = results[index];
    piece.lines.perFile.clear();
    piece.lines.combined.clear();
    const std::size_t first = index * kPieceLines;
    const std::size_t end = std::min(count(), first + kPieceLines);
    const std::size_t offset = first == 0 ? 0 : ends[first - 1];
    own.text.assign(text, offset, ends[end - 1] - offset);
    for (std::size_t i = first; i < end; ++i) {
        const std::size_t begin = i == 0 ? 0 : ends[i - 1];
        const std::string_view lineText = std::string_view(own.text).substr(begin - offset, ends[i] - begin);
        LineResults& results = piece.line[i - first];
        results.whole = values_only(lineText) &&
                        read_free(lineText, std::span<int32_t>(own.lineSet.IX.data() + 1, integerCount),
                                  std::span<double>(own.lineSet.X.data() + 1, realCount))
                            .ok();
        if (results.whole) {
            std::copy_n(own.lineSet.IX.begin() + 1, integerCount, results.integers.begin());
            std::copy_n(own.lineSet.X.begin() + 1, realCount, results.reals.begin());
        }
        results.processed = results.whole && process(own, results, piece.lines);
        results.perFileEnd = piece.lines.perFile.size();
        results.combinedEnd = piece.lines.combined.size();
    }
}

ReadAhead::ReadAhead(const Settings& settings, SharedWork& work, const RecordLineWriter& writer)
    : settings_(settings), work_(work) {
    if (!work_.has_helper()) return;
    for (std::size_t thread = 0; thread < SharedWork::kThreads; ++thread) scratch_.emplace_back(settings);
    for (auto& block : blocks_) block = std::make_unique<Block>(settings, writer, scratch_);
}

ReadAhead::~ReadAhead() { close(); }

void ReadAhead::open(InputFile& file, LineSet& lineSet, bool ahead) {
    close();
    file_ = &file;
    lineSet_ = &lineSet;
    ahead_ = ahead && work_.has_helper();
    fileEnded_ = false;
    current_ = 0;
    next_ = 0;
    ready_ = 0;
    if (!ahead_) return;
    for (auto& block : blocks_) fill(*block);
}

void ReadAhead::close() {
    if (ahead_) {
        bring_line_set_up_to_date();
        for (auto& block : blocks_) work_.finish(*block);
    }
    file_ = nullptr;
    ahead_ = false;
}

// The numbers of the line processed ahead last, when the run's line set does not hold them yet.
void ReadAhead::bring_line_set_up_to_date() {
    if (last_ == nullptr) return;
    std::copy_n(last_->integers.begin(), clamped(settings_.numint), lineSet_->IX.begin() + 1);
    std::copy_n(last_->reals.begin(), clamped(settings_.numrel), lineSet_->X.begin() + 1);
    last_ = nullptr;
}

// Reads the next lines of the file into the block and hands them over. A failed read is kept, to be reported
// once the lines before it have been taken.
void ReadAhead::fill(Block& block) {
    block.text.clear();
    block.ends.clear();
    block.endOfFile = fileEnded_;
    block.readFailure = nullptr;
    try {
        std::string_view line;
        while (!fileEnded_ && block.count() < kLines && block.text.size() < kBytes) {
            if (!file_->next_line(line)) {
                fileEnded_ = true;
                block.endOfFile = true;
                break;
            }
            block.text.append(line);
            block.ends.push_back(block.text.size());
        }
    } catch (const FatalError&) {
        fileEnded_ = true;
        block.readFailure = std::current_exception();
    }
    work_.start(block, block.pieces());
}

// Every piece of a block is finished before its lines are taken, and so before the block is filled again.
ReadAhead::Block* ReadAhead::block_with_next_line() {
    for (;;) {
        Block& block = *blocks_[current_];
        if (next_ < ready_) return &block;
        if (next_ < block.count()) {
            work_.finish_piece(block, next_ / kPieceLines);
            ready_ = std::min(block.count(), (next_ / kPieceLines + 1) * kPieceLines);
            return &block;
        }
        if (block.readFailure) std::rethrow_exception(block.readFailure);
        if (block.endOfFile) return nullptr;
        bring_line_set_up_to_date();  // from the block's last line, before the block is filled again
        fill(block);  // every line of it was taken: it reads on after the last block
        current_ = (current_ + 1) % kBlocks;
        next_ = 0;
        ready_ = 0;
    }
}

bool ReadAhead::Lines::next_line(std::string_view& line) {
    const Block* block = owner_.block_with_next_line();
    if (block == nullptr) return false;
    line = block->line(owner_.next_++);
    return true;
}

LineSetOutcome ReadAhead::next() {
    if (!ahead_) return read_line_set(*file_, settings_, *lineSet_);
    const Block* block = block_with_next_line();
    if (block == nullptr || !block->results_of(next_).whole) {
        bring_line_set_up_to_date();  // a line set may leave out numbers, which the one before gives
        return read_line_set(lines_, settings_, *lineSet_);
    }
    const LineResults& results = block->results_of(next_);
    if (results.processed) {
        last_ = &results;
        lastPiece_ = &block->results[next_ / kPieceLines];
        lastLine_ = next_ % kPieceLines;
    } else {
        last_ = nullptr;
        std::copy_n(results.integers.begin(), block->integerCount, lineSet_->IX.begin() + 1);
        std::copy_n(results.reals.begin(), block->realCount, lineSet_->X.begin() + 1);
    }
    ++next_;
    return LineSetOutcome::Read;
}

bool ReadAhead::take_date_and_time(MeasurementRecord& record) const {
    if (last_ == nullptr) return false;
    static_cast<RecordDateTime&>(record) = last_->dateTime;
    return true;
}

bool ReadAhead::take_processed(FileCounters& counters, std::string_view& perFileLine,
                               std::string_view& combinedLine) const {
    if (last_ == nullptr) return false;
    const PieceResults& piece = *lastPiece_;
    const std::size_t i = lastLine_;
    const LineResults& results = piece.line[i];
    // As many single counts: the counters add with 32-bit wrap-around.
    for (int c = 0; c < kCounterCount; ++c) {
        counters.count[c] = static_cast<int32_t>(static_cast<uint32_t>(counters.count[c]) + results.counts[c]);
    }
    const std::size_t perFileBegin = i == 0 ? 0 : piece.line[i - 1].perFileEnd;
    const std::size_t combinedBegin = i == 0 ? 0 : piece.line[i - 1].combinedEnd;
    perFileLine = std::string_view(piece.lines.perFile).substr(perFileBegin, results.perFileEnd - perFileBegin);
    combinedLine = std::string_view(piece.lines.combined).substr(combinedBegin, results.combinedEnd - combinedBegin);
    return true;
}

}  // namespace skyflag
