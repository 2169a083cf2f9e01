#include "textio/input_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/scratch_dir.h"
#include "textio/fatal_error.h"

namespace skyflag {
namespace {

std::vector<std::string> all_lines(const std::string& path) {
    auto file = InputFile::open(path);
    EXPECT_NE(file, nullptr);
    std::vector<std::string> lines;
    std::string_view line;
    while (file->next_line(line)) lines.emplace_back(line);
    return lines;
}

TEST(InputFile, EveryLineEndEndsARecordAndNoByteIsLost) {
    testing::ScratchDir dir;
    const char text[] = "a\r\nb\nc\rd\r\r\ne\0f\n\nlast";
    dir.write("mixed", std::string(text, sizeof text - 1));
    EXPECT_EQ(all_lines(dir.path("mixed")),
              (std::vector<std::string>{"a", "b", "c", "d", "", std::string("e\0f", 3), "", "last"}));
}

TEST(InputFile, LinesLongerThanTheBufferAndTerminatorsAcrossItsBoundary) {
    testing::ScratchDir dir;
    const std::string longLine(200000, 'x');
    std::string text = longLine + "\r\n";
    text += std::string(65536 - text.size() % 65536 - 1, 'y') + "\r\nz\r";  // CR LF split across two reads
    dir.write("long", text);
    const auto lines = all_lines(dir.path("long"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], longLine);
    EXPECT_EQ(lines[2], "z");
}

// A line of the longest length is read, with its number; one byte more is refused, naming the file and the
// line, whether a line end follows or the file ends (a file without line ends).
TEST(InputFile, LinesUpToTheLongestAreReadAndALongerOneIsRefused) {
    testing::ScratchDir dir;
    const std::string longest(kLongestLine, 'x');
    dir.write("longest", "a\r\n" + longest + "\r" + longest);
    auto file = InputFile::open(dir.path("longest"));
    std::string_view line;
    for (const std::string& expected : {std::string("a"), longest, longest}) {
        ASSERT_TRUE(file->next_line(line));
        EXPECT_EQ(line, expected);
    }
    EXPECT_EQ(file->line_number(), 3);
    EXPECT_FALSE(file->next_line(line));

    for (const std::string& ending : {std::string("\n"), std::string()}) {
        dir.write("longer", "a\nb\n" + longest + "x" + ending);
        try {
            all_lines(dir.path("longer"));
            ADD_FAILURE() << "no refusal";
        } catch (const FatalError& error) {
            EXPECT_EQ(error.code(), FatalCode::LineTooLong);
            EXPECT_EQ(std::string(error.what()),
                      "skyflag: error 11 (line longer than 1 MiB) in " + dir.path("longer") + ", line 3");
        }
    }
}

TEST(InputFile, EmptyFileAndMissingOrDirectoryCannotBeRead) {
    testing::ScratchDir dir;
    dir.write("empty", "");
    EXPECT_TRUE(all_lines(dir.path("empty")).empty());
    EXPECT_EQ(InputFile::open(dir.path("missing")), nullptr);
    EXPECT_EQ(InputFile::open(dir.path("")), nullptr);
    std::filesystem::create_directory(dir.path("sub"));
    EXPECT_EQ(InputFile::open(dir.path("sub")), nullptr);
}

}  // namespace
}  // namespace skyflag
