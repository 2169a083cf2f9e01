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
#include "output/qc_output.h"
#include "output/record_line_writer.h"
#include "pipeline/line_set_reader.h"
#include "pipeline/shared_work.h"
#include "qc/counters.h"
#include "textio/input_file.h"
#include "textio/record_stream.h"

namespace skyflag {

// The line sets of the data files, read ahead on both cores when the run has a helper. A data file is then read
// ahead in blocks of lines, and every line that holds a whole line set by itself is taken as far as it goes on its
// own: its numbers, and when its record tests (qc_record), the record's lines. The record cycle takes the line
// sets in order: a line read ahead in that way gives its record's date and time, and once the cycle has accepted
// the record, the counts of its tests and its lines; any other line (a line set spread over several lines, null
// values, a slash, repeat counts, an unreadable number) is read by the same free-form read as without read-ahead,
// from the lines read ahead, into the run's line set, and its record is tested by the cycle. The numbers of a line
// processed ahead reach the run's line set only when the next line set is read, or the data file is closed: the
// cycle does not read them. Without a helper, or for a data file that the run itself writes while reading it,
// every line set is read straight from the file.
//
// Either way everything comes out the same: the numbers of a line that holds a whole line set depend on that line
// alone, and a record's results on its line set alone, whichever record the thread's record held before.
class ReadAhead {
public:
    ReadAhead(const Settings& settings, SharedWork& work, const RecordLineWriter& writer);
    ~ReadAhead();  // finishes the work under way
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Takes the line sets from the data file's next line on, into the run's line set; `ahead` false reads them
    // straight from the file.
    void open(InputFile& file, LineSet& lineSet, bool ahead);
    // Finishes the work under way on the data file, and brings the run's line set up to date; the lines read
    // ahead and not taken are dropped.
    void close();

    // As read_line_set on the data file, into the run's line set.
    LineSetOutcome next();
    // Sets the record's date and time as qc_record set them, when the record of the last line set was tested
    // ahead; false when it was not.
    bool take_date_and_time(MeasurementRecord& record) const;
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

    // What a line read ahead gave.
    struct LineResults {
        bool whole = false;      // the line holds a whole line set, read into the numbers
        bool processed = false;  // and its record was tested and its lines made
        std::array<int32_t, kMaxColumns> integers;
        std::array<double, kMaxColumns> reals;
        RecordDateTime dateTime;  // of its record
        RecordCounts counts;
        std::size_t perFileEnd = 0, combinedEnd = 0;  // of its lines in the piece's
    };

    // What the lines of a piece gave, the lines of their records one after the other. Each piece keeps to cache
    // lines of its own, as the cores write the results of neighbouring pieces at the same time.
    struct alignas(64) PieceResults {
        RecordLineWriter::Lines lines;
        std::array<LineResults, kPieceLines> line;
    };

    // What a thread works with on the lines of a piece: their copy, and a line set, record, counters and format.
    // Its record holds whatever line the thread tested last.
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
        bool process(Scratch& scratch, LineResults& results, RecordLineWriter::Lines& lines) const;
        const LineResults& results_of(std::size_t i) const { return results[i / kPieceLines].line[i % kPieceLines]; }

        const Settings& settings;
        const RecordLineWriter& writer;
        std::vector<Scratch>& scratch;  // one per thread
        std::size_t integerCount, realCount;
        std::string text;               // the lines, back to back
        std::vector<std::size_t> ends;  // where each line ends in text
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
    void bring_line_set_up_to_date();
    // The block holding the next line, moving on through the blocks as needed; null at the end of the lines read.
    Block* block_with_next_line();

    const Settings& settings_;
    SharedWork& work_;
    std::vector<Scratch> scratch_;  // one per thread, none without a helper
    std::array<std::unique_ptr<Block>, kBlocks> blocks_;  // none without a helper
    InputFile* file_ = nullptr;
    LineSet* lineSet_ = nullptr;
    bool ahead_ = false;
    std::size_t current_ = 0;       // the block the next line is in
    std::size_t next_ = 0;          // the next line of that block
    std::size_t ready_ = 0;         // the lines of that block whose pieces are done
    const LineResults* last_ = nullptr;  // of the last line set, when it was processed ahead
    const PieceResults* lastPiece_ = nullptr;
    std::size_t lastLine_ = 0;  // in its piece
    bool fileEnded_ = false;        // the end of the file was reached, or reading it failed
    Lines lines_{*this};
};

}  // namespace skyflag
