// How an import puts its working directory in place, end to end: folders made as the file mode creation mask
// allows, a skyflag.cnf replaced by --force kept as a backup when it differs from the new one, and a commit into
// an existing folder that fails halfway leaving it as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "bsrn_text.h"
#include "import_run.h"

namespace skyflag {
namespace {

namespace fs = std::filesystem;
using testing::BsrnText;
using testing::names_in;
using testing::RunResult;
using testing::ScratchDir;

class WorkdirCommit : public ::testing::Test {
protected:
    WorkdirCommit() {
        month.minutes = {{1, 0, 5, 0, 4, 330, 12.3, 87.5, 1012, 1, 380}, {1, 1, 6, 0, 4, 331, 12.2, 87.6, 1012, 2, 381}};
        dir.write("in/cab0616.dat", month.text());
    }
    RunResult import(const std::vector<std::string>& arguments) { return testing::run_import(dir, arguments); }
    fs::perms permissions(const std::string& name) const {
        return fs::status(dir.path(name)).permissions() & fs::perms::all;
    }

    BsrnText month;
    ScratchDir dir;
};

TEST_F(WorkdirCommit, FoldersAreMadeAsTheUmaskAllows) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        const mode_t before = umask(mask);
        const RunResult result = import({"-o", "work" + std::to_string(mask), "in/cab0616.dat"});
        umask(before);
        ASSERT_EQ(result.status, 0) << result.errors;
        const auto expected = static_cast<fs::perms>(0777 & ~mask);
        EXPECT_EQ(permissions("work" + std::to_string(mask)), expected) << mask;
        EXPECT_EQ(permissions("work" + std::to_string(mask) + "/data"), expected) << mask;
    }
}

TEST_F(WorkdirCommit, ForceKeepsAConfigurationThatDiffersAsABackup) {
    ASSERT_EQ(import({"-o", "work", "in/cab0616.dat"}).status, 0);
    const std::string imported = dir.read("work/skyflag.cnf");

    const RunResult same = import({"--force", "-o", "work", "in/cab0616.dat"});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.errors, "") << "the same configuration again needs no backup";

    for (const char* backup : {"skyflag.cnf.bak", "skyflag.cnf.bak.2"}) {
        dir.write("work/skyflag.cnf", imported + "edited by hand " + backup + "\n");
        const RunResult forced = import({"--force", "-o", "work", "in/cab0616.dat"});
        EXPECT_EQ(forced.status, 0);
        const std::string kept = fs::canonical(dir.path("work")).string() + "/" + backup;
        EXPECT_EQ(forced.errors, "skyflag-import: the skyflag.cnf replaced differed from the new one; it was kept as " +
                                     kept + "\n");
        EXPECT_EQ(dir.read("work/" + std::string(backup)), imported + "edited by hand " + backup + "\n");
        EXPECT_EQ(dir.read("work/skyflag.cnf"), imported);
    }
    EXPECT_EQ(names_in(dir.path("work")),
              (std::vector<std::string>{"data", "skyflag.cnf", "skyflag.cnf.bak", "skyflag.cnf.bak.2", "skyflag.dir"}));
}

// A data folder that links to another file system cannot take the converted files by a rename: the commit fails
// after skyflag.cnf and skyflag.dir were moved, and puts them back.
TEST_F(WorkdirCommit, FailingHalfwayLeavesTheWorkingDirectoryAsItWas) {
    ScratchDir elsewhere("/dev/shm");
    struct stat here {}, there {};
    if (stat(dir.root().c_str(), &here) != 0 || stat(elsewhere.root().c_str(), &there) != 0 || here.st_dev == there.st_dev) {
        GTEST_SKIP() << "no second file system at /dev/shm to link the data folder to";
    }
    ASSERT_EQ(import({"-o", "work", "in/cab0616.dat"}).status, 0);
    fs::copy(dir.path("work/data"), elsewhere.path("data"), fs::copy_options::recursive);
    fs::remove_all(dir.path("work/data"));
    fs::create_directory_symlink(elsewhere.path("data"), dir.path("work/data"));
    dir.write("work/skyflag.cnf", "edited by hand\n");
    const std::string list = dir.read("work/skyflag.dir");

    month.year = 2017;
    dir.write("in/cab0617.dat", month.text());
    const RunResult result = import({"--force", "-o", "work", "in/cab0617.dat"});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.errors.starts_with("skyflag-import: cannot move ")) << result.errors;
    EXPECT_EQ(dir.read("work/skyflag.cnf"), "edited by hand\n");
    EXPECT_EQ(dir.read("work/skyflag.dir"), list);
    EXPECT_EQ(names_in(dir.path("work")), (std::vector<std::string>{"data", "skyflag.cnf", "skyflag.dir"}));
    EXPECT_EQ(names_in(elsewhere.path("data")), std::vector<std::string>{"cab0616.dat"});
}

}  // namespace
}  // namespace skyflag
