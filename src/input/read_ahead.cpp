#include "input/read_ahead.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "input/date_time.h"
#include "input/solar_position.h"
#include "qc/record_tests.h"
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

// Item i of a text whose items end where `ends` says.
template <std::size_t N>
std::string_view item(std::string_view text, const std::array<std::size_t, N>& ends, std::size_t i) {
    const std::size_t begin = i == 0 ? 0 : ends[i - 1];
    return text.substr(begin, ends[i] - begin);
}

}  // namespace

ReadAhead::Block::Block(const Settings& settings, const RecordLineWriter& writer, std::vector<Scratch>& scratch)
    : settings(settings), writer(writer), scratch(scratch), integerCount(clamped(settings.numint)),
      realCount(clamped(settings.numrel)), integers(kLines * integerCount), reals(kLines * realCount), results(kPieces) {
    ends.reserve(kLines);
}

std::string_view ReadAhead::Block::line(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends[i - 1];
    return std::string_view(text).substr(begin, ends[i] - begin);
}

// The record of a line that holds a whole line set, as the record cycle makes it from the line set (the
// thread's, whose columns beyond the numbers read are never set, as in the run's): the date and time, the solar
// position, the tests (their counts kept) and the lines. False when the date or the time does not decode, which
// the cycle handles. The thread's record takes each line's date, time, position and cleared flags, and the tests
// set every other value they use anew.
bool ReadAhead::Block::process(Scratch& scratch, PieceResults& piece, RecordCounts& counts) const {
    MeasurementRecord& record = scratch.record;
    RecordClock clock;
    if (decode_date(settings, scratch.lineSet, record) != Decoded::Accepted ||
        decode_time(settings, scratch.lineSet, record, clock) != Decoded::Accepted) {
        return false;
    }
    compute_solar_position(settings, record);
    record.qc.fill(0);
    scratch.counters.reset();
    run_record_tests(settings, scratch.lineSet, record, scratch.counters);
    for (int c = 0; c < kCounterCount; ++c) counts[c] = static_cast<uint8_t>(scratch.counters.count[c]);
    writer.append(record, scratch.lineSet, scratch.format, piece.lines);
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
        whole[i] = values_only(lineText) &&
                   read_free(lineText, std::span<int32_t>(own.lineSet.IX.data() + 1, integerCount),
                             std::span<double>(own.lineSet.X.data() + 1, realCount))
                       .ok();
        if (whole[i]) {
            std::copy_n(own.lineSet.IX.begin() + 1, integerCount, integers.begin() + i * integerCount);
            std::copy_n(own.lineSet.X.begin() + 1, realCount, reals.begin() + i * realCount);
        }
        processed[i] = whole[i] && process(own, piece, piece.counts[i - first]);
        piece.perFileEnds[i - first] = piece.lines.perFile.size();
        piece.combinedEnds[i - first] = piece.lines.combined.size();
    }
}

ReadAhead::ReadAhead(const Settings& settings, SharedWork& work, const RecordLineWriter& writer)
    : settings_(settings), work_(work) {
    if (!work_.has_helper()) return;
    for (std::size_t thread = 0; thread < SharedWork::kThreads; ++thread) scratch_.emplace_back(settings);
    for (auto& block : blocks_) block = std::make_unique<Block>(settings, writer, scratch_);
}

ReadAhead::~ReadAhead() { close(); }

void ReadAhead::open(InputFile& file, bool ahead) {
    close();
    file_ = &file;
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
        for (auto& block : blocks_) work_.finish(*block);
    }
    file_ = nullptr;
    ahead_ = false;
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
    block.whole.resize(block.count());
    block.processed.resize(block.count());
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

LineSetOutcome ReadAhead::next(LineSet& lineSet) {
    last_ = nullptr;
    if (!ahead_) return read_line_set(*file_, settings_, lineSet);
    const Block* block = block_with_next_line();
    if (block == nullptr || !block->whole[next_]) return read_line_set(lines_, settings_, lineSet);
    std::copy_n(block->integers.begin() + next_ * block->integerCount, block->integerCount, lineSet.IX.begin() + 1);
    std::copy_n(block->reals.begin() + next_ * block->realCount, block->realCount, lineSet.X.begin() + 1);
    if (block->processed[next_]) {
        last_ = block;
        lastLine_ = next_;
    }
    ++next_;
    return LineSetOutcome::Read;
}

bool ReadAhead::take_processed(FileCounters& counters, std::string_view& perFileLine,
                               std::string_view& combinedLine) const {
    if (last_ == nullptr) return false;
    const PieceResults& piece = last_->results[lastLine_ / kPieceLines];
    const std::size_t i = lastLine_ % kPieceLines;
    // As many single counts: the counters add with 32-bit wrap-around.
    for (int c = 0; c < kCounterCount; ++c) {
        counters.count[c] = static_cast<int32_t>(static_cast<uint32_t>(counters.count[c]) + piece.counts[i][c]);
    }
    perFileLine = item(piece.lines.perFile, piece.perFileEnds, i);
    combinedLine = item(piece.lines.combined, piece.combinedEnds, i);
    return true;
}

}  // namespace skyflag
