// Reading plain and gzip-compressed files line by line (the line rule itself: textio/line_reader_test.cpp), and
// refusing broken ones.
#include <gtest/gtest.h>

#include "gzip_text.h"
#include "import/import_error.h"
#include "import/text_file.h"
#include "support/scratch_dir.h"

namespace skyflag {
namespace {

using testing::gzip;
using testing::ScratchDir;

// Reads files line by line through TextFile and compares the lines, or the refusal, with what was
// written. lines_of does the reading for both: it copies each line out of the view that next_line
// fills and checks that the line number, counted from 1, keeps step. refusal runs it and turns the
// ImportError into its text, whether opening the file or reading it raised the error.
std::vector<std::string> lines_of(const std::string& path) {
    TextFile in(path);
    std::vector<std::string> lines;
    std::string_view line;
    while (in.next_line(line)) {
        lines.emplace_back(line);
        EXPECT_EQ(in.line_number(), static_cast<long>(lines.size()));
    }
    return lines;
}

std::string refusal(const std::string& path) {
    try {
        lines_of(path);
    } catch (const ImportError& e) {
        // Broken content, a folder and an absent file share this one status; the text alone tells
        // them apart.
        EXPECT_EQ(e.status(), ImportStatus::BadInput);
        return e.what();
    }
    return "no refusal";
}

// Lines come without their terminators, the empty one is kept, and the last counts even though no
// newline ends it.
const std::vector<std::string> kLines = {"first", "", "third\tline", "last without terminator"};

TEST(TextFile, ReadsPlainAndCompressedAlike) {
    ScratchDir dir;
    dir.write("lf.txt", "first\n\nthird\tline\nlast without terminator");
    dir.write("crlf.txt.gz", gzip("first\r\n\r\nthird\tline\r\nlast without terminator"));
    for (const char* name : {"lf.txt", "crlf.txt.gz"}) {
        EXPECT_EQ(lines_of(dir.path(name)), kLines) << name;
    }
    EXPECT_TRUE(TextFile(dir.path("crlf.txt.gz")).compressed());
    EXPECT_TRUE(is_gzip_compressed(dir.path("crlf.txt.gz")));
    EXPECT_FALSE(is_gzip_compressed(dir.path("lf.txt")));
    EXPECT_FALSE(TextFile(dir.path("lf.txt")).compressed());
}

TEST(TextFile, ReadsLinesLongerThanItsBufferAndManyOfThem) {
    ScratchDir dir;
    std::string text;
    for (int i = 0; i < 100000; ++i) text += std::to_string(i) + "\n";
    // Far longer than the lines before it, yet below the limit of 1 MiB (1048576 bytes), so it
    // must come back whole.
    const std::string longLine(300000, 'x');
    text += longLine + "\n";
    dir.write("many.gz", gzip(text));
    const std::vector<std::string> lines = lines_of(dir.path("many.gz"));
    ASSERT_EQ(lines.size(), 100001u);
    EXPECT_EQ(lines[99999], "99999");
    EXPECT_EQ(lines.back(), longLine);
}

TEST(TextFile, RefusesBrokenFiles) {
    ScratchDir dir;
    std::string text;
    // The largest product, 49999 * 7919, is about 396 million and fits an int.
    for (int i = 0; i < 50000; ++i) text += "line " + std::to_string(i * 7919 % 10007) + "\n";
    const std::string compressed = gzip(text);
    dir.write("truncated.gz", compressed.substr(0, compressed.size() / 2));
    std::string corrupt = compressed;
    // XOR with a mask other than zero changes every one of these 40 bytes, whatever it held.
    for (std::size_t i = 100; i < 140; ++i) corrupt[i] = static_cast<char>(corrupt[i] ^ 0x55);
    dir.write("corrupt.gz", corrupt);
    // A gzip file ends with 8 bytes, the CRC-32 and the length of its text. The compressed data
    // before them is whole, so the damage shows only in the closing check.
    dir.write("bad-check.gz", compressed.substr(0, compressed.size() - 8) + std::string(8, '\x01'));
    // 2 MiB without a newline, twice the limit.
    dir.write("long.txt", std::string(1 << 21, 'x'));
    std::filesystem::create_directory(dir.path("folder"));

    EXPECT_NE(refusal(dir.path("truncated.gz")).find("truncated gzip data"), std::string::npos);
    EXPECT_NE(refusal(dir.path("corrupt.gz")).find("corrupt gzip data"), std::string::npos);
    EXPECT_NE(refusal(dir.path("bad-check.gz")).find("corrupt gzip data"), std::string::npos);
    EXPECT_EQ(refusal(dir.path("long.txt")), dir.path("long.txt") + ":1: line longer than 1 MiB");
    // No line was read, so no line number follows the path, unlike the case above.
    EXPECT_EQ(refusal(dir.path("folder")), dir.path("folder") + ": not a regular file");
    EXPECT_EQ(refusal(dir.path("missing")), dir.path("missing") + ": no such file");
}

}  // namespace
}  // namespace skyflag
