#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "com/CheckLibrary.h"
#include "com/ClassRegistry.h"
#include "com/testing/FileNotes.h"
#include "com/testing/MapVerdicts.h"
#include "com/testing/TempDir.h"

namespace {

namespace fs = std::filesystem;
using com::testing::FileNotes;
using com::testing::MapVerdicts;

constexpr const char* kAbi = "zintra_test_abi";
const std::string kTwoStarts = "the program ended while it loaded, at two starts in a row";

// A start in a child process, as the program is one: it takes the notes the
// last start left in `notes` and loads `library`.
pid_t StartLoading(const fs::path& notes, const std::string& library) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        com::MarkLoadsEndedByCrash();
        FileNotes start(notes);
        com::SetLoadNotes(&start);
        com::ClassRegistry registry;
        registry.LoadLibrary(library);
        std::_Exit(0);
    }
    return pid;
}

// Kills the start with SIGKILL the moment its note names `library`, as a
// user, a logout or the memory killer may; whether it was so ended.
bool KillAtNote(pid_t start, const fs::path& notes, const std::string& library) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto noted = [&] {
        const std::string note = com::ReadNoteFile(notes);
        return note.rfind(std::to_string(start) + ":", 0) == 0 &&
               note.find(library) != std::string::npos;
    };
    while (!noted() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::kill(start, SIGKILL);
    int status = 0;
    return ::waitpid(start, &status, 0) == start && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGKILL;
}

// The verdict of a start that reads the notes the last one left.
std::string Verdict(const fs::path& notes, const std::string& library, MapVerdicts& verdicts) {
    FileNotes start(notes);
    com::SetLoadNotes(&start);
    const std::string reason = com::CheckLibrary(library, kAbi, &verdicts).Reason;
    com::SetLoadNotes(nullptr);
    return reason;
}

// A start killed in a load proves nothing of the library: the next start
// loads it again, noted again, and only a second start in a row that ends in
// the same load leaves it out. A start that finishes the load in between
// clears the suspicion.
TEST(LoadNotes, AStartKilledInALoadLeavesTheFileOutOnlyAtTheSecondInARow) {
    com::testing::TempDir dir("com_killed");
    const std::string slow = dir.file("Slow.so");
    fs::copy_file(std::string(ZCOM_HOSTILE_DIR) + "/hostile_waits.so", slow);
    const fs::path notes = dir.path() / "notes";
    MapVerdicts verdicts;
    ASSERT_EQ(com::CheckLibrary(slow, kAbi, &verdicts).Reason, "");

    ::setenv("HOSTILE_WAITS", "1", 1);
    ASSERT_TRUE(KillAtNote(StartLoading(notes, slow), notes, slow));
    EXPECT_EQ(Verdict(notes, slow, verdicts), "");
    // The next start finishes that load: its note goes.
    ::unsetenv("HOSTILE_WAITS");
    {
        FileNotes start(notes);
        const pid_t pid = StartLoading(notes, slow);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_FALSE(fs::exists(notes));
    }

    // Killed there again, once: loaded again. Killed at the start after,
    // in the same load: left out, and kept so.
    ::setenv("HOSTILE_WAITS", "1", 1);
    ASSERT_TRUE(KillAtNote(StartLoading(notes, slow), notes, slow));
    EXPECT_EQ(Verdict(notes, slow, verdicts), "");
    {
        FileNotes second(notes);
        com::SetLoadNotes(&second);
        const pid_t pid = StartLoading(notes, slow);
        com::SetLoadNotes(nullptr);
        ASSERT_TRUE(KillAtNote(pid, notes, slow));
    }
    ::unsetenv("HOSTILE_WAITS");
    EXPECT_EQ(Verdict(notes, slow, verdicts), kTwoStarts);
    fs::remove(notes);
    const uint64_t trials = com::LibraryTrials();
    EXPECT_EQ(Verdict(notes, slow, verdicts), kTwoStarts);
    EXPECT_EQ(com::LibraryTrials(), trials);
}

