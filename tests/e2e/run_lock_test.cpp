// One run per working directory: while a run goes on (here: waiting at a date prompt), a second run started in
// the same directory says so, names the directory and ends with status 1, leaving every file as it was; the
// first run then ends as if alone. The lock is the folder's: it holds when skyflag.cnf is replaced, and an import
// into the folder takes it too. The lock goes with the process, however it ends.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "support/spawned_run.h"
#include "support/station_run.h"

namespace skyflag {
namespace {

namespace fs = std::filesystem;
using testing::RealDay;
using testing::SpawnedRun;
using testing::SpawnOptions;
using testing::StationRun;

const std::string kExampleDay = SKYFLAG_SOURCE_DIR "/examples/alamosa/data/slv16001.dat";

// Every file of a folder, its content and the time it was last changed (in nanoseconds); an import's staging
// folder, which the import goes on making, left out.
std::map<std::string, std::pair<std::string, long long>> snapshot(const testing::ScratchDir& dir) {
    std::map<std::string, std::pair<std::string, long long>> files;
    for (auto entry = fs::recursive_directory_iterator(dir.root()); entry != fs::recursive_directory_iterator();
         ++entry) {
        const std::string name = fs::relative(entry->path(), dir.root()).string();
        if (name.starts_with(".skyflag.import-")) {
            entry.disable_recursion_pending();
            continue;
        }
        struct stat status{};
        stat(entry->path().c_str(), &status);
        files[name] = {entry->is_regular_file() ? dir.read(name) : "",
                       status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec};
    }
    return files;
}

// A run of two data files whose second asks the operator about a date out of range at its record 150.
class RunLock : public ::testing::Test {
protected:
    void prepare(StationRun& run) const {
        auto second = run.realDay.records(600, 300);
        second[150] = RealDay::with(second[150], RealDay::Year, "2101");
        run.dir.write("data/a.dat", run.day(0, 600));
        run.dir.write("data/b.dat", run.realDay.file(second));
        run.dir.write("skyflag.cnf", run.config.text());
        run.dir.write("skyflag.dir", "a.dat\nb.dat\n");
    }
    // Starts the first run and waits until it asks the operator.
    std::unique_ptr<SpawnedRun> start_first_run() {
        prepare(shared);
        SpawnOptions options;
        options.keyboardHeldOpen = true;
        auto run = std::make_unique<SpawnedRun>(shared.dir, options);
        EXPECT_TRUE(run->wait_for_console("end program (e)?"));
        return run;
    }

    // A second run, refused, has touched nothing.
    void expect_refused_second_run() {
        const auto before = snapshot(shared.dir);
        const testing::RunResult second = testing::run_skyflag(shared.dir, "e\n");
        EXPECT_EQ(second.status, 1);
        EXPECT_EQ(second.console, "");
        EXPECT_EQ(second.errors, "skyflag: another run is working in " + fs::canonical(shared.dir.root()).string() +
                                     " (skyflag or skyflag-import holds the folder's lock); this run ends without "
                                     "touching any file\n");
        EXPECT_TRUE(snapshot(shared.dir) == before);
    }

    StationRun shared;
};

TEST_F(RunLock, SecondRunInTheSameDirectoryTouchesNothing) {
    const auto first = start_first_run();
    expect_refused_second_run();

    first->type("e\n");
    EXPECT_EQ(first->wait().status, 1);
    StationRun alone;
    prepare(alone);
    ASSERT_EQ(testing::run_skyflag(alone.dir, "e\n").status, 1);
    for (const auto& entry : fs::directory_iterator(alone.dir.root())) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file()) {
            EXPECT_TRUE(shared.dir.read(name) == alone.dir.read(name)) << name << " differs from a run alone";
        }
    }
}

