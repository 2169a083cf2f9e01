// Reading plain and gzip-compressed files line by line, and refusing broken ones.
#include <gtest/gtest.h>

#include "gzip_text.h"
#include "import/import_error.h"
#include "import/line_reader.h"
#include "support/scratch_dir.h"

namespace skyflag {
namespace {

using testing::gzip;
using testing::ScratchDir;

// Writes small files, plain and compressed, and checks the lines read from them or the message
// that refuses them. lines_of reads a file to its end and checks on the way that the line number
// equals the count of lines so far, so the first line is 1. refusal runs the same loop and returns
// the text of the error, whether it comes on opening or in the middle of reading.
std::vector<std::string> lines_of(const std::string& path) {
    LineReader in(path);
    std::vector<std::string> lines;
    std::string_view line;
    while (in.next_line(line)) {
        lines.emplace_back(line);
        EXPECT_EQ(in.line_number(), static_cast<long>(lines.size()));
    }
    return lines;
}

// When the file is read without an error, the text returned matches none of the expected messages,
// so the test fails. Exceptions of another type are not caught and fail it as well.
std::string refusal(const std::string& path) {
    try {
        lines_of(path);
    } catch (const ImportError& e) {
        EXPECT_EQ(e.status(), ImportStatus::BadInput);
        return e.what();
    }
    return "no refusal";
}

// The empty second line must be kept, and the last line must be given although no line end follows
// it.
const std::vector<std::string> kLines = {"first", "", "third\tline", "last without terminator"};

TEST(LineReader, ReadsLfCrLfAndLoneCrPlainAndCompressed) {
    ScratchDir dir;
    dir.write("lf.txt", "first\n\nthird\tline\nlast without terminator");
    dir.write("crlf.txt", "first\r\n\r\nthird\tline\r\nlast without terminator");
    dir.write("crlf.txt.gz", gzip(dir.read("crlf.txt")));
    dir.write("cr.txt", "first\r\rthird\tline\rlast without terminator");
    // The CR LF ends "first", the lone CR ends the empty line and the LF ends the third, so all
    // three kinds meet in one file.
    dir.write("mixed.txt", "first\r\n\rthird\tline\nlast without terminator");
    for (const char* name : {"lf.txt", "crlf.txt", "crlf.txt.gz", "cr.txt", "mixed.txt"}) {
        EXPECT_EQ(lines_of(dir.path(name)), kLines) << name;
    }
    EXPECT_TRUE(LineReader(dir.path("crlf.txt.gz")).compressed());
    EXPECT_FALSE(LineReader(dir.path("lf.txt")).compressed());
}

TEST(LineReader, ReadsLinesLongerThanItsBufferAndManyOfThem) {
    ScratchDir dir;
    std::string text;
    for (int i = 0; i < 100000; ++i) text += std::to_string(i) + "\n";
    const std::string longLine(300000, 'x');
    text += longLine + "\n";
    dir.write("many.gz", gzip(text));
    const std::vector<std::string> lines = lines_of(dir.path("many.gz"));
    // 100000 numbers and the long line. The line end after the long line must not give one more,
    // empty line.
    ASSERT_EQ(lines.size(), 100001u);
    EXPECT_EQ(lines[99999], "99999");
    EXPECT_EQ(lines.back(), longLine);
}

// A carriage return that ends one buffer and the line feed that begins the next are one line end; a line of
// exactly 1 MiB is still read.
TEST(LineReader, ReadsLineEndsAcrossBuffersUpToTheLongestLine) {
    ScratchDir dir;
    const std::string longest(kLongestLine, 'x');
    // 131071 characters, so the carriage return is byte 131072, the last of a 128 KiB buffer, and
    // the line feed is the first of the next. If the buffer size changes, this number has to
    // follow, or the test no longer meets the edge.
    const std::string beforeBufferEnd((1 << 17) - 1, 'y');
    dir.write("edges.txt", beforeBufferEnd + "\r\n" + longest + "\r\n" + longest);
    const std::vector<std::string> expected = {beforeBufferEnd, longest, longest};
    EXPECT_EQ(lines_of(dir.path("edges.txt")), expected);
}

TEST(LineReader, RefusesBrokenFiles) {
    ScratchDir dir;
    std::string text;
    // The scattered numbers keep the compressed data far longer than the 140 bytes that the damage
    // below needs.
    for (int i = 0; i < 50000; ++i) text += "line " + std::to_string(i * 7919 % 10007) + "\n";
    const std::string compressed = gzip(text);
    dir.write("truncated.gz", compressed.substr(0, compressed.size() / 2));
    std::string corrupt = compressed;
    for (std::size_t i = 100; i < 140; ++i) corrupt[i] = static_cast<char>(corrupt[i] ^ 0x55);
    dir.write("corrupt.gz", corrupt);
    // A gzip file ends with eight bytes, the checksum and the length of the text. Only these are
    // replaced, so the data inflate completely and the fault shows at the very end.
    dir.write("bad-check.gz", compressed.substr(0, compressed.size() - 8) + std::string(8, '\x01'));
    // 2 MiB without a line end, twice the longest line allowed.
    dir.write("long.txt", std::string(1 << 21, 'x'));
    std::filesystem::create_directory(dir.path("folder"));

    // The gzip faults are looked for by a part of their message; the three below are compared in
    // full, path included.
    EXPECT_NE(refusal(dir.path("truncated.gz")).find("truncated gzip data"), std::string::npos);
    EXPECT_NE(refusal(dir.path("corrupt.gz")).find("corrupt gzip data"), std::string::npos);
    EXPECT_NE(refusal(dir.path("bad-check.gz")).find("corrupt gzip data"), std::string::npos);
    EXPECT_EQ(refusal(dir.path("long.txt")), dir.path("long.txt") + ":1: line longer than 1 MiB");
    EXPECT_EQ(refusal(dir.path("folder")), dir.path("folder") + ": not a regular file");
    EXPECT_EQ(refusal(dir.path("missing")), dir.path("missing") + ": no such file");
}

}  // namespace
}  // namespace skyflag