// Whatever sits where the note is kept, reading it gives no note at once (a
// FIFO does not block, a folder does not fail the start, a large file is not
// read), and writing it writes neither through a link nor through a second
// name of another file. Nothing blames the library on such a note.
TEST(LoadNotes, WhatSitsInTheNotesPlaceIsNoNoteAndIsNotWrittenThrough) {
    com::testing::TempDir dir("com_note_files");
    const std::string plugin = std::string(ZCOM_TEST_PLUGIN_DIR) + "/com_test_plugin.so";
    const fs::path other = dir.path() / "other";
    const std::string kept = "what the user keeps\n";
    struct Case {
        const char* name;
        void (*make)(const fs::path& note, const fs::path& other);
        bool written;  // whether a note can be kept there
        bool read;     // whether what is there reads as a note's text
    };
    const std::vector<Case> cases = {
        {"fifo", [](const fs::path& n, const fs::path&) { ::mkfifo(n.c_str(), 0600); }, true,
         false},
        {"folder", [](const fs::path& n, const fs::path&) { fs::create_directory(n); }, false,
         false},
        {"link", [](const fs::path& n, const fs::path& o) { fs::create_symlink(o, n); }, true,
         false},
        {"dangling link",
         [](const fs::path& n, const fs::path& o) { fs::create_symlink(o.string() + "-none", n); },
         true, false},
        {"second name", [](const fs::path& n, const fs::path& o) { fs::create_hard_link(o, n); },
         true, true},
        {"100 MB",
         [](const fs::path& n, const fs::path&) {
             std::ofstream(n) << "1\t2\t1-\t/x";
             fs::resize_file(n, 100u << 20);
         },
         true, false},
        {"garbage",
         [](const fs::path& n, const fs::path&) {
             std::ofstream(n, std::ios::binary) << std::string("\t\x01\xff\t!!\t\t\0\n", 10);
         },
         true, true},
    };
    const std::string note = "1:2\tstamp\t1-\t/a/library.so";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir.path() / "plugin-loading";
        std::error_code ignored;
        fs::remove_all(file, ignored);
        std::ofstream(other, std::ios::trunc) << kept;
        c.make(file, other);
        EXPECT_EQ(com::ReadNoteFile(file.string()).empty(), !c.read);
        FileNotes left(file);
        com::SetLoadNotes(&left);
        EXPECT_EQ(com::CheckLibrary(plugin).Reason, "");
        com::SetLoadNotes(nullptr);

        const int fd = com::WriteNoteFile(file.string(), note);
        EXPECT_EQ(fd >= 0, c.written);
        if (fd >= 0) ::close(fd);
        if (c.written) {
            EXPECT_EQ(com::ReadNoteFile(file.string()), note);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        }
        std::ifstream in(other);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kept);
        EXPECT_FALSE(fs::exists(other.string() + "-none"));
    }
}

// How a child that takes `signal` while a note stands ends, with or without
// the crash mark; the note it leaves in `notes`.
int EndOfCrash(int signal, bool marked, const fs::path& notes, std::string* left) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (marked) com::MarkLoadsEndedByCrash();
        FileNotes start(notes);
        com::SetLoadNotes(&start);
        com::ClassRegistry registry;
        // The entry of a library loaded, as the crash comes in the load.
        ::setenv("HOSTILE_WAITS", "1", 1);
        std::thread([signal] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ::raise(signal);
        }).detach();
        registry.LoadLibrary(std::string(ZCOM_HOSTILE_DIR) + "/hostile_waits.so");
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    *left = com::ReadNoteFile(notes);
    std::error_code ignored;
    fs::remove(notes, ignored);
    return status;
}

// Each crash signal marks the note that stands, and ends the process as it
// would have without the mark (the same signal, or whatever the action that
// was there before does).
TEST(LoadNotes, ACrashInALoadMarksItsNoteAndEndsAsItWould) {
    com::testing::TempDir dir("com_crash");
    const fs::path notes = dir.path() / "notes";
    for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
        SCOPED_TRACE(signal);
        std::string plain, marked;
        const int without = EndOfCrash(signal, false, notes, &plain);
        EXPECT_EQ(EndOfCrash(signal, true, notes, &marked), without);
        EXPECT_NE(plain.find("\t1-\t"), std::string::npos) << plain;
        EXPECT_NE(marked.find("\t1!\t"), std::string::npos) << marked;
        EXPECT_FALSE(WIFEXITED(without) && WEXITSTATUS(without) == 0);
    }
}

std::size_t Threads() {
    return std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator());
}

// A library refused after its entry ran (here one whose entry starts a
// thread and registers nothing) is judged again at each scan without running
// again: the threads stay as many. A new content of the file runs again.
TEST(LoadNotes, ALibraryRefusedAfterItRanDoesNotRunAgainAtTheNextScan) {
    com::testing::TempDir dir("com_refused");
    fs::copy_file(std::string(ZCOM_HOSTILE_DIR) + "/hostile_threads.so", dir.path() / "Spins.so");
    const std::string spins = dir.file("Spins.so");
    const std::size_t before = Threads();
    // After the first run: a sanitizer starts a thread of its own at the
    // first thread the library starts.
    std::size_t ran = 0;
    const std::string refused = "does not register ZintraTest.Spins";
    for (int scan = 0; scan < 5; ++scan) {
        com::ClassRegistry registry;
        std::string why;
        EXPECT_FALSE(registry.LoadLibrary(spins, &why, "ZintraTest.Spins"));
        EXPECT_EQ(why, refused);
        // Judged again by what it registered, for another class asked.
        EXPECT_FALSE(registry.LoadLibrary(spins, &why, "ZintraTest.Other"));
        EXPECT_EQ(why, "does not register ZintraTest.Other");
        EXPECT_EQ(registry.LoadFolder(dir.path().string()).size(), 0u);
        if (scan == 0) {
            ran = Threads();
            EXPECT_GT(ran, before);
        }
        EXPECT_EQ(Threads(), ran) << "scan " << scan;
    }
    // Any change of the file gives it another stamp.
    const fs::path file = spins;
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1));
    com::ClassRegistry registry;
    EXPECT_FALSE(registry.LoadLibrary(spins, nullptr, "ZintraTest.Spins"));
    EXPECT_EQ(Threads(), ran + 1);
}

}  // namespace
