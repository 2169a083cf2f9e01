#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/line_set.h"
#include "core/measurement_record.h"
#include "core/settings.h"
#include "input/line_set_reader.h"
#include "input/shared_work.h"
#include "output/qc_output.h"
#include "output/record_line_writer.h"
#include "qc/counters.h"
#include "textio/input_file.h"
#include "textio/record_stream.h"

namespace skyflag {

// The line sets of the data files, read ahead on both cores when the run has a helper. A data file is then read
// ahead in blocks of lines, and every line that holds a whole line set by itself is taken as far as it goes on its
// own: its numbers, and when its date and time decode, its record's solar position, tests and lines. The record
// cycle takes the line sets in order: a line read ahead in that way gives its numbers, and once the cycle has
// accepted its record, the counts of its tests and its lines; any other line (a line set spread over several
// lines, null values, a slash, repeat counts, an unreadable number) is read by the same free-form read as without
// read-ahead, from the lines read ahead, and its record is tested by the cycle. Without a helper, or for a data
// file that the run itself writes while reading it, every line set is read straight from the file.
//
// Either way everything comes out the same: the numbers, date and time of a line that holds a whole line set
// depend on that line alone, and so do its solar position, tests and lines, since every value the tests use is
// set anew for each record from its line set, date, time and solar position. (The one value a record takes over
// from the one before, the direct-normal reading DIRn when its column is not direct-normal, is then 0 or the
// missing marker, and never exceeds the top-of-atmosphere irradiance it is compared with.)
class ReadAhead {
public:
    ReadAhead(const Settings& settings, SharedWork& work, const RecordLineWriter& writer);
    ~ReadAhead();  // finishes the work under way
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Takes the line sets from the data file's next line on; `ahead` false reads them straight from it.
    void open(InputFile& file, bool ahead);
    // Finishes the work under way on the data file; the lines read ahead and not taken are dropped.
    void close();

    // As read_line_set on the data file.
    LineSetOutcome next(LineSet& lineSet);
    // For the accepted record of the last line set: adds the counts of its tests and gives its lines (valid up to
    // the next line set) when it was processed ahead; false when it was not.
    bool take_processed(FileCounters& counters, std::string_view& perFileLine, std::string_view& combinedLine) const;

private:
    static constexpr std::size_t kLines = 256;      // at most, of a block
    static constexpr std::size_t kBytes = 1 << 16;  // a block ends with the line that reaches this size
    static constexpr std::size_t kPieceLines = 16;
    static constexpr std::size_t kPieces = kLines / kPieceLines;
    static_assert(kPieces <= SharedWork::kMaxPieces);
    static constexpr std::size_t kBlocks = 4;

    // The counts of one record's tests, counter by counter (a record counts each of them twice at most).
    using RecordCounts = std::array<uint8_t, kCounterCount>;

    // What the lines of a piece gave: their counts, and their lines one after the other.
    struct alignas(64) PieceResults {
        RecordLineWriter::Lines lines;
        std::array<std::size_t, kPieceLines> perFileEnds{}, combinedEnds{};
        std::array<RecordCounts, kPieceLines> counts{};
    };

    // What a thread works with on the lines of a piece: their copy, and a line set, record, counters and format.
    struct alignas(64) Scratch {
        explicit Scratch(const Settings& settings) : format(settings) {}

        std::string text;
        LineSet lineSet;
        MeasurementRecord record;
        FileCounters counters;
        QcOutputFormat format;
    };

    // Lines read ahead, with what those that hold a whole line set gave.
    struct Block final : SharedWork::Job {
        Block(const Settings& settings, const RecordLineWriter& writer, std::vector<Scratch>& scratch);
        std::size_t count() const { return ends.size(); }
        std::string_view line(std::size_t i) const;
        std::size_t pieces() const { return (count() + kPieceLines - 1) / kPieceLines; }
        void do_piece(std::size_t piece, SharedWork::Thread thread) override;
        bool process(Scratch& scratch, PieceResults& piece, RecordCounts& counts) const;

        const Settings& settings;
        const RecordLineWriter& writer;
        std::vector<Scratch>& scratch;  // one per thread
        std::size_t integerCount, realCount;
        std::string text;               // the lines, back to back
        std::vector<std::size_t> ends;  // where each line ends in text
        std::vector<int32_t> integers;  // integerCount per line
        std::vector<double> reals;      // realCount per line
        std::vector<char> whole;        // the line holds a whole line set, read into its numbers
        std::vector<char> processed;    // and its record was tested and its lines made
        std::vector<PieceResults> results;
        bool endOfFile = false;          // no line follows these
        std::exception_ptr readFailure;  // reading the file failed after these lines
    };

    // The lines read ahead, from the first one not yet taken, as the free-form read takes them.
    class Lines final : public LineSource {
    public:
        explicit Lines(ReadAhead& owner) : owner_(owner) {}
        bool next_line(std::string_view& line) override;
        const std::string& name() const override { return owner_.file_->name(); }

    private:
        ReadAhead& owner_;
    };

    void fill(Block& block);
    // The block holding the next line, moving on through the blocks as needed; null at the end of the lines read.
    Block* block_with_next_line();

    const Settings& settings_;
    SharedWork& work_;
    std::vector<Scratch> scratch_;  // one per thread, none without a helper
    std::array<std::unique_ptr<Block>, kBlocks> blocks_;  // none without a helper
    InputFile* file_ = nullptr;
    bool ahead_ = false;
    std::size_t current_ = 0;       // the block the next line is in
    std::size_t next_ = 0;          // the next line of that block
    std::size_t ready_ = 0;         // the lines of that block whose pieces are done
    const Block* last_ = nullptr;   // the block of the last line set, when it was processed ahead
    std::size_t lastLine_ = 0;
    bool fileEnded_ = false;        // the end of the file was reached, or reading it failed
    Lines lines_{*this};
};

}  // namespace skyflag
