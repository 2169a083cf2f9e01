// Line sets read ahead on both cores against line sets read straight from the file: the same numbers (those a
// line set leaves out carried over from the one before), the same end of the file, the same fatal error, for
// lines that hold whole line sets and lines that do not, over the ends of the blocks read ahead. The numbers of a
// line whose record was processed ahead (its date and time taken from there) reach the run's line set later: by
// the next line set, or when the file is closed.
#include "pipeline/read_ahead.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/date_time.h"
#include "support/scratch_dir.h"
#include "textio/fatal_error.h"

namespace skyflag {
namespace {

using testing::ScratchDir;

bool same(const LineSet& a, const LineSet& b) { return a.IX == b.IX && a.X == b.X; }

// The line sets of a file as the record cycle sees them: each one's date and time (from its numbers, or as
// processed ahead), and its numbers unless it was processed ahead; the run's line set once the file is closed.
struct Reading {
    std::vector<std::pair<MeasurementRecord, std::optional<LineSet>>> lineSets;
    LineSet last;
    std::optional<FatalCode> error;
    std::size_t processedAhead = 0;

    bool operator==(const Reading& other) const {
        if (error != other.error || !same(last, other.last) || lineSets.size() != other.lineSets.size()) return false;
        for (std::size_t i = 0; i < lineSets.size(); ++i) {
            const auto& [record, numbers] = lineSets[i];
            const auto& [otherRecord, otherNumbers] = other.lineSets[i];
            if (record.Date != otherRecord.Date || record.Time != otherRecord.Time) return false;
            if (numbers && otherNumbers && !same(*numbers, *otherNumbers)) return false;
        }
        return true;
    }
};

// Every line set of the file, read ahead with a helper or straight from it.
Reading read_all(const std::string& path, const Settings& settings, bool ahead) {
    SharedWork work(ahead);
    const RecordLineWriter writer(settings, nullptr);
    ReadAhead readAhead(settings, work, writer);
    auto file = InputFile::open(path);
    Reading reading;
    LineSet lineSet;
    readAhead.open(*file, lineSet, ahead);
    try {
        while (readAhead.next() == LineSetOutcome::Read) {
            MeasurementRecord record;
            if (readAhead.take_date_and_time(record)) {
                reading.lineSets.emplace_back(record, std::nullopt);
                ++reading.processedAhead;
            } else {
                decode_date(settings, lineSet, record);
                decode_time(settings, lineSet, record);
                reading.lineSets.emplace_back(record, lineSet);
            }
        }
    } catch (const FatalError& error) {
        reading.error = error.code();
    }
    readAhead.close();
    reading.last = lineSet;
    return reading;
}

// Two whole numbers, the date (yyyymmdd) and the time (hhmm), then three reals.
Settings layout(int32_t skip) {
    Settings settings;
    settings.numint = 2;
    settings.numrel = 3;
    settings.skip = skip;
    settings.d1 = 1;
    settings.t1 = 2;
    return settings;
}

// `count` lines of whole line sets, the lines of `odd` in place of those from line `first` on, one every `step`.
std::string lines(std::size_t count, const std::vector<std::string>& odd, std::size_t first = 5,
                  std::size_t step = 97) {
    std::string text;
    for (std::size_t i = 0, k = 0; i < count; ++i) {
        if (i >= first && (i - first) % step == 0 && k < odd.size()) {
            text += odd[k++] + "\n";
        } else {
            text += std::to_string(20160101 + i / 1440) + " " + std::to_string(i / 60 % 24 * 100 + i % 60) + " " +
                    std::to_string(i) + ".25 -" + std::to_string(i % 13) + ".5 7e" + std::to_string(i % 3) + "\n";
        }
    }
    return text;
}

struct FileCase {
    const char* name;
    std::string text;
    int32_t skip;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class ReadAheadLineSets : public ::testing::TestWithParam<FileCase> {};

TEST_P(ReadAheadLineSets, AreTheLineSetsReadStraightFromTheFile) {
    const FileCase& c = GetParam();
    ScratchDir dir;
    dir.write("data", c.text);
    const Reading straight = read_all(dir.path("data"), layout(c.skip), false);
    const Reading ahead = read_all(dir.path("data"), layout(c.skip), true);
    EXPECT_TRUE(ahead == straight) << ahead.lineSets.size() << " line sets read ahead, " << straight.lineSets.size()
                                   << " straight";
    EXPECT_GT(straight.lineSets.size(), 0u);
    EXPECT_GT(ahead.processedAhead, 0u);
    EXPECT_EQ(straight.processedAhead, 0u);
}

const std::vector<std::string> kOddLines = {
    "1,,2 3 4",        // a null value keeps the integer before
    "5 6 7.5 /",       // a slash keeps the last two reals
    "8 2*9 10",        // a repeat count
    "11 12",           // a line set over two lines ...
    "13.5 14 15",      // ... and three
    "",                // a blank line within the next line set
    "16,17, 18 ,19,20",  // commas as separators
    "21\t22\t23\t24\t25",
    "26 27 28 , , 29",  // null values with blanks between the commas
    ", 30 31 32 33 34",  // a leading comma is a separator
};

INSTANTIATE_TEST_SUITE_P(
    Files, ReadAheadLineSets,
    ::testing::Values(
        FileCase{"WholeLineSetsOverManyBlocks", lines(2000, {}), 1},
        FileCase{"LinesOfEveryKind", lines(1200, kOddLines), 1},
        // A line read on its own starts from the numbers of the line before it in its piece of 16 lines, or of
        // another file's line at the start of a piece: at a start, a number left out shows.
        FileCase{"LinesOfEveryKindStartingPieces", lines(1200, kOddLines, 16, 96), 1},
        FileCase{"LineSetOverTheEndOfABlock", lines(600, {"1 2 3", "4 5"}, 255, 1), 1},
        FileCase{"NullValueRightAfterABlock", lines(600, {"20160102 1200 ,, 5 6"}, 256, 1), 1},
        FileCase{"LineSetCutShortByTheEndOfTheFile", lines(300, {}) + "1 2 3\n", 1},
        FileCase{"LastLineWithoutLineEnd", lines(300, {}) + "1 2 3 4 5", 1},
        FileCase{"CarriageReturnLineEnds", lines(300, {"1 2 3 4 5\r\r1", "2 3 4 5"}, 100, 1), 1},
        FileCase{"LinesLongerThanABlock", lines(40, {std::string(70000, ' ') + "1 2 3", "6 7 8 9 10"}, 3, 1), 1},
        FileCase{"UnreadableNumberEndsTheFile", lines(900, {"1 2 3 x 5"}, 700), 1},
        FileCase{"UnreadableNumberIsFatal", lines(900, {"1 2 3 x 5"}, 700), 0},
        FileCase{"UnreadableNumberInALineSetOverTwoLines", lines(900, {"1 2 3", "4 1e999"}, 500, 1), 0}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace skyflag
