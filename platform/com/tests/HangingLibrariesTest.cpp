#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "com/CheckLibrary.h"
#include "com/testing/MapVerdicts.h"
#include "com/testing/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kAbi = "zintra_test_abi";
constexpr const char* kMark = "ZCOM_TRIAL_MARK";

using com::testing::MapVerdicts;

std::string Hostile(const char* kind) {
    return std::string(ZCOM_HOSTILE_DIR) + "/hostile_" + kind + ".so";
}

bool IsProcess(const fs::path& entry) {
    const std::string name = entry.filename();
    return name.find_first_not_of("0123456789") == std::string::npos &&
           name != std::to_string(::getpid());
}

// The whole of a process's file under /proc, or what came of it before the
// process ended: a read of a process that ends meanwhile fails, which the
// stream's buffer throws.
std::string ProcessFile(const fs::path& file) {
    std::string text;
    try {
        std::ifstream in(file);
        text.assign(std::istreambuf_iterator<char>(in), {});
    } catch (const std::ios_base::failure&) {
    }
    return text;
}

// The live processes whose environment carries `kMark`=`mark`, wherever they
// are in the process tree (a zombie shows no environment).
std::vector<std::string> Marked(const std::string& mark) {
    const std::string entry = std::string(kMark) + "=" + mark;
    std::vector<std::string> found;
    for (const auto& process : fs::directory_iterator("/proc")) {
        if (!IsProcess(process.path())) continue;
        const std::string pid = process.path().filename();
        std::istringstream in(ProcessFile(process.path() / "environ"));
        for (std::string e; std::getline(in, e, '\0');)
            if (e == entry) found.push_back(pid);
    }
    return found;
}

