#include "com/ProcessState.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../src/ProcessStatus.h"
#include "com/ClassRegistry.h"
#include "com/testing/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Stand for the exit handlers of Qt and the libraries, which in a forked
// copy wait for threads the fork did not copy: one registered before the
// program's start and one long after, at a first use.
void EarlyHandler() {
    ::_exit(70);
}
void LateHandler() {
    ::_exit(71);
}

// How a copy of this process made by fork, running `copy`, ended: its exit
// status, or 1000 + the signal that ended it.
int CopyEnds(void (*copy)()) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        copy();
        ::_exit(99);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// A copy that calls exit ends with its status before any of the program's
// exit handlers, those registered after the start included, however it was
// made; the program's own exit still runs them.
TEST(ForkedCopies, ACopyThatCallsExitEndsAtOnceWithItsStatus) {
    struct Case {
        const char* what;
        void (*copy)();
        int status;
    };
    static const Case cases[] = {
        {"exit after an exec that failed",
         [] {
             char* const argv[] = {const_cast<char*>("zintra-no-such-program"), nullptr};
             ::execvp(argv[0], argv);
             std::exit(127);
         },
         127},
        {"exit(0)", [] { std::exit(0); }, 0},
        {"a copy of a copy", [] { std::exit(CopyEnds([] { std::exit(9); }) + 1); }, 10},
        {"a copy made on another thread",
         [] {
             int status = -1;
             std::thread([&] { status = CopyEnds([] { std::exit(3); }); }).join();
             std::exit(status + 1);
         },
         4},
    };
    constexpr size_t kCases = sizeof cases / sizeof cases[0];
    int answer[2];
    ASSERT_EQ(::pipe(answer), 0);
    // The program, in a process of its own: the test's own never ends so.
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        std::atexit(EarlyHandler);
        com::EndForkedCopiesAtExit();
        std::atexit(LateHandler);
        int statuses[kCases];
        for (size_t i = 0; i < kCases; ++i) statuses[i] = CopyEnds(cases[i].copy);
        [[maybe_unused]] const ssize_t n = ::write(answer[1], statuses, sizeof statuses);
        std::exit(0);
    }
    ::close(answer[1]);
    int statuses[kCases] = {};
    EXPECT_EQ(::read(answer[0], statuses, sizeof statuses), ssize_t(sizeof statuses));
    ::close(answer[0]);
    for (size_t i = 0; i < kCases; ++i) EXPECT_EQ(statuses[i], cases[i].status) << cases[i].what;
    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 71) << "the program's own exit handlers did not run first";
}

struct State {
    rlimit files{};
    std::string folder;
    bool usr1Blocked = false;

    static State Now() {
        State s;
        ::getrlimit(RLIMIT_NOFILE, &s.files);
        s.folder = fs::current_path().string();
        sigset_t mask;
        ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
        s.usr1Blocked = ::sigismember(&mask, SIGUSR1) == 1;
        return s;
    }
    void Restore() const {
        ::setrlimit(RLIMIT_NOFILE, &files);
        fs::current_path(folder);
        sigset_t mask;
        sigemptyset(&mask);
        sigaddset(&mask, SIGUSR1);
        ::pthread_sigmask(usr1Blocked ? SIG_BLOCK : SIG_UNBLOCK, &mask, nullptr);
    }
};

