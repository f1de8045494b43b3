#include "outfile/Output.h"
#include "outfile/PipeWait.h"

#include <outfile/testing/NameKinds.h>
#include <outfile/testing/PipeOutputs.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

namespace outfile::testing {
namespace {

const std::string kBytes = "new bytes\n";

bool ByDescriptor(const std::string& name, std::string& error) {
    Output out;
    if (!out.Open(name)) return error = out.Error(), false;
    if (::write(out.Fd(), kBytes.data(), kBytes.size()) != ssize_t(kBytes.size()))
        return error = "short write", false;
    if (!out.Commit()) return error = out.Error(), false;
    return true;
}

bool ByName(const std::string& name, std::string& error) {
    Output out;
    if (!out.Open(name, {.byName = true})) return error = out.Error(), false;
    if (out.StagedPath().empty()) return error = "no staged path", false;
    std::ofstream(out.StagedPath(), std::ios::binary) << kBytes;
    if (!out.Commit()) return error = out.Error(), false;
    return true;
}

bool Whole(const std::string& name, std::string& error) {
    return WriteWhole(name, kBytes, &error);
}

struct Way {
    const char* label;
    bool (*write)(const std::string&, std::string&);
};

// Every kind of name against every way of writing one.
TEST(OutputTest, EveryKindOfNameIsWrittenAsItsKindAllows) {
    for (const Way& way :
         {Way{"descriptor", ByDescriptor}, Way{"by name", ByName}, Way{"whole", Whole}})
        for (const Kind& kind : NameKinds()) {
            SCOPED_TRACE(std::string(way.label) + ": " + kind.label);
            if (kind.needsRoot && !Root()) continue;
            com::testing::TempDir dir("outfile", com::testing::TempBaseOthersCanPass());
            ::chmod(dir.path().c_str(), 0755);
            Prepared s = kind.make(dir.path().string());
            if (Skipped(s, kind.label)) continue;
            const auto [ok, said] = AsUser(
                [&](std::string& error) {
                    InChild(s);
                    return way.write(s.name, error);
                },
                [&] { StartReader(s); });
            Judge(s, ok, said);
            if (ok && !s.seen.empty()) {
                EXPECT_EQ(Slurp(s.seen), kBytes);
            }
        }
}

// Write failures and a refused rename reach the caller; nothing is left behind.
TEST(OutputTest, FailuresAreTheCallersAndLeaveTheOldFile) {
    std::string error;
    EXPECT_FALSE(WriteWhole("/dev/full", kBytes, &error));
    EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(ByName("/dev/full", error));
    EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;

    com::testing::TempDir dir("outfile");
    const std::string name = dir.file("out");
    Put(name, "old", 0644, ::geteuid());
    {
        Output out;
        ASSERT_TRUE(out.Open(name));
        ASSERT_TRUE(out.Staged());
        ASSERT_EQ(::write(out.Fd(), "x", 1), 1);
        // The staged file is gone from under the writer: the rename fails.
        const std::string staged = out.StagedPath();
        ASSERT_EQ(::rename(staged.c_str(), (staged + "x").c_str()), 0);
        EXPECT_FALSE(out.Commit());
        EXPECT_NE(out.Error().find("cannot replace"), std::string::npos) << out.Error();
        ::unlink((staged + "x").c_str());
    }
    EXPECT_EQ(Slurp(name), "old");
    EXPECT_TRUE(Hidden(dir.path()).empty());
}

// A pipe nobody reads is refused at once; one whose reader goes away is the
// write's failure, said with the name, while the process (SIGPIPE as the
// system sets it) goes on.
TEST(OutputTest, APipeWithoutItsReaderIsTheWritesFailure) {
    com::testing::TempDir dir("outfile");
    const std::string pipe = dir.file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    Output unread;
    EXPECT_FALSE(unread.Open(pipe));
    EXPECT_EQ(unread.Errno(), ENXIO);
    EXPECT_NE(unread.Error().find("no program reads this pipe"), std::string::npos);
    EXPECT_NE(unread.Error().find("pipe"), std::string::npos);

    const std::string big(1 << 20, 'x');
    const std::function<bool(Output&)> ways[] = {
        [&](Output& out) { return out.Open(pipe) && out.Write(big) && out.Commit(); },
        [&](Output& out) {
            if (!out.Open(pipe, {.byName = true})) return false;
            std::ofstream(out.StagedPath(), std::ios::binary) << big;
            return out.Commit();
        },
    };
    for (const auto& way : ways) {
        // The reader is there before the open and goes after 100 bytes.
        const int fd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        std::thread reader([fd] {
            char hundred[100];
            for (size_t got = 0; got < sizeof hundred;) {
                pollfd p{fd, POLLIN, 0};
                (void)::poll(&p, 1, -1);
                const ssize_t n = ::read(fd, hundred + got, sizeof hundred - got);
                if (n == 0) break;
                if (n > 0) got += size_t(n);
            }
            ::close(fd);
        });
        Output out;
        const bool ok = way(out);
        reader.join();
        EXPECT_FALSE(ok);
        EXPECT_EQ(out.Errno(), EPIPE);
        EXPECT_NE(out.Error().find("the program reading this pipe stopped reading"),
                  std::string::npos)
            << out.Error();
        EXPECT_NE(out.Error().find(pipe), std::string::npos) << out.Error();
    }
    std::string error;
    EXPECT_FALSE(WriteWhole(pipe, big, &error));
    EXPECT_NE(error.find("no program reads this pipe"), std::string::npos) << error;
    EXPECT_TRUE(Hidden(dir.path()).empty());
}

// A reader that holds the pipe and takes nothing: the writing thread's waiter
// is asked while the write waits, and a waiter that stops gives it up; one
// that goes on sees the write end whole once the reader reads.
TEST(OutputTest, AHeldPipeAsksTheThreadsWaiter) {
    com::testing::TempDir dir("outfile");
    const std::string pipe = dir.file("held");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string big(1 << 20, 'x');
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "waited out");
        const int fd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        int asked = 0;
        std::string named;
        std::thread reader;
        {
            const PipeWaitScope scope([&](const std::string& name) {
                named = name;
                if (++asked == 3 && !stop) reader = ReadAllInThread(fd);
                return !stop || asked < 3;
            });
            Output out;
            ASSERT_TRUE(out.Open(pipe));
            const bool ok = out.Write(big) && out.Commit();
            EXPECT_EQ(ok, !stop) << out.Error();
            EXPECT_EQ(out.Errno(), stop ? ECANCELED : 0);
            if (stop) EXPECT_EQ(out.Reason(), "the write was stopped");
        }
        if (reader.joinable()) reader.join();
        ::close(fd);
        EXPECT_GE(asked, 3);
        EXPECT_EQ(named, pipe);
        EXPECT_FALSE(CurrentPipeWaiter());
    }
}

