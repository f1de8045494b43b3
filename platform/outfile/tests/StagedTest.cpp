#include "outfile/Output.h"

#include <outfile/testing/NameKinds.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

namespace outfile::testing {
namespace {

enum class Moment { Opened, Written, ByNameWithJournal, Committing };

// A writer killed at `moment`.
void KilledWriter(const std::string& name, Moment moment) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        Output out;
        if (!out.Open(name, {.byName = moment == Moment::ByNameWithJournal})) ::_exit(2);
        if (moment == Moment::Written || moment == Moment::Committing)
            (void)!::write(out.Fd(), "part", 4);
        if (moment == Moment::ByNameWithJournal) {
            std::ofstream(out.StagedPath()) << "part";
            std::ofstream(out.StagedPath() + "-journal") << "journal";
        }
        if (moment == Moment::Committing) ::fsync(out.Fd());
        ::raise(SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
}

// Writers killed at several moments each leave a staged file, which the next open in the
// folder removes, and the last goes with the next whole write.
TEST(StagedTest, AKilledWritersFilesGoAtTheNextWrite) {
    com::testing::TempDir dir("outfile");
    const std::string name = dir.file("out");
    for (Moment m : {Moment::Opened, Moment::Written, Moment::ByNameWithJournal, Moment::Committing,
                     Moment::Written, Moment::Opened}) {
        KilledWriter(name, m);
        EXPECT_EQ(Hidden(dir.path()).size(), m == Moment::ByNameWithJournal ? 2u : 1u);
    }
    EXPECT_TRUE(WriteWhole(name, "whole"));
    EXPECT_TRUE(Hidden(dir.path()).empty());
    EXPECT_EQ(Slurp(name), "whole");
    // At a start, without a write.
    KilledWriter(name, Moment::ByNameWithJournal);
    RemoveDeadStaged(dir.path());
    EXPECT_TRUE(Hidden(dir.path()).empty());
}

// A live writer's staged file stays whoever else writes into the folder, in this
// process or another.
TEST(StagedTest, ALiveWritersFileStays) {
    com::testing::TempDir dir("outfile");
    Output live;
    ASSERT_TRUE(live.Open(dir.file("a"), {.byName = true}));
    std::ofstream(live.StagedPath() + "-journal") << "journal";
    EXPECT_TRUE(WriteWhole(dir.file("b"), "b"));
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(WriteWhole(dir.file("c"), "c") ? 0 : 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(status, 0);
    RemoveDeadStaged(dir.path());
    EXPECT_TRUE(std::filesystem::exists(live.StagedPath()));
    EXPECT_TRUE(std::filesystem::exists(live.StagedPath() + "-journal"));
    std::ofstream(live.StagedPath()) << "a";
    ::unlink((live.StagedPath() + "-journal").c_str());
    EXPECT_TRUE(live.Commit());
    EXPECT_EQ(Slurp(dir.file("a")), "a");
    EXPECT_TRUE(Hidden(dir.path()).empty());
}

// A writer named another's staged file writes into it, so that the file keeps its writer's
// lock through the next write into the folder.
TEST(StagedTest, AWriterNamedAStagedFileWritesIntoIt) {
    com::testing::TempDir dir("outfile");
    for (bool byName : {false, true}) {
        SCOPED_TRACE(byName);
        Output outer(dir.file("out"), {.byName = true});
        ASSERT_TRUE(outer.IsOpen());
        {
            Output inner(outer.StagedPath(), {.byName = byName});
            ASSERT_TRUE(inner.IsOpen());
            EXPECT_FALSE(inner.Staged());
            if (byName) {
                EXPECT_EQ(inner.StagedPath(), outer.StagedPath());
                std::ofstream(inner.StagedPath()) << "inner";
            } else {
                ASSERT_TRUE(inner.Write("inner"));
            }
            ASSERT_TRUE(inner.Commit());
        }
        EXPECT_TRUE(WriteWhole(dir.file("other"), "other"));
        ASSERT_TRUE(std::filesystem::exists(outer.StagedPath()));
        ASSERT_TRUE(outer.Commit());
        EXPECT_EQ(Slurp(dir.file("out")), "inner");
        EXPECT_TRUE(Hidden(dir.path()).empty());
    }
}

// Only names of the staged form are ever touched.
TEST(StagedTest, OtherHiddenFilesStay) {
    com::testing::TempDir dir("outfile");
    for (const char* n : {".~zoabc", ".~zoabcdefgh.bak", ".vfabcdefgh", ".hidden"})
        std::ofstream(dir.file(n)) << "x";
    RemoveDeadStaged(dir.path());
    EXPECT_EQ(Hidden(dir.path()).size(), 4u);
}

}  // namespace
}  // namespace outfile::testing
