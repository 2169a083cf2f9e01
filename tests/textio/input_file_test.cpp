// The QC run's files and keyboard: what cannot be opened, and the run's own message for a line too long (the line
// rule itself: line_reader_test.cpp).
#include "textio/input_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/scratch_dir.h"
#include "textio/fatal_error.h"

namespace skyflag {
namespace {

TEST(InputFile, ReadsAFileAndRefusesALineLongerThanTheLongestAsError11) {
    testing::ScratchDir dir;
    // One text mixes both line ends and leaves the last line without any; all three lines must
    // come back bare.
    dir.write("mixed", "a\r\nb\nlast");
    auto file = InputFile::open(dir.path("mixed"));
    std::vector<std::string> lines;
    // The view is copied into a string at once, before the next call sets it anew.
    for (std::string_view line; file->next_line(line);) lines.emplace_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "last"}));

    dir.write("longer", "a\nb\n" + std::string(kLongestLine + 1, 'x'));
    auto longer = InputFile::open(dir.path("longer"));
    try {
        // The body is empty because only the exception matters; reaching the end of the file leads
        // to the failure below.
        for (std::string_view line; longer->next_line(line);) {
        }
        ADD_FAILURE() << "no refusal";
    } catch (const FatalError& error) {
        EXPECT_EQ(error.code(), FatalCode::LineTooLong);
        EXPECT_EQ(std::string(error.what()), "skyflag: error 11 (line longer than 1 MiB) in " + dir.path("longer") + ", line 3");
    }
}

TEST(InputFile, EmptyFileAndMissingOrDirectoryCannotBeRead) {
    testing::ScratchDir dir;
    dir.write("empty", "");
    std::string_view line;
    // An empty file does open, and only its first read reports the end, whereas a path that cannot
    // be opened gives a null pointer.
    EXPECT_FALSE(InputFile::open(dir.path("empty"))->next_line(line));
    EXPECT_EQ(InputFile::open(dir.path("missing")), nullptr);
    EXPECT_EQ(InputFile::open(dir.path("")), nullptr);
    std::filesystem::create_directory(dir.path("sub"));
    EXPECT_EQ(InputFile::open(dir.path("sub")), nullptr);
}

}  // namespace
}  // namespace skyflag