// A configuration saved as editors save it (a new file renamed over the old one) leaves the folder locked.
TEST_F(RunLock, HoldsWhenTheConfigurationIsReplaced) {
    const auto first = start_first_run();
    shared.dir.write("edited.cnf", shared.dir.read("skyflag.cnf"));
    fs::rename(shared.dir.path("edited.cnf"), shared.dir.path("skyflag.cnf"));
    expect_refused_second_run();
}

// An import into the folder of a run that goes on is refused, with the import's status for a working directory
// it cannot write, and changes nothing.
TEST_F(RunLock, ImportIntoTheFolderIsRefused) {
    const auto first = start_first_run();
    const auto before = snapshot(shared.dir);
    const std::string folder = shared.dir.root().string();
    const testing::RunResult import =
        testing::run_program(SKYFLAG_IMPORT_BINARY, shared.dir, "", {"--force", "-o", folder, kExampleDay});
    EXPECT_EQ(import.status, 2);
    EXPECT_EQ(import.errors, "skyflag-import: " + folder + ": a run of skyflag or another import is working in it (it "
                             "holds the folder's lock); nothing was changed: import again once it has ended\n");
    EXPECT_TRUE(snapshot(shared.dir) == before);
    expect_refused_second_run();
}

// While an import writes into the folder (here: waiting for its input, a named pipe that no one writes), no run
// starts there.
TEST_F(RunLock, ImportHoldsTheFolder) {
    prepare(shared);
    ASSERT_EQ(mkfifo(shared.dir.path("in.csv").c_str(), 0600), 0);
    SpawnOptions options;
    options.program = SKYFLAG_IMPORT_BINARY;
    options.arguments = {"--force", "-o", ".", "in.csv"};
    SpawnedRun import(shared.dir, options);
    const auto staging = [&] {
        for (const auto& entry : fs::directory_iterator(shared.dir.root())) {
            if (entry.path().filename().string().starts_with(".skyflag.import-")) return true;
        }
        return false;
    };
    while (!staging() && !import.ended()) usleep(500);
    ASSERT_FALSE(import.ended()) << import.errors();
    expect_refused_second_run();
}

TEST_F(RunLock, GoesWithTheProcess) {
    const auto first = start_first_run();
    first->send(SIGKILL);
    EXPECT_EQ(first->wait().signal, SIGKILL);
    const testing::RunResult second = testing::run_skyflag(shared.dir, "c\n");
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.errors, "");
    EXPECT_EQ(shared.lines_of("skyflag.asc"), 3u);
}

// Runs in two directories go on side by side.
TEST_F(RunLock, HoldsOnlyItsOwnDirectory) {
    const auto first = start_first_run();
    StationRun other;
    prepare(other);
    const testing::RunResult second = testing::run_skyflag(other.dir, "c\n");
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.errors, "");
}

// A folder or a named pipe in the place of skyflag.cnf must not hold the run up: the run reports as when the
// configuration is missing.
class ConfigurationThatIsNoFile : public ::testing::TestWithParam<const char*> {};

TEST_P(ConfigurationThatIsNoFile, IsReportedAsOneThatCannotBeOpened) {
    StationRun odd, missing;
    const std::string kind = GetParam();
    if (kind == "folder") fs::create_directory(odd.dir.path("skyflag.cnf"));
    if (kind == "named pipe") {
        ASSERT_EQ(mkfifo(odd.dir.path("skyflag.cnf").c_str(), 0600), 0);
    }
    SpawnedRun run(odd.dir);
    ASSERT_TRUE(run.wait_for_console("hit ENTER to end program")) << "the run waits for " << kind;
    EXPECT_EQ(run.wait().status, 1);
    const testing::RunResult reference = testing::run_skyflag(missing.dir);
    EXPECT_EQ(run.console(), reference.console);
    EXPECT_EQ(odd.dir.read("skyflag.asc"), missing.dir.read("skyflag.asc"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ConfigurationThatIsNoFile, ::testing::Values("folder", "named pipe"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "folder" ? "Folder" : "NamedPipe";
                         });

}  // namespace
}  // namespace skyflag