// The children of this process.
std::vector<pid_t> Children() {
    std::vector<pid_t> children;
    const std::string self = std::to_string(::getpid());
    for (const auto& process : fs::directory_iterator("/proc")) {
        if (!IsProcess(process.path())) continue;
        const std::string stat = ProcessFile(process.path() / "stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state, parent;
        if (rest >> state >> parent && parent == self)
            children.push_back(std::stoi(process.path().filename()));
    }
    return children;
}

// The trials run marked, beside a child of this process that is none of
// theirs: it is neither reaped nor killed by a scan.
class Scan {
public:
    explicit Scan(const char* name) : dir_(name), mark_(std::to_string(::getpid()) + name) {
        char sleep[] = "sleep", forever[] = "1000";
        char* argv[] = {sleep, forever, nullptr};
        EXPECT_EQ(::posix_spawnp(&bystander_, "sleep", nullptr, nullptr, argv, environ), 0);
        ::setenv(kMark, mark_.c_str(), 1);
    }
    ~Scan() {
        ::unsetenv(kMark);
        ::kill(bystander_, SIGKILL);
        ::waitpid(bystander_, nullptr, 0);
    }
    const fs::path& Dir() const { return dir_.path(); }

    std::vector<com::LibraryCheck> Check(const std::vector<std::string>& paths,
                                         com::LibraryVerdicts* verdicts, double* seconds) {
        const auto start = Clock::now();
        auto checks = com::CheckLibraries(paths, kAbi, verdicts);
        *seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // Nothing of the trials lives on, whatever group or session it went
        // to, and this process is as it was.
        EXPECT_EQ(Marked(mark_), std::vector<std::string>{});
        EXPECT_EQ(Children(), std::vector<pid_t>{bystander_});
        EXPECT_EQ(::waitpid(bystander_, nullptr, WNOHANG), 0);
        int subreaper = -1;
        ::prctl(PR_GET_CHILD_SUBREAPER, &subreaper);
        EXPECT_EQ(subreaper, 0);
        return checks;
    }

private:
    com::testing::TempDir dir_;
    std::string mark_;
    pid_t bystander_ = -1;
};

const std::string kHangs = "the library does not finish loading (no end after 10 s)";

// A library that moves its checker to another process group, whose helper
// leaves for a session of its own, or that stops the checker's keeper,
// still ends at the limit with all it started.
TEST(HangingLibraries, EndAtTheLimitWhereverTheirProcessesWent) {
    Scan scan("com_trial_groups");
    const std::vector<std::string> paths = {Hostile("leaves_group"), Hostile("session_hangs"),
                                            Hostile("stops"), Hostile("stops_parent")};
    const fs::path pids = scan.Dir() / "pids";
    ::setenv("HOSTILE_PIDS", pids.c_str(), 1);
    double seconds = 0;
    const auto checks = scan.Check(paths, nullptr, &seconds);
    ::unsetenv("HOSTILE_PIDS");
    for (size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(checks[i].Reason, kHangs) << paths[i];
    // The helpers were started, and the scan did not wait for them.
    std::ifstream in(pids);
    EXPECT_EQ(std::count(std::istreambuf_iterator<char>(in), {}, '\n'), 3);
    EXPECT_LT(seconds, 30);
}

// The files of a scan share one limit however many hang: with 48 such files
// a start waits about 10 s once, not for six rounds of eight, and a file
// after them is still tried.
TEST(HangingLibraries, ShareOneLimit) {
    Scan scan("com_trial_many");
    std::vector<std::string> paths;
    for (int i = 0; i < 48; ++i) {
        paths.push_back((scan.Dir() / ("Hanging_" + std::to_string(i) + ".so")).string());
        fs::copy_file(Hostile("sleeps"), paths.back());
    }
    paths.push_back((scan.Dir() / "Whole.so").string());
    fs::copy_file(fs::path(ZCOM_TEST_PLUGIN_DIR) / "com_test_plugin.so", paths.back());
    const std::string whole = "no ABI number zintra_test_abi";

    MapVerdicts first;
    const uint64_t before = com::LibraryTrials();
    double seconds = 0;
    auto checks = scan.Check(paths, &first, &seconds);
    EXPECT_EQ(com::LibraryTrials() - before, paths.size());
    EXPECT_LT(seconds, 30);
    for (size_t i = 0; i < 48; ++i) EXPECT_EQ(checks[i].Reason, kHangs) << i;
    EXPECT_EQ(checks[48].Reason, whole);

    // The next start tries them once more, as long, and leaves them out.
    MapVerdicts second;
    second.kept = first.kept;
    checks = scan.Check(paths, &second, &seconds);
    EXPECT_EQ(com::LibraryTrials() - before, paths.size() + 48);
    EXPECT_LT(seconds, 30);
    for (size_t i = 0; i < 48; ++i)
        EXPECT_EQ(checks[i].Reason,
                  "the library does not finish loading (no end after 10 s at two starts)")
            << i;
    EXPECT_EQ(checks[48].Reason, whole);
}

// More files hang than are tried at once: those the limit came before are
// as never tried, and the next start tries the files never tried before the
// ones seen hanging once, so that a good file queued behind them waits one
// start.
TEST(HangingLibraries, FilesNeverTriedGoFirstAtTheNextStart) {
    Scan scan("com_trial_queue");
    std::vector<std::string> paths;
    for (int i = 0; i < 66; ++i) {
        paths.push_back((scan.Dir() / ("Hanging_" + std::to_string(100 + i) + ".so")).string());
        fs::copy_file(Hostile("sleeps"), paths.back());
    }
    paths.push_back((scan.Dir() / "Whole.so").string());
    fs::copy_file(fs::path(ZCOM_TEST_PLUGIN_DIR) / "com_test_plugin.so", paths.back());
    const std::string whole = "no ABI number zintra_test_abi";

    MapVerdicts first;
    double seconds = 0;
    auto checks = scan.Check(paths, &first, &seconds);
    EXPECT_NE(checks.back().Reason, whole);
    const size_t never = std::count_if(paths.begin(), paths.end(), [&](const std::string& path) {
        return !first.kept.count(path);
    });
    EXPECT_EQ(never, 3u);

    MapVerdicts second;
    second.kept = first.kept;
    checks = scan.Check(paths, &second, &seconds);
    EXPECT_EQ(checks.back().Reason, whole);
    EXPECT_NE(second.kept[paths.back()].find(whole), std::string::npos);
    // The two hanging files tried first are now seen hanging once, and the
    // other slots went to files seen hanging before.
    size_t twice = 0;
    for (size_t i = 0; i + 1 < paths.size(); ++i)
        twice += checks[i].Reason.find("at two starts") != std::string::npos;
    EXPECT_GE(twice, 64u - 3u);
    for (const size_t i : {size_t(64), size_t(65)})
        EXPECT_NE(second.kept[paths[i]].find("did not finish loading at one start"),
                  std::string::npos);
}

}  // namespace
