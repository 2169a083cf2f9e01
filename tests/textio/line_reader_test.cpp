// The one line rule of both programs, over every way the blocks of a text can fall.
#include "textio/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace skyflag {
namespace {

// A text in memory, handed over in blocks of at most `most` bytes.
class TextInBlocks final : public LineReader {
public:
    TextInBlocks(std::string text, std::size_t most) : LineReader(most), text_(std::move(text)), most_(most) {}
    const std::string& name() const override { return name_; }
    std::size_t read_block(char* into, std::size_t room) override {
        const std::size_t count = std::min({room, most_, text_.size() - at_});
        std::memcpy(into, text_.data() + at_, count);
        at_ += count;
        return count;
    }
    [[noreturn]] void refuse_long_line() const override {
        throw std::length_error("line " + std::to_string(line_number() + 1));
    }

private:
    std::string text_, name_ = "text";
    std::size_t most_, at_ = 0;
};

struct Line {
    std::string text;
    bool ended;
    bool operator==(const Line&) const = default;
    friend void PrintTo(const Line& line, std::ostream* out) { *out << ::testing::PrintToString(line.text) << (line.ended ? "" : " (no line end)"); }
};

std::vector<Line> lines_of(const std::string& text, std::size_t block) {
    TextInBlocks in(text, block);
    std::vector<Line> lines;
    std::string_view line;
    while (in.next_line(line)) {
        lines.push_back({std::string(line), in.line_ended()});
        EXPECT_EQ(in.line_number(), static_cast<long>(lines.size()));
    }
    EXPECT_FALSE(in.next_line(line)) << "the end stays the end";
    return lines;
}

// Every line end, a NUL within a line and a last line without a line end, read in blocks of every size from one
// byte up: a carriage return that ends one block and the line feed that begins the next are one line end.
TEST(LineReader, EveryLineEndInEveryBlockSize) {
    const char bytes[] = "a\r\nb\nc\rd\r\r\ne\0f\n\n\r\rlast";
    const std::string text(bytes, sizeof bytes - 1);
    const std::vector<Line> expected = {{"a", true}, {"b", true}, {"c", true}, {"d", true}, {"", true},
                                        {std::string("e\0f", 3), true}, {"", true}, {"", true}, {"", true},
                                        {"last", false}};
    for (std::size_t block = 1; block <= text.size() + 1; ++block) EXPECT_EQ(lines_of(text, block), expected) << block;
    EXPECT_EQ(lines_of("one\r\n", 4), (std::vector<Line>{{"one", true}}));
    EXPECT_EQ(lines_of("", 4), std::vector<Line>{});
}

// Lines ended by a carriage return alone, many to a block: read in time that grows with the text, not with the
// square of the block (the next line feed, far ahead or nowhere, is searched for once a block).
TEST(LineReader, ManyLinesEndedByACarriageReturnAlone) {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += std::to_string(i) + "\r";
    text += "\n";
    const std::vector<Line> lines = lines_of(text, 1 << 16);
    ASSERT_EQ(lines.size(), 200000u);
    EXPECT_EQ(lines[199999].text, "199999");
}

// A line of the longest length is read, across many blocks; one byte more is refused with the line's number,
// whether a line end follows or the text ends.
TEST(LineReader, LinesUpToTheLongestAreReadAndALongerOneIsRefused) {
    const std::string longest(kLongestLine, 'x');
    const std::vector<Line> lines = lines_of("a\r\n" + longest + "\r" + longest, 1 << 16);
    EXPECT_EQ(lines, (std::vector<Line>{{"a", true}, {longest, true}, {longest, false}}));
    for (const std::string ending : {"\n", ""}) {
        try {
            lines_of("a\nb\n" + longest + "x" + ending, 1 << 16);
            ADD_FAILURE() << "no refusal";
        } catch (const std::length_error& refusal) {
            EXPECT_STREQ(refusal.what(), "line 3");
        }
    }
}

TEST(LineReader, EmptyIsKnownBeforeTheFirstLine) {
    TextInBlocks nothing("", 8);
    EXPECT_TRUE(nothing.empty());
    TextInBlocks something("\n", 8);
    EXPECT_FALSE(something.empty());
    std::string_view line;
    EXPECT_TRUE(something.next_line(line));
    EXPECT_EQ(line, "");
}

}  // namespace
}  // namespace skyflag
