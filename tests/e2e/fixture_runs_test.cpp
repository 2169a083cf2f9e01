// Complete runs over small working directories (tests/e2e/fixtures/<case>/input) whose every output file,
// console output and exit status must equal the ones in <case>/expected, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/run_binary.h"

namespace skyflag {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing expected file shows up as a
// failed comparison unless the actual text is empty too.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FixtureRun : public ::testing::TestWithParam<const char*> {};

TEST_P(FixtureRun, LeavesExactlyTheExpectedFiles) {
    const fs::path fixture = fs::path(SKYFLAG_SOURCE_DIR) / "tests/e2e/fixtures" / GetParam();
    testing::ScratchDir dir;
    // Copies what is inside input, stdin.txt included, so the run works on its own copy and the
    // fixture stays unchanged.
    fs::copy(fixture / "input", dir.root(), fs::copy_options::recursive);
    const std::string keyboard = fs::exists(fixture / "input/stdin.txt") ? read_file(fixture / "input/stdin.txt") : "";
    const testing::RunResult run = testing::run_skyflag(dir, keyboard);

    // The exit-status file holds the decimal status and a newline: status 0 matches "0\n".
    EXPECT_EQ(std::to_string(run.status) + "\n", read_file(fixture / "expected/exit-status"));
    EXPECT_EQ(run.console, read_file(fixture / "expected/console.txt"));
    EXPECT_EQ(run.errors, "");
    for (const auto& entry : fs::directory_iterator(fixture / "expected")) {
        const std::string name = entry.path().filename().string();
        if (name == "console.txt" || name == "exit-status") continue;
        // Stops the test at the first missing output, before the read below; the search for
        // unexpected files is then skipped.
        ASSERT_TRUE(dir.exists(name)) << name;
        // Compared inside EXPECT_TRUE so that a failure prints the name, not both whole files.
        EXPECT_TRUE(dir.read(name) == read_file(entry.path())) << name << " differs";
    }
    // The reverse check, by name and at the top level only: an input file changed by the run
    // passes unless expected holds it too.
    for (const auto& entry : fs::directory_iterator(dir.root())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(fs::exists(fixture / "input" / name) || fs::exists(fixture / "expected" / name))
            << "unexpected file " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureRun, ::testing::Values("two-days", "dated-outputs-and-prompts"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // GoogleTest allows no hyphens in parameter names, so two-days runs
                             // as two_days.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace skyflag