// A library whose constructor changes the working folder and whose entry
// lowers the limit on open files to 24 and blocks a signal leaves the
// process as it found it, each change named with the file; the registry
// refuses it as it registers nothing, and later opens pass 24 descriptors.
TEST(KeptProcessState, WhatALibraryChangesIsPutBackAndTheFileNamed) {
    com::testing::TempDir dir("com_state");
    const std::string library = dir.file("Limits.so");
    fs::copy_file(std::string(ZCOM_HOSTILE_DIR) + "/hostile_limits.so", library);
    const fs::path started = fs::current_path();
    fs::current_path(dir.path());
    const State before = State::Now();
    ASSERT_GT(before.files.rlim_cur, 64u);

    ::testing::internal::CaptureStderr();
    com::ClassRegistry registry;
    std::string error;
    const bool loaded = registry.LoadLibrary(library, &error, "ZintraOperation6.Limits");
    const std::string said = ::testing::internal::GetCapturedStderr();
    const State after = State::Now();
    before.Restore();
    fs::current_path(started);

    EXPECT_FALSE(loaded);
    EXPECT_EQ(error, "does not register ZintraOperation6.Limits");
    EXPECT_EQ(after.files.rlim_cur, before.files.rlim_cur);
    EXPECT_EQ(after.files.rlim_max, before.files.rlim_max);
    EXPECT_EQ(after.folder, before.folder);
    EXPECT_EQ(after.usr1Blocked, before.usr1Blocked);
    const std::string program = program_invocation_short_name;
    EXPECT_NE(said.find(program + ": the plug-in " + library +
                        " changed the program's working folder; it is put back\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(program + ": the plug-in " + library +
                        " changed the program's limit on open files and signal mask; they are "
                        "put back\n"),
              std::string::npos)
        << said;

    std::vector<int> opened;
    for (int i = 0; i < 48; ++i) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) break;
        opened.push_back(fd);
    }
    EXPECT_EQ(opened.size(), 48u);
    for (const int fd : opened) ::close(fd);
}

// A library whose entry sets the file creation mask to 0 and moves HOME
// and XDG_CONFIG_HOME, where the settings are found, leaves them as they
// were: the program's files keep their modes and its settings their place.
TEST(KeptProcessState, TheFileCreationMaskAndTheSettingsFolderArePutBack) {
    com::testing::TempDir dir("com_state");
    const std::string library = dir.file("Settings.so");
    fs::copy_file(std::string(ZCOM_HOSTILE_DIR) + "/hostile_settings.so", library);
    const mode_t mask = ::umask(027);
    const char* home = ::getenv("HOME");
    const std::string homeBefore = home ? home : "";
    ::setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);

    ::testing::internal::CaptureStderr();
    com::ClassRegistry registry;
    std::string error;
    registry.LoadLibrary(library, &error, "ZintraOperation6.Settings");
    const std::string said = ::testing::internal::GetCapturedStderr();
    const mode_t maskAfter = ::umask(mask);
    const char* homeAfter = ::getenv("HOME");
    const char* configAfter = ::getenv("XDG_CONFIG_HOME");
    const std::string configAfterText = configAfter ? configAfter : "(unset)";
    ::unsetenv("XDG_CONFIG_HOME");
    if (home) ::setenv("HOME", homeBefore.c_str(), 1);

    EXPECT_EQ(maskAfter, mode_t(027));
    EXPECT_EQ(homeAfter ? std::string(homeAfter) : "(unset)", home ? homeBefore : "(unset)");
    EXPECT_EQ(configAfterText, dir.file("config"));
    EXPECT_NE(said.find(": the plug-in " + library +
                        " changed the program's file creation mask, HOME and XDG_CONFIG_HOME; "
                        "they are put back\n"),
              std::string::npos)
        << said;
}

