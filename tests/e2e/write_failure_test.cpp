// A file-size limit or a full disk reached in the middle of a run: the first failed write is fatal error 9 naming
// the file, that file is cut back to the last whole line it took, and every other output holds complete lines
// only, the start of what a run without the fault writes. The limit is set for the run alone, with SIGXFSZ left at
// its default, which would end the process if the run did not ignore it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#include "support/private_mount.h"
#include "support/spawned_run.h"
#include "support/station_run.h"

namespace skyflag {
namespace {

namespace fs = std::filesystem;
using testing::PrivateMount;
using testing::ScratchDir;
using testing::SpawnedRun;
using testing::SpawnOptions;
using testing::StationConfig;
using testing::StationRun;

// The first `count` lines of a text.
std::string first_lines(const std::string& text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t i = 0; i < count; ++i) end = text.find('\n', end) + 1;
    return text.substr(0, end);
}

struct LimitCase {
    const char* name;
    const char* failing;     // the output that reaches the limit first
    const char* dyflgDnflg;  // per-file output: 2 long records, 1 short, 0 none
    const char* aflg;        // skyflag.all: 2 long records, 1 short, 0 none
    int files;
    int recordsPerFile;
    std::size_t wholeLines;  // lines of the failing file within the limit
    std::size_t extra;       // bytes of the next line within the limit: 0 puts the limit at a line end
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class FileSizeLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(FileSizeLimit, IsAFatalErrorAndNoOutputEndsInsideALine) {
    const LimitCase& c = GetParam();
    StationRun limited, reference;
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < c.files; ++i) {
        files.emplace_back(std::string(1, static_cast<char>('a' + i)) + ".dat",
                           reference.day(static_cast<std::size_t>(i * c.recordsPerFile), c.recordsPerFile));
    }
    reference.config.lines[StationConfig::DyflgDnflg] = c.dyflgDnflg;
    reference.config.lines[StationConfig::Aflg] = c.aflg;
    ASSERT_EQ(reference.run(files).status, 0);
    const std::string expected = first_lines(reference.dir.read(c.failing), c.wholeLines);
    ASSERT_LT(expected.size() + c.extra, reference.dir.read(c.failing).size());

    for (const char* input : {"skyflag.cnf", "skyflag.dir", "data"}) {
        fs::copy(reference.dir.path(input), limited.dir.path(input), fs::copy_options::recursive);
    }
    SpawnOptions options;
    options.fileSizeLimit = expected.size() + c.extra;
    SpawnedRun run(limited.dir, options);
    const testing::Ending ending = run.wait();
    EXPECT_EQ(ending.status, 2) << "ended by signal " << ending.signal;
    EXPECT_EQ(run.errors(), std::string("skyflag: error 9 (cannot write file) in ") + c.failing + "\n");

    EXPECT_TRUE(limited.dir.read(c.failing) == expected) << c.failing << " is not cut back to its last whole line";
    for (const auto& entry : fs::directory_iterator(limited.dir.root())) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name == "skyflag.cnf" || name == "skyflag.dir") continue;
        const std::string text = limited.dir.read(name);
        EXPECT_TRUE(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) << name << " ends inside a line";
        EXPECT_TRUE(reference.dir.read(name).compare(0, text.size(), text) == 0) << name << " differs";
    }
}

// Long per-file records beside short ones in skyflag.all (and the other way round) make one output reach the
// limit long before the others; the summary alone grows when neither output is written.
INSTANTIATE_TEST_SUITE_P(
    Points, FileSizeLimit,
    ::testing::Values(LimitCase{"PerFileOutputInItsFifthLine", "a.qdat", "2 0", "1", 2, 600, 5, 100},
                      LimitCase{"PerFileOutputAtALineEnd", "a.qdat", "2 0", "1", 2, 600, 250, 0},
                      LimitCase{"PerFileOutputInsideALine", "a.qdat", "2 0", "1", 2, 600, 400, 457},
                      LimitCase{"CombinedOutputInItsFifthLine", "skyflag.all", "0 0", "2", 2, 600, 5, 300},
                      LimitCase{"CombinedOutputAtALineEndInTheSecondFile", "skyflag.all", "1 0", "2", 2, 600, 700, 0},
                      LimitCase{"CombinedOutputInsideALineOfTheSecondFile", "skyflag.all", "1 0", "2", 2, 600, 1000,
                                500},
                      LimitCase{"SummaryAtARowEnd", "skyflag.asc", "0 0", "0", 12, 10, 10, 0},
                      LimitCase{"SummaryInsideARow", "skyflag.asc", "0 0", "0", 12, 10, 12, 200}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// The disk space a file of `size` bytes takes, in whole pages.
std::size_t disk_space(std::size_t size) { return (size + 4095) / 4096 * 4096; }

// A disk that fills up in the second data file: besides the complete lines of every output, the summary holds
// the row of the first data file, finished before, as after an interruption.
TEST(FullDisk, LeavesTheRowsOfTheDataFilesFinishedBefore) {
    StationRun first, both;
    for (StationRun* run : {&first, &both}) run->config.lines[StationConfig::DyflgDnflg] = "2 0";
    const auto a = std::make_pair(std::string("a.dat"), first.day(0, 600));
    const auto b = std::make_pair(std::string("b.dat"), first.day(600, 600));
    ASSERT_EQ(first.run({a}).status, 0);
    ASSERT_EQ(both.run({a, b}).status, 0);
    const std::size_t secondFilesLines = both.dir.read("skyflag.all").size() - first.dir.read("skyflag.all").size() +
                                         both.dir.read("b.qdat").size();
    // The inputs and all that the run writes for the first data file, and half the lines of the second.
    std::size_t space = disk_space(b.second.size()) + secondFilesLines / 2;
    for (const auto& [name, text] : first.dir.files()) space += disk_space(text.size());
    ScratchDir base;
    const std::optional<PrivateMount> disk = PrivateMount::small_disk(base.path("disk"), space);
    if (!disk) GTEST_SKIP() << "no small disk to fill: " << PrivateMount::why_not();
    const ScratchDir work(base.path("disk"));
    for (const char* input : {"skyflag.cnf", "skyflag.dir", "data"}) {
        fs::copy(both.dir.path(input), work.path(input), fs::copy_options::recursive);
    }

    SpawnedRun run(work);
    EXPECT_EQ(run.wait().status, 2);
    EXPECT_TRUE(run.errors().starts_with("skyflag: error 9 (cannot write file) in ")) << run.errors();
    EXPECT_EQ(work.read("skyflag.asc"), first.dir.read("skyflag.asc"));
    for (const auto& [name, text] : work.files()) {
        const std::string whole = both.dir.read(name);
        EXPECT_TRUE(whole.compare(0, text.size(), text) == 0) << name << " is not the start of a sound run's";
        EXPECT_TRUE(text.empty() || text.back() == '\n') << name << " ends inside a line";
    }
}

}  // namespace
}  // namespace skyflag
