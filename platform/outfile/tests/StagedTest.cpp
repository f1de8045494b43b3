#include "outfile/Output.h"

#include <outfile/testing/NameKinds.h>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern "C" int zintra_folder_listings();

namespace outfile::testing {
namespace {

enum class Moment { Opened, Written, ByNameWithJournal, Committing };

// A writer killed at `moment`, on a system that refuses OFD locks as `noLocks`
// says (nullptr: one that has them), its staged names within `longest`.
void KilledWriter(const std::string& name, Moment moment, const char* noLocks = nullptr,
                  size_t longest = std::string::npos) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (noLocks != nullptr) ::setenv("ZINTRA_NO_OFD_LOCKS", noLocks, 1);
        Output out;
        if (!out.Open(name, {.longest = longest, .byName = moment == Moment::ByNameWithJournal}))
            ::_exit(2);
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

// `write` in a process of its own (a folder is swept once a process), on a
// system that refuses OFD locks as `noLocks` says.
bool InNextProcess(const std::function<bool()>& write, const char* noLocks = nullptr) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (noLocks != nullptr) ::setenv("ZINTRA_NO_OFD_LOCKS", noLocks, 1);
        ::_exit(write() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

// Without OFD locks (a kernel before them, a network home without its lock
// service) a staged file is still made, named for its writer: a killed
// writer's go at the next process's write, a live one's stay, and none is
// left by a whole write.
TEST(StagedTest, WithoutLocksTheWritersNameTellsTheDeadFromTheLive) {
    ASSERT_EQ(zintra_no_record_locks_loaded(), 1);
    for (const char* refusal : {"EINVAL", "ENOLCK"}) {
        SCOPED_TRACE(refusal);
        // The stand-in refuses as the system would.
        ASSERT_TRUE(InNextProcess(
            [&] {
                const int fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
                struct flock l {};
                l.l_type = F_WRLCK;
                const bool refused = ::fcntl(fd, F_OFD_SETLK, &l) != 0 &&
                                     errno == (refusal[1] == 'I' ? EINVAL : ENOLCK);
                ::close(fd);
                return refused;
            },
            refusal));
        com::testing::TempDir dir("outfile");
        const std::string name = dir.file("out");
        Put(name, "old", 0644, ::geteuid());
        for (Moment m : {Moment::Opened, Moment::Written, Moment::ByNameWithJournal})
            KilledWriter(name, m, refusal);
        EXPECT_FALSE(Hidden(dir.path()).empty());

        // A live writer in another process, held until told to end.
        int hold[2], told[2];
        ASSERT_EQ(::pipe(hold), 0);
        ASSERT_EQ(::pipe(told), 0);
        const pid_t live = ::fork();
        if (live == 0) {
            ::close(hold[1]);
            ::close(told[0]);
            ::setenv("ZINTRA_NO_OFD_LOCKS", refusal, 1);
            Output out(dir.file("live"), {.byName = true});
            const std::string staged = out.StagedPath();
            (void)!::write(told[1], staged.data(), staged.size());
            ::close(told[1]);
            char end;
            (void)!::read(hold[0], &end, 1);
            std::ofstream(staged) << "live";
            ::_exit(out.Commit() ? 0 : 1);
        }
        ::close(told[1]);
        ::close(hold[0]);
        char buffer[512];
        const ssize_t n = ::read(told[0], buffer, sizeof buffer);
        ::close(told[0]);
        ASSERT_GT(n, 0);
        const std::string liveStaged(buffer, size_t(n));

        EXPECT_TRUE(InNextProcess([&] { return WriteWhole(name, "whole"); }, refusal));
        EXPECT_EQ(Hidden(dir.path()),
                  std::vector<std::string>{std::filesystem::path(liveStaged).filename()});
        EXPECT_EQ(Slurp(name), "whole");
        ::close(hold[1]);
        int status = 0;
        ::waitpid(live, &status, 0);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(Slurp(dir.file("live")), "live");
        EXPECT_TRUE(Hidden(dir.path()).empty());
    }
}

// Near a caller's bound the staged names are short, and a killed writer's
// short name goes as a long one does.
TEST(StagedTest, ShortStagedNamesGoToo) {
    com::testing::TempDir dir("outfile");
    const std::string name = dir.file("out");
    Put(name, "old", 0644, ::geteuid());
    for (size_t room : {5, 6, 9, 12, 20}) {
        SCOPED_TRACE(room);
        const size_t longest = dir.path().string().size() + 1 + room;
        Output out(name, {.longest = longest});
        ASSERT_TRUE(out.IsOpen()) << out.Error();
        EXPECT_LE(out.StagedPath().size(), longest);
        KilledWriter(name, Moment::Written, nullptr, longest);
        KilledWriter(name, Moment::ByNameWithJournal, nullptr, longest);
    }
    EXPECT_TRUE(InNextProcess([&] { return WriteWhole(name, "whole"); }));
    EXPECT_TRUE(Hidden(dir.path()).empty());
}

// A link to a file not there yet: the file appears only at Commit, beside
// what the link names; a writer killed first leaves nothing under the name,
// and its staged file goes at the next process's write there.
TEST(StagedTest, ALinkToNothingGetsItsFileOnlyWhole) {
    com::testing::TempDir dir("outfile");
    std::filesystem::create_directory(dir.file("there"));
    const std::string link = dir.file("link"), target = dir.file("there/target");
    ASSERT_EQ(::symlink("there/target", link.c_str()), 0);
    KilledWriter(link, Moment::Written);
    KilledWriter(link, Moment::Committing);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(Hidden(dir.file("there")).size(), 1u);
    EXPECT_TRUE(Hidden(dir.path()).empty());
    Output out(link);
    ASSERT_TRUE(out.IsOpen()) << out.Error();
    EXPECT_TRUE(out.Created());
    EXPECT_EQ(out.Path(), target);
    ASSERT_TRUE(out.Write("whole"));
    EXPECT_FALSE(std::filesystem::exists(target));
    ASSERT_TRUE(out.Commit()) << out.Error();
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Slurp(target), "whole");
    EXPECT_TRUE(Hidden(dir.file("there")).empty());
    EXPECT_TRUE(InNextProcess([&] { return WriteWhole(dir.file("there/other"), "x"); }));
    EXPECT_TRUE(Hidden(dir.file("there")).empty());
}

// Threads writing into the same folders at once: each folder is swept once,
// while the others' staged files stand, and every file comes whole.
TEST(StagedTest, ThreadsWriteSideBySide) {
    com::testing::TempDir dir("outfile");
    KilledWriter(dir.file("killed"), Moment::Written);
    std::vector<std::thread> threads;
    std::atomic<int> failed{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                const std::string name =
                    dir.file("t" + std::to_string(t) + "-" + std::to_string(i % 3));
                if (!WriteWhole(name, std::to_string(i))) ++failed;
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failed.load(), 0);
    for (int t = 0; t < 8; ++t) EXPECT_EQ(Slurp(dir.file("t" + std::to_string(t) + "-1")), "19");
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

// What an earlier release staged under, ".~zo" and eight letters, carries nothing that tells
// it from a user's file of that name: it stays, journal and all, held or not.
TEST(StagedTest, TheEarlierReleasesStagedNamesStay) {
    com::testing::TempDir dir("outfile");
    for (const char* n : {".~zoab12cd34", ".~zoab12cd34-journal", ".~zo0000zzzz-wal"})
        std::ofstream(dir.file(n)) << "x";
    const int held = ::open(dir.file(".~zoheld0000").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = off_t(1) << 62;
    l.l_len = 1;
    ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &l), 0);
    RemoveDeadStaged(dir.path());
    EXPECT_EQ(Hidden(dir.path()).size(), 4u);
    ::close(held);
    RemoveDeadStaged(dir.path());
    EXPECT_TRUE(InNextProcess([&] { return WriteWhole(dir.file("out"), "x"); }));
    EXPECT_EQ(Hidden(dir.path()).size(), 4u);
}

// What a child says before it ends: its failure (exit 1) or why the test is
// skipped (77).
using Say = std::function<void(const std::string&, int)>;

// `run` in a process of its own, in a mount namespace of its own; it says
// what went wrong through `say`, or returns. Why the test is skipped, or empty.
std::string InMountNamespace(const std::function<void(const Say&)>& run) {
    int said[2];
    if (::pipe(said) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(said[0]);
        const Say say = [&](const std::string& text, int code) {
            (void)!::write(said[1], text.data(), text.size());
            ::_exit(code);
        };
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            say("no mount namespace of its own", 77);
        run(say);
        say("", 0);
    }
    ::close(said[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(said[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    ::close(said[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return text;
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    return {};
}

// A folder removed and made again under the same inode number, on a file
// system without birth times (ext4 with 128-byte inodes), is swept again by
// the process that swept the one removed.
TEST(StagedTest, AFolderMadeAgainIsSweptAgain) {
    if (!Root()) GTEST_SKIP() << "a file system of its own needs root";
    com::testing::TempDir dir("outfile");
    const std::string image = dir.file("ext4.img"), mounted = dir.file("mnt");
    std::filesystem::create_directory(mounted);
    const std::string skipped = InMountNamespace([&](const Say& say) {
        const std::string make = "truncate -s 8M '" + image + "' && mkfs.ext4 -q -F -I 128 '" +
                                 image + "' 2>/dev/null && mount -o loop '" + image + "' '" +
                                 mounted + "'";
        if (std::system(make.c_str()) != 0) say("no ext4 image on a loop device", 77);
        const std::string folder = mounted + "/d";
        std::filesystem::create_directory(folder);
        struct statx st {};
        ::statx(AT_FDCWD, folder.c_str(), 0, STATX_BTIME, &st);
        if (st.stx_mask & STATX_BTIME) say("the file system gives birth times", 77);
        const ino_t first = kinds_detail::Inode(folder);
        for (int round = 0; round < 2; ++round) {
            KilledWriter(folder + "/out", Moment::Written);
            if (Hidden(folder).size() != 1) say("the killed writer left no staged file", 1);
            if (!WriteWhole(folder + "/other", "x")) say("the write failed", 1);
            if (!Hidden(folder).empty())
                say("round " + std::to_string(round) + ": the killed writer's file stays", 1);
            std::filesystem::remove_all(folder);
            std::filesystem::create_directory(folder);
            if (kinds_detail::Inode(folder) != first)
                say("the inode number did not come again", 77);
        }
    });
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// A writer of an earlier boot of this machine has ended: its staged file goes
// at the next write into the folder. Another machine's, and one named by an
// earlier release (which did not name the machine), stay.
TEST(StagedTest, AnEarlierBootsStagedFileGoes) {
    if (!Root()) GTEST_SKIP() << "a boot id of its own needs root";
    if (Slurp("/etc/machine-id").empty()) GTEST_SKIP() << "no machine id";
    com::testing::TempDir dir("outfile");
    const std::string otherBoot = dir.file("boot_id"), otherMachine = dir.file("machine-id"),
                      noMachine = dir.file("no-machine-id");
    std::ofstream(otherBoot) << "0b0e6f5c-1111-4222-8333-944445555666\n";
    std::ofstream(otherMachine) << "0123456789abcdef0123456789abcdef\n";
    std::ofstream(noMachine) << "";
    struct Case {
        const char* label;
        const char* machine;  // bound over this machine's id, or nullptr
        bool goes;
    };
    const Case cases[] = {
        {"this machine", nullptr, true},
        {"another machine", otherMachine.c_str(), false},
        {"no machine named", noMachine.c_str(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string folder = dir.file(c.label);
        std::filesystem::create_directory(folder);
        const std::string skipped = InMountNamespace([&](const Say& say) {
            if (::mount(otherBoot.c_str(), "/proc/sys/kernel/random/boot_id", nullptr, MS_BIND,
                        nullptr) != 0)
                say("no boot id of its own", 77);
            if (c.machine != nullptr &&
                ::mount(c.machine, "/etc/machine-id", nullptr, MS_BIND, nullptr) != 0)
                say("no machine id of its own", 77);
            KilledWriter(folder + "/out", Moment::Written);
        });
        if (!skipped.empty()) GTEST_SKIP() << skipped;
        ASSERT_EQ(Hidden(folder).size(), 1u);
        EXPECT_TRUE(InNextProcess([&] { return WriteWhole(folder + "/other", "x"); }));
        EXPECT_EQ(Hidden(folder).size(), c.goes ? 0u : 1u);
    }
}

// On a file system without birth times, inode generations or user attributes
// (ramfs): a process lists the folder once however often it writes there; a
// short staged name, which such a file system cannot mark, goes once nothing
// has written it for 30 days, while a fresh one and a user's look-alike
// written since stay.
TEST(StagedTest, AFolderWithoutBirthTimesIsListedOnceAndOldShortNamesGo) {
    if (!Root()) GTEST_SKIP() << "a file system of its own needs root";
    com::testing::TempDir dir("outfile");
    const std::string mounted = dir.file("mnt");
    std::filesystem::create_directory(mounted);
    const std::string skipped = InMountNamespace([&](const Say& say) {
        if (::mount("none", mounted.c_str(), "ramfs", 0, nullptr) != 0) say("no ramfs", 77);
        const std::string f = mounted + "/d";
        std::filesystem::create_directory(f);
        struct statx st {};
        ::statx(AT_FDCWD, f.c_str(), 0, STATX_BTIME, &st);
        if (st.stx_mask & STATX_BTIME) say("the file system gives birth times", 77);
        // This process: three writes, one listing.
        const bool listed = InNextProcess([&] {
            const int before = zintra_folder_listings();
            for (int i = 0; i < 3; ++i)
                if (!WriteWhole(f + "/mine", std::to_string(i))) return false;
            return zintra_folder_listings() - before == 1;
        });
        if (!listed) say("the folder was listed again after this process's own writes", 1);

        // Short names: two killed writers', one of them made old; the user's own.
        const size_t shortest = f.size() + 1 + 8;
        KilledWriter(f + "/out", Moment::Written, nullptr, shortest);
        KilledWriter(f + "/out", Moment::Written, nullptr, shortest);
        const std::vector<std::string> old = Hidden(f);
        if (old.size() != 2) say("no two short staged names left", 1);
        const timespec longAgo[2] = {{::time(nullptr) - 31 * 24 * 3600, 0},
                                     {::time(nullptr) - 31 * 24 * 3600, 0}};
        ::utimensat(AT_FDCWD, (f + "/" + old[0]).c_str(), longAgo, 0);
        std::ofstream(f + "/.~z5hello") << "the user's";
        ::chmod((f + "/.~z5hello").c_str(), 0644);
        if (Hidden(f).size() != 3) say("the short names are not all there", 1);
        if (!InNextProcess([&] { return WriteWhole(f + "/other", "x"); })) say("no write", 1);
        const std::vector<std::string> left = Hidden(f);
        if (std::find(left.begin(), left.end(), old[0]) != left.end())
            say("the old short staged name stays", 1);
        if (left.size() != 2) say(std::to_string(left.size()) + " hidden names left, not 2", 1);
        if (Slurp(f + "/.~z5hello") != "the user's") say("the user's look-alike went", 1);
    });
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

}  // namespace
}  // namespace outfile::testing
