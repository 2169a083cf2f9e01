// The command line of the real binary: help and version touch nothing, -C runs in another folder exactly as a
// run started there, and a folder that cannot be entered or a wrong command line ends at once, touching nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "skyflag_version.h"
#include "support/run_binary.h"

namespace skyflag {
namespace {

namespace fs = std::filesystem;
using testing::RunResult;
using testing::ScratchDir;

// Every file and folder under the root, by its path within it, with its content (a folder's is "/").
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_directory()) {
            // No content is read for a folder, but its entry makes a newly created or missing
            // empty folder show up in a comparison.
            files[fs::relative(entry.path(), root).string()] = "/";
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        // Paths relative to the root let snapshots of two different scratch folders be compared.
        // The stream buffer iterators copy the bytes unchanged, blanks and line ends included, and
        // an empty file gives an empty string.
        files[fs::relative(entry.path(), root).string()] = {std::istreambuf_iterator<char>(in),
                                                            std::istreambuf_iterator<char>()};
    }
    return files;
}

// An empty folder name means the root itself. The target is created first because fs::copy does
// not make missing parents, such as "stations" in "stations/alamosa"; the contents of the example
// then land directly in it.
void copy_example(const ScratchDir& dir, const std::string& folder = "") {
    fs::create_directories(dir.root() / folder);
    fs::copy(fs::path(SKYFLAG_SOURCE_DIR) / "examples/alamosa", dir.root() / folder, fs::copy_options::recursive);
}

TEST(CommandLine, HelpAndVersionAnswerWithoutRunning) {
    ScratchDir dir;
    // With a complete example in place, a run started by mistake would have input to work on and
    // would show up in the snapshot.
    copy_example(dir);
    const auto before = snapshot(dir.root());
    for (const char* option : {"-h", "--help"}) {
        const RunResult run = testing::run_skyflag(dir, "", {option});
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.console.starts_with("Usage: skyflag [-C DIR]\n")) << run.console;
        for (const char* topic : {"skyflag.cnf", "skyflag.dir", "skyflag.asc", "-C DIR", "--version", "Exit status",
                                  "64", "Example:", "man skyflag"}) {
            EXPECT_NE(run.console.find(topic), std::string::npos) << topic;
        }
        EXPECT_EQ(run.errors, "");
    }
    const RunResult version = testing::run_skyflag(dir, "", {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.console, std::string("skyflag ") + kSkyflagVersion + "\n");
    EXPECT_EQ(version.errors, "");
    // Options take effect from left to right: help answers before the missing folder is looked at,
    // so the status is 0 and not 1.
    const RunResult helpBeforeDirectory = testing::run_skyflag(dir, "", {"--help", "-C", "missing"});
    EXPECT_EQ(helpBeforeDirectory.status, 0);
    EXPECT_EQ(snapshot(dir.root()), before) << "no file created or changed";
}

TEST(CommandLine, RunInAnotherFolderEqualsARunStartedThere) {
    ScratchDir here;
    copy_example(here);
    const RunResult runHere = testing::run_skyflag(here);
    ASSERT_EQ(runHere.status, 0) << runHere.errors;

    // Three spellings of the same target. In the second, the options add up: "alamosa" is looked
    // up inside "stations", which has already been entered.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"-C", "stations/alamosa"}, {"-Cstations", "--directory=alamosa"}, {"--directory", "stations/alamosa"}}) {
        // A new folder for each spelling, so that output of the previous run cannot make this one
        // look right.
        ScratchDir elsewhere;
        copy_example(elsewhere, "stations/alamosa");
        const RunResult run = testing::run_skyflag(elsewhere, "", arguments);
        EXPECT_EQ(run.status, 0) << arguments[0];
        EXPECT_EQ(run.console, runHere.console);
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(snapshot(elsewhere.root() / "stations/alamosa"), snapshot(here.root())) << arguments[0];
        // The two additional entries are the folders "stations" and "stations/alamosa" themselves;
        // a file written anywhere else would raise the count.
        EXPECT_EQ(snapshot(elsewhere.root()).size(), snapshot(here.root()).size() + 2) << "nothing outside it";
    }
}

TEST(CommandLine, FolderThatCannotBeEnteredTouchesNothing) {
    ScratchDir dir;
    copy_example(dir);
    dir.write("not-a-folder", "");
    const auto before = snapshot(dir.root());
    // In the last case "data" can be entered and the second folder fails; the message names the
    // argument as it was typed, not the combined path. The reasons after the colon are the
    // system's texts for ENOENT and ENOTDIR.
    struct Case {
        std::vector<std::string> arguments;
        std::string errors;
    } cases[] = {
        {{"-C", "missing"}, "skyflag: cannot enter directory 'missing': No such file or directory\n"},
        {{"-C", "not-a-folder"}, "skyflag: cannot enter directory 'not-a-folder': Not a directory\n"},
        {{"-C", "data", "-C", "missing"}, "skyflag: cannot enter directory 'missing': No such file or directory\n"},
    };
    for (const Case& c : cases) {
        const RunResult run = testing::run_skyflag(dir, "", c.arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.console, "");
        EXPECT_EQ(run.errors, c.errors);
    }
    EXPECT_EQ(snapshot(dir.root()), before);
}

TEST(CommandLine, WrongCommandLineIsOneUsageLineAndStatus64) {
    ScratchDir dir;
    copy_example(dir);
    const auto before = snapshot(dir.root());
    const std::string usage = "; usage: skyflag [-C DIR] [-h | --help] [--version]\n";
    // The first fault decides: "-x" is reported although "--help" follows. Letters are not
    // bundled, so "-hC" is one unknown option, and after "--" even "-h" counts as an argument. A
    // valid "-C data" does not excuse the extra word behind it.
    struct Case {
        std::vector<std::string> arguments;
        std::string fault;
    } cases[] = {
        {{"-x"}, "unknown option '-x'"},
        {{"--verbose"}, "unknown option '--verbose'"},
        {{"--version=2"}, "unknown option '--version=2'"},
        {{"-hC"}, "unknown option '-hC'"},
        {{"skyflag.cnf"}, "unexpected argument 'skyflag.cnf'"},
        {{"-"}, "unexpected argument '-'"},
        {{""}, "unexpected argument ''"},
        {{"--", "-h"}, "unexpected argument '-h'"},
        {{"-C", "data", "extra"}, "unexpected argument 'extra'"},
        {{"-C"}, "option '-C' needs a directory"},
        {{"--directory"}, "option '--directory' needs a directory"},
        {{"-x", "--help"}, "unknown option '-x'"},
    };
    for (const Case& c : cases) {
        const RunResult run = testing::run_skyflag(dir, "", c.arguments);
        // 64 is EX_USAGE of sysexits.h, which keeps a wrong command line apart from status 1 for a
        // folder that cannot be entered.
        EXPECT_EQ(run.status, 64) << c.fault;
        EXPECT_EQ(run.console, "");
        EXPECT_EQ(run.errors, "skyflag: " + c.fault + usage);
    }
    // Compared once after all the cases, so a difference here does not tell which command line
    // caused it.
    EXPECT_EQ(snapshot(dir.root()), before);
}

}  // namespace
}  // namespace skyflag