// What `body`, run in a copy of this process as a user, who has no right to
// raise a hard limit, writes on its error output; and a word when the copy
// did not end with 0.
std::string ErrorOutputAsUser(void (*body)()) {
    int answer[2];
    if (::pipe(answer) != 0) return "(no pipe)";
    const pid_t child = ::fork();
    if (child == 0) {
        if (::getuid() == 0 && ::setresuid(65534, 65534, 65534) != 0) ::_exit(2);
        if (::dup2(answer[1], 2) < 0) ::_exit(3);
        body();
        ::_exit(0);
    }
    ::close(answer[1]);
    std::string said;
    char buffer[256];
    for (ssize_t n; (n = ::read(answer[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
    ::close(answer[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        said += "(the copy did not end with 0)";
    return said;
}

// A hard limit lowered cannot be raised again by a process without the
// right to: it is named as not put back, and nothing else is said to be.
TEST(KeptProcessState, SaysWhatItCouldNotPutBack) {
    const std::string said = ErrorOutputAsUser([] {
        std::string said;
        {
            com::KeptProcessState quiet("quiet.so");
            for (const std::string& change : quiet.PutBack()) said += change + ";";
        }
        com::KeptProcessState kept("lowers.so");
        rlimit files{};
        ::getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_max = files.rlim_cur = files.rlim_cur - 1;
        if (::setrlimit(RLIMIT_NOFILE, &files) != 0) ::_exit(3);
        said += kept.Refusal() + ";";
        for (const std::string& change : kept.PutBack()) said += change + ";";
        [[maybe_unused]] const ssize_t n = ::write(2, said.data(), said.size());
        // Before the keeper's end, which would say it again.
        ::_exit(0);
    });
    EXPECT_EQ(said,
              "the library lowers the program's limit on open files, which cannot be raised "
              "again;limit on open files (not put back);");
}

// What a library sets of the signals' handling and of the XDG_ variables
// (the data and cache folders, and one it adds) is put back and named; what
// it set back as it was is not.
TEST(KeptProcessState, SignalHandlingAndTheXdgFoldersArePutBack) {
    struct sigaction term {
    }, hup{};
    ::sigaction(SIGTERM, nullptr, &term);
    ::sigaction(SIGHUP, nullptr, &hup);
    ::setenv("XDG_DATA_HOME", "/data/before", 1);
    ::unsetenv("XDG_ZINTRA_TEST_ADDED");
    std::vector<std::string> said;
    {
        com::KeptProcessState kept("handling.so");
        ::signal(SIGTERM, SIG_IGN);
        ::signal(SIGHUP, SIG_IGN);
        ::sigaction(SIGHUP, &hup, nullptr);
        ::setenv("XDG_DATA_HOME", "/plugin/data", 1);
        ::setenv("XDG_ZINTRA_TEST_ADDED", "1", 1);
        said = kept.PutBack();
    }
    struct sigaction termAfter {};
    ::sigaction(SIGTERM, nullptr, &termAfter);
    const char* data = ::getenv("XDG_DATA_HOME");
    EXPECT_EQ(termAfter.sa_handler, term.sa_handler);
    EXPECT_EQ(data ? std::string(data) : "(unset)", "/data/before");
    EXPECT_EQ(::getenv("XDG_ZINTRA_TEST_ADDED"), nullptr);
    EXPECT_EQ(said, (std::vector<std::string>{"handling of SIGTERM", "XDG_DATA_HOME",
                                              "XDG_ZINTRA_TEST_ADDED"}));
    ::unsetenv("XDG_DATA_HOME");
}

// The locale a library's call sets, adds or takes away (LANG, LANGUAGE, LC_ALL
// and every LC_ one) is put back and named: the session's numbers, and those
// of the programs it starts, keep the user's convention.
TEST(KeptProcessState, TheLocaleVariablesArePutBack) {
    struct Case {
        const char* name;
        const char* before;  // nullptr: unset
        const char* during;  // nullptr: taken away
    };
    const Case cases[] = {
        {"LANG", "en_US.UTF-8", "de_DE.UTF-8"},
        {"LANGUAGE", "en_US:en", "de"},
        {"LC_ALL", "C", nullptr},
        {"LC_NUMERIC", nullptr, "de_DE.UTF-8"},
        {"LC_TIME", "en_GB.UTF-8", "fr_FR.UTF-8"},
        {"LC_ZINTRA_TEST", nullptr, "1"},
    };
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const Case& c : cases) {
        const char* was = ::getenv(c.name);
        saved.emplace_back(c.name, was ? std::optional<std::string>(was) : std::nullopt);
        c.before ? ::setenv(c.name, c.before, 1) : ::unsetenv(c.name);
    }
    std::vector<std::string> said;
    {
        com::KeptProcessState kept("locale.so");
        for (const Case& c : cases) c.during ? ::setenv(c.name, c.during, 1) : ::unsetenv(c.name);
        said = kept.PutBack();
    }
    for (const Case& c : cases) {
        const char* now = ::getenv(c.name);
        EXPECT_EQ(now ? std::string(now) : "(unset)", c.before ? c.before : "(unset)") << c.name;
        EXPECT_NE(std::find(said.begin(), said.end(), c.name), said.end()) << c.name;
    }
    EXPECT_EQ(said.size(), std::size(cases));
    for (const auto& [name, was] : saved)
        was ? ::setenv(name.c_str(), was->c_str(), 1) : ::unsetenv(name.c_str());
}

void OurHandler(int) {}
void TheirHandler(int) {}
void OurAction(int, siginfo_t*, void*) {}

// Each way a library can change a signal's handling is found and put back:
// one handler for another (both "caught" to the kernel), a real-time signal
// given a handler, and the program's own handler or ignoring replaced.
TEST(KeptProcessState, EveryChangeOfASignalsHandlingIsPutBack) {
    using Handler = void (*)(int);
    struct Case {
        const char* what;
        int signal;
        Handler program, library;  // nullptr for OurAction, with SA_SIGINFO
    };
    const int realTime = SIGRTMIN + 3;
    const Case cases[] = {
        {"a handler for another", SIGUSR2, OurHandler, TheirHandler},
        {"a handler of a real-time signal", realTime, SIG_DFL, TheirHandler},
        {"a handler with its information ignored", SIGUSR1, nullptr, SIG_IGN},
        {"an ignored signal at its default", SIGQUIT, SIG_IGN, SIG_DFL},
        {"a default signal ignored", SIGWINCH, SIG_DFL, SIG_IGN},
    };
    auto actionOf = [](Handler handler) {
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        if (handler) {
            action.sa_handler = handler;
        } else {
            action.sa_sigaction = OurAction;
            action.sa_flags = SA_SIGINFO | SA_RESTART;
        }
        return action;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        struct sigaction saved {};
        ::sigaction(c.signal, nullptr, &saved);
        const struct sigaction program = actionOf(c.program);
        ::sigaction(c.signal, &program, nullptr);
        std::vector<std::string> said;
        {
            com::KeptProcessState kept("handling.so");
            const struct sigaction library = actionOf(c.library);
            ::sigaction(c.signal, &library, nullptr);
            said = kept.PutBack();
        }
        struct sigaction after {};
        ::sigaction(c.signal, nullptr, &after);
        ::sigaction(c.signal, &saved, nullptr);
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].rfind("handling of ", 0), 0u) << said[0];
        EXPECT_EQ(reinterpret_cast<void*>(after.sa_handler),
                  reinterpret_cast<void*>(program.sa_handler));
        EXPECT_EQ(after.sa_flags & SA_SIGINFO, program.sa_flags & SA_SIGINFO);
    }
}

// One keeper for several calls takes the state once: what each call
// changes is put back after it and named then, and what cannot be put back
// (a hard limit lowered, as a user) is named once.
TEST(KeptProcessState, AKeeperOfSeveralCallsPutsBackAfterEach) {
    const std::string said = ErrorOutputAsUser([] {
        const mode_t mask = ::umask(022);
        {
            com::KeptProcessState kept("calls.so");
            ::umask(0);
            kept.AfterCall();
            std::fprintf(stderr, "mask %o\n", unsigned(::umask(022)));
            ::signal(SIGTERM, SIG_IGN);
            kept.AfterCall();
            std::fprintf(stderr, "term %s\n",
                         ::signal(SIGTERM, SIG_DFL) == SIG_DFL ? "default" : "changed");
            kept.AfterCall();
            rlimit files{};
            ::getrlimit(RLIMIT_NOFILE, &files);
            files.rlim_max = files.rlim_cur = files.rlim_cur - 1;
            if (::setrlimit(RLIMIT_NOFILE, &files) != 0) ::_exit(4);
            kept.AfterCall();
            kept.AfterCall();
        }
        ::umask(mask);
    });
    const std::string program = program_invocation_short_name;
    EXPECT_EQ(said, program +
                        ": the plug-in calls.so changed the program's file creation mask; it is "
                        "put back\nmask 22\n" +
                        program +
                        ": the plug-in calls.so changed the program's handling of SIGTERM; it "
                        "is put back\nterm default\n" +
                        program +
                        ": the plug-in calls.so changed the program's limit on open files (not "
                        "put back)\n");
}

// A library that closes every descriptor, whose numbers then go to other
// folders, leaves the keepers after it working: they neither read, enter nor
// close those as their own, and still find and put back a moved working
// folder and a signal's handling.
TEST(KeptProcessState, KeepsWorkingAfterALibraryClosedItsDescriptors) {
    com::testing::TempDir dir("com_closes");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        fs::current_path(dir.path());
        { com::KeptProcessState first("first.so"); }
        for (int fd = 3; fd < 1024; ++fd) ::close(fd);
        std::vector<int> others;
        const std::string other = dir.file("other");
        fs::create_directory(other);
        for (int i = 0; i < 16; ++i)
            others.push_back(::open(other.c_str(), O_RDONLY | O_DIRECTORY));
        int failed = 0;
        for (int round = 0; round < 2; ++round) {
            com::KeptProcessState kept("closes.so");
            if (::chdir("/") != 0) failed |= 1;
            ::signal(SIGUSR1, SIG_IGN);
            const std::vector<std::string> said = kept.PutBack();
            if (said != std::vector<std::string>{"handling of SIGUSR1", "working folder"})
                failed |= 2;
            if (fs::current_path() != dir.path()) failed |= 4;
            if (::signal(SIGUSR1, SIG_DFL) != SIG_DFL) failed |= 8;
        }
        for (const int fd : others)
            if (::fcntl(fd, F_GETFD) < 0) failed |= 16;
        ::_exit(failed);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 chdir, 2 words, 4 folder, 8 handling, 16 closed";
}

// The status is taken as this process's only: another's, one of an ended
// main thread or one without the lines of the signals' handling gives
// nothing, and a kernel without the mask's line gives the handling alone.
TEST(ProcessStatus, OnlyThisProcesssWholeStatusIsTaken) {
    const std::string head = "Name:\tzintra\nUmask:\t0027\nState:\tS (sleeping)\nTgid:\t";
    const std::string handling = "SigIgn:\t0000000000001000\nSigCgt:\t0000000180004a02\n";
    struct Case {
        const char* what;
        std::string text;
        bool taken, haveUmask;
    };
    const Case cases[] = {
        {"this process's", head + "123\nPid:\t123\n" + handling, true, true},
        {"another's whose number begins so", head + "1234\nPid:\t1234\n" + handling, false, false},
        {"an ended main thread's",
         "Name:\tzintra\nUmask:\t0027\nState:\tZ (zombie)\nTgid:\t123\n" + handling, false, false},
        {"without the handlers' line", head + "123\nSigIgn:\t0000000000001000\n", false, false},
        {"without the mask's line", "Name:\tzintra\nState:\tS (sleeping)\nTgid:\t123\n" + handling,
         true, false},
        {"a cut line", head + "123\nSigIgn:\t0000000000001000\nSigCgt:\t00000001", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<com::status::Status> status = com::status::Parse(c.text.c_str(), 123);
        ASSERT_EQ(status.has_value(), c.taken);
        if (!status) continue;
        EXPECT_EQ(status->haveUmask, c.haveUmask);
        if (c.haveUmask) {
            EXPECT_EQ(status->umask, mode_t(027));
        }
        EXPECT_EQ(status->ignored, 0x1000u);
        EXPECT_EQ(status->caught, 0x180004a02u);
    }
    // This process's own, as the kernel writes it now.
    const std::optional<com::status::Status> own = com::status::Read();
    ASSERT_TRUE(own.has_value());
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(own->umask, mask);
}

// Set as a program sets it, the program starts: a write past the limit on
// file size fails with its reason, and a child started through QProcess
// meets the limit's signal as a program does by default.
TEST(FileSizeSignal, AWritePastTheLimitFailsAndChildrenTakeTheDefault) {
    struct sigaction before {};
    ::sigaction(SIGXFSZ, nullptr, &before);
    com::FailWritesPastFileSizeLimit();
    QProcess child;
    child.start("/bin/sh", {"-c", "sed -n 's/^SigIgn:[[:space:]]*//p' /proc/self/status"});
    ASSERT_TRUE(child.waitForFinished(10000));
    const unsigned long long ignored =
        child.readAllStandardOutput().trimmed().toULongLong(nullptr, 16);
    EXPECT_EQ(ignored & (1ull << (SIGXFSZ - 1)), 0u) << std::hex << ignored;

    com::testing::TempDir dir("com_fsize");
    const std::string file = dir.file("past.bin");
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        const rlimit size{16, RLIM_INFINITY};
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0 || ::setrlimit(RLIMIT_FSIZE, &size) != 0) ::_exit(90);
        const char bytes[32] = {};
        if (::write(fd, bytes, sizeof bytes) != 16) ::_exit(91);
        ::_exit(::write(fd, bytes, sizeof bytes) < 0 && errno == EFBIG ? 0 : 92);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ::sigaction(SIGXFSZ, &before, nullptr);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Stand for the program's finalisers, registered after its start: in a
// child made by vfork, which shares the program's memory, they would free
// and mark what the program goes on using.
bool finaliserRan = false;
std::string* kept = nullptr;

// A plug-in whose entry makes a child by vfork that calls exit leaves the
// program whole: the child ends with its status, and none of the program's
// finalisers ran in its memory.
TEST(ForkedCopies, AChildMadeByVforkThatCallsExitRunsNoFinaliser) {
    com::testing::TempDir dir("com_vfork");
    const std::string library = dir.file("Vforks.so");
    fs::copy_file(std::string(ZCOM_HOSTILE_DIR) + "/hostile_vforks_exits.so", library);
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        com::EndForkedCopiesAtExit();
        kept = new std::string(64, 'k');
        std::atexit([] {
            finaliserRan = true;
            delete kept;
        });
        com::ClassRegistry registry;
        std::string error;
        registry.LoadLibrary(library, &error, "ZintraOperation6.Vforks");
        // Used as the program goes on: a finaliser that ran has freed it,
        // which the sanitizer build reports.
        const bool intact = *kept == std::string(64, 'k');
        ::_exit(intact && !finaliserRan ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a finaliser ran in the child";
}

// The keeper of a call into an object is named for the library that holds
// its class, whichever registry made it; the program's own classes are not
// a plug-in's.
TEST(KeptProcessState, AnObjectsLibraryIsTheFileThatHoldsItsClass) {
    com::testing::TempDir dir("com_library_of");
    const std::string library = dir.file("Bend.so");
    fs::copy_file(fs::path(ZCOM_TEST_PLUGIN_DIR) / "com_test_plugin.so", library);
    com::ClassRegistry registry;
    std::string error;
    ASSERT_TRUE(registry.LoadLibrary(library, &error)) << error;
    const com::Ref<com::Object> made = registry.Create("ZintraTest.Bend");
    EXPECT_EQ(fs::weakly_canonical(com::LibraryOf(*made)), fs::weakly_canonical(library));
    struct Own : com::Object {};
    const com::Ref<com::Object> own(new Own);
    EXPECT_NE(com::LibraryOf(*own), library);
}

}  // namespace