// A file written in place (a second link; one in a folder the user may not
// write, staged in the temp folder) on a disk with 8 KB left: it keeps its old
// content until the new content stands whole, and a stream that does not fit
// is said as the disk's answer, also where the file system reserves no room
// (the old content copied aside is put back).
TEST(OutputTest, AFileWrittenInPlaceKeepsItsOldContentUntilTheNewStandsWhole) {
    if (!Root()) GTEST_SKIP() << "a tmpfs of its own needs root";
    struct Case {
        const char* label;
        bool folderOpen;  // the user may write the folder (the file has a second link there)
        size_t bytes, chunks;
        bool byDescriptor, noReservation, fits;
    };
    const Case cases[] = {
        {"second link, 10 chunks", true, 120000, 10, false, false, false},
        {"second link, 10 chunks on the descriptor", true, 120000, 10, true, false, false},
        {"second link, one write, no reservation", true, 120000, 1, false, true, false},
        {"closed folder, one write", false, 120000, 1, false, false, false},
        {"closed folder, one write, no reservation", false, 120000, 1, false, true, false},
        {"closed folder, 10 chunks on the descriptor", false, 120000, 10, true, false, false},
        {"closed folder, a shorter file", false, 20000, 4, true, false, true},
        {"closed folder, a shorter file, no reservation", false, 20000, 1, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        com::testing::TempDir dir("outfile", com::testing::TempBaseOthersCanPass());
        ::chmod(dir.path().c_str(), 0755);
        const std::string folder = dir.file("filling");
        std::filesystem::create_directory(folder);
        Prepared s = kinds_detail::FillingDisk(folder, 0644, User(), c.folderOpen, 8192);
        if (Skipped(s, c.label)) continue;
        if (!c.folderOpen) {
            ::chown(folder.c_str(), 0, 0);
            ::chmod(folder.c_str(), 0755);
        }
        const ino_t inode = kinds_detail::Inode(s.seen);
        std::string content;
        for (size_t i = 0; content.size() < c.bytes; ++i) content += char('a' + i % 26);
        const auto [ok, said] = AsUser([&](std::string& error) {
            if (c.noReservation) ::setenv("ZINTRA_NO_FALLOCATE", "1", 1);
            Output out;
            if (!out.Open(s.name)) return error = out.Error(), false;
            const size_t chunk = c.bytes / c.chunks;
            for (size_t at = 0; at < c.bytes; at += chunk) {
                const std::string_view part = std::string_view(content).substr(at, chunk);
                if (c.byDescriptor) {
                    for (size_t done = 0; done < part.size();) {
                        const ssize_t n = ::write(out.Fd(), part.data() + done, part.size() - done);
                        if (n <= 0) return error = out.Name() + ": " + std::strerror(errno), false;
                        done += size_t(n);
                    }
                } else if (!out.Write(part)) {
                    return error = out.Error(), false;
                }
            }
            if (!out.Commit()) return error = out.Error(), false;
            return true;
        });
        const std::string now = Slurp(s.seen);
        if (c.fits) {
            EXPECT_TRUE(ok) << said;
            EXPECT_TRUE(now == content) << now.size() << " bytes";
            EXPECT_EQ(kinds_detail::Inode(s.seen), inode);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(said.find(std::strerror(ENOSPC)), std::string::npos) << said;
            // How much room the file written in place needs, and has (a writer on
            // the descriptor says its own failure).
            if (!c.byDescriptor || !c.folderOpen) {
                EXPECT_NE(said.find("written in place"), std::string::npos) << said;
                EXPECT_NE(said.find(" free, "), std::string::npos) << said;
                EXPECT_NE(said.find(" needed)"), std::string::npos) << said;
            }
            EXPECT_TRUE(now == s.old) << now.size() << " bytes, " << now.substr(0, 8) << "...";
        }
        if (!s.also.empty()) {
            EXPECT_EQ(Slurp(s.also), now);
        }
        EXPECT_TRUE(Hidden(folder).empty());
        EXPECT_FALSE(std::filesystem::exists(folder + "/out~"));
    }
}

// Runs `write` in a process of its own (which sweeps the folder it writes in
// afresh): whether it ended by itself, and what it said.
std::pair<bool, std::string> InChildProcess(const std::function<std::string()>& write) {
    int said[2];
    if (::pipe(said) != 0) return {false, "no pipe"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(said[0]);
        const std::string text = write();
        (void)!::write(said[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(said[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(said[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    ::close(said[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status), text};
}

// A copy-in into a file written in place that fails or is killed part way,
// where the room is reserved and where it is not, beside the user's own `out~`
// or not: the old content comes back, or it and the whole new content stand
// under names the next write into the folder leaves, and the failure names them.
TEST(OutputTest, ACopyInThatFailsOrIsKilledLeavesAWholeCopyNamed) {
    ASSERT_EQ(zintra_file_refusals_loaded(), 1);
    enum class Fault { OneWrite, EveryWriteFrom, Kill };
    struct Case {
        const char* label;
        Fault fault;
        size_t bytes;
    };
    const Case cases[] = {
        {"one failing write, a longer file", Fault::OneWrite, 300000},
        {"one failing write, a shorter file", Fault::OneWrite, 100000},
        {"every write failing, a longer file", Fault::EveryWriteFrom, 300000},
        {"every write failing, a shorter file", Fault::EveryWriteFrom, 100000},
        {"killed, a longer file", Fault::Kill, 300000},
        {"killed, a shorter file", Fault::Kill, 100000},
    };
    const std::string old(200000, 'o'), usersOwn = "the user's own backup";
    for (const bool reserved : {true, false})
        for (const bool ownBackup : {false, true})
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.label) + (reserved ? ", reserved" : ", no reservation") +
                             (ownBackup ? ", the user's own out~" : ""));
                com::testing::TempDir dir("outfile");
                const std::string name = dir.file("out");
                Put(name, old, 0644, ::geteuid());
                ASSERT_EQ(::link(name.c_str(), dir.file("second").c_str()), 0);
                if (ownBackup) Put(dir.file("out~"), usersOwn, 0644, ::geteuid());
                const ino_t inode = kinds_detail::Inode(name);
                std::string content;
                for (size_t i = 0; content.size() < c.bytes; ++i) content += char('a' + i % 26);
                // The second write into the file fails (and for one fault, those after).
                const std::string fault =
                    std::to_string(inode) +
                    (c.fault == Fault::OneWrite         ? ":2:1:" + std::to_string(EIO)
                     : c.fault == Fault::EveryWriteFrom ? ":2:0:" + std::to_string(EIO)
                                                        : ":2:1:kill");
                const auto [ended, said] = InChildProcess([&] {
                    if (!reserved) ::setenv("ZINTRA_NO_FALLOCATE", "1", 1);
                    Output out;
                    if (!out.Open(name) || out.Staged() || !out.Write(content))
                        return "not written in place: " + out.Error();
                    ::setenv("ZINTRA_FAIL_WRITE", fault.c_str(), 1);
                    return out.Commit() ? std::string("committed") : "failed: " + out.Error();
                });
                EXPECT_EQ(ended, c.fault != Fault::Kill) << said;
                // The next process's write into the folder.
                EXPECT_TRUE(InChildProcess([&] {
                                return WriteWhole(dir.file("other"), "other") ? "ok" : "failed";
                            }).second == "ok");
                EXPECT_EQ(kinds_detail::Inode(name), inode);
                EXPECT_TRUE(Hidden(dir.path()).empty())
                    << Hidden(dir.path()).size() << " left, " << Hidden(dir.path()).front();
                if (ownBackup) {
                    EXPECT_EQ(Slurp(dir.file("out~")), usersOwn);
                }
                const std::string oldCopy = dir.file(ownBackup ? "out.~1~" : "out~");
                if (c.fault == Fault::OneWrite) {
                    // Put back whole, nothing beside.
                    EXPECT_EQ(said.rfind("failed: ", 0), 0u) << said;
                    EXPECT_NE(said.find(std::strerror(EIO)), std::string::npos) << said;
                    EXPECT_NE(said.find("keeps its old content"), std::string::npos) << said;
                    EXPECT_TRUE(Slurp(name) == old) << Slurp(name).size() << " bytes";
                    EXPECT_TRUE(Slurp(dir.file("second")) == old);
                    EXPECT_FALSE(std::filesystem::exists(dir.file("out.new~")));
                    EXPECT_FALSE(std::filesystem::exists(oldCopy));
                    continue;
                }
                EXPECT_TRUE(Slurp(oldCopy) == old) << oldCopy << ": " << Slurp(oldCopy).size();
                EXPECT_TRUE(Slurp(dir.file("out.new~")) == content)
                    << Slurp(dir.file("out.new~")).size() << " bytes";
                if (c.fault == Fault::EveryWriteFrom) {
                    EXPECT_EQ(said.rfind("failed: ", 0), 0u) << said;
                    EXPECT_NE(said.find(std::strerror(EIO)), std::string::npos) << said;
                    EXPECT_NE(said.find("half written"), std::string::npos) << said;
                    EXPECT_NE(said.find(oldCopy), std::string::npos) << said;
                    EXPECT_NE(said.find(dir.file("out.new~")), std::string::npos) << said;
                }
            }
}

// Once the new content stands under the name (renamed over it, or copied into a file written
// in place and synced), a close that fails after does not undo it: the write succeeded.
TEST(OutputTest, AFileThatStandsIsWrittenWhateverItsCloseSays) {
    ASSERT_EQ(zintra_file_refusals_loaded(), 1);
    com::testing::TempDir dir("outfile");
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "second link" : "one link");
        const std::string name = dir.file(linked ? "linked" : "single");
        Put(name, "old", 0644, ::geteuid());
        if (linked) {
            ASSERT_EQ(::link(name.c_str(), (name + "-second").c_str()), 0);
        }
        Output out;
        ASSERT_TRUE(out.Open(name));
        EXPECT_EQ(out.Staged(), !linked);
        ASSERT_TRUE(out.Write(kBytes));
        ::setenv("ZINTRA_REFUSE_CLOSE_OF", name.c_str(), 1);
        const bool committed = out.Commit();
        ::unsetenv("ZINTRA_REFUSE_CLOSE_OF");
        EXPECT_TRUE(committed) << out.Error();
        EXPECT_EQ(out.Errno(), 0);
        EXPECT_EQ(Slurp(name), kBytes);
    }
    EXPECT_TRUE(Hidden(dir.path()).empty());
}

// What Open made goes again when the write is dropped; a file written in place keeps its
// bytes, also where some were written.
TEST(OutputTest, AbandonLeavesWhatWasThere) {
    com::testing::TempDir dir("outfile");
    {
        Output out;
        ASSERT_TRUE(out.Open(dir.file("new")));
        out.Abandon();
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("new")));
    Put(dir.file("linked"), "old", 0644, ::geteuid());
    ASSERT_EQ(::link(dir.file("linked").c_str(), dir.file("second").c_str()), 0);
    for (const bool written : {false, true}) {
        Output out;
        ASSERT_TRUE(out.Open(dir.file("linked")));
        EXPECT_FALSE(out.Staged());
        EXPECT_TRUE(out.Seekable());
        if (written) {
            ASSERT_TRUE(out.Write("new content"));
            // A header put back at the start, as the stream writers do.
            ASSERT_EQ(::pwrite(out.Fd(), "N", 1, 0), 1);
        }
    }
    EXPECT_EQ(Slurp(dir.file("second")), "old");
    EXPECT_EQ(Slurp(dir.file("linked")), "old");
    EXPECT_TRUE(Hidden(dir.path()).empty());
}

// A new name appears only once its content stands whole: with the mask's
// mode, never empty or half-written meanwhile, and a writer that ends first
// leaves nothing under it.
TEST(OutputTest, ANewNameAppearsOnlyWhole) {
    com::testing::TempDir dir("outfile");
    const std::string name = dir.file("new scene");
    const mode_t mask = ::umask(027);
    Output out;
    ASSERT_TRUE(out.Open(name)) << out.Error();
    EXPECT_TRUE(out.Created());
    ASSERT_TRUE(out.Write("first half "));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(name)));
    ASSERT_TRUE(out.Write("and the rest"));
    ASSERT_TRUE(out.Commit()) << out.Error();
    ::umask(mask);
    EXPECT_EQ(Slurp(name), "first half and the rest");
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_TRUE(Hidden(dir.path()).empty());

    // A writer killed before its commit.
    const pid_t pid = ::fork();
    if (pid == 0) {
        Output killed(dir.file("never"));
        (void)killed.Write("part");
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(std::filesystem::exists(dir.file("never")));
    // The next process's write there (this one has looked at the folder once).
    const pid_t next = ::fork();
    if (next == 0) ::_exit(WriteWhole(name, "again") ? 0 : 1);
    ASSERT_EQ(::waitpid(next, &status, 0), next);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(Hidden(dir.path()).empty()) << "the killed writer's staged file stays";
}

// Beside a name as long as the system allows, and within a caller's bound.
TEST(OutputTest, StagedNamesAreShort) {
    com::testing::TempDir dir("outfile");
    const std::string longName = dir.file(std::string(255, 'n'));
    EXPECT_TRUE(WriteWhole(longName, kBytes));
    EXPECT_EQ(Slurp(longName), kBytes);
    Output out;
    const std::string name = dir.file("out");
    const size_t longest = dir.path().string().size() + 1 + 6;
    ASSERT_TRUE(out.Open(name, {.longest = longest}));
    EXPECT_LE(out.StagedPath().size(), longest);
    EXPECT_TRUE(out.Write(kBytes));
    EXPECT_TRUE(out.Commit());
    // What marks a short staged name as this routine's does not stay on the file it became.
    std::vector<char> names(4096);
    const ssize_t n = ::listxattr(name.c_str(), names.data(), names.size());
    EXPECT_EQ(std::string(names.data(), size_t(std::max<ssize_t>(n, 0))).find("zintra"),
              std::string::npos);
    EXPECT_EQ(Slurp(name), kBytes);
}

}  // namespace
}  // namespace outfile::testing
