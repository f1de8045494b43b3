#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "com/testing/TempDir.h"
#include "vireo/tools/ConPipe.h"

namespace {

namespace fs = std::filesystem;

struct result {
    int code = -1;
    std::string out, err;
};

void drain(int fd, std::string& into) {
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) into.append(buf, size_t(n));
    ::close(fd);
}

// Runs `program` with the arguments through a shell-free exec, capturing both
// streams; `argv0` is the name it is called by (default: `program`), and
// `path`, when given, the PATH it sees.
result run(const std::string& program, const std::vector<std::string>& args,
           const std::string& argv0 = {}, const std::string& path = {}) {
    int out[2], err[2];
    if (::pipe(out) != 0) return {};
    if (::pipe(err) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
        if (!path.empty()) ::setenv("PATH", path.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(argv0.empty() ? program.c_str() : argv0.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    result r;
    // The child's standard error is small: it fits the pipe while standard output drains.
    drain(out[0], r.out);
    drain(err[0], r.err);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A script that says who it is and what it was given.
void script(const fs::path& path, const std::string& who) {
    std::ofstream(path) << "#!/bin/sh\necho " << who << " \"$@\"\n";
    fs::permissions(path, fs::perms::owner_all);
}

TEST(ConPipe, ChildPathDropsTheExtensionOfTheNameOnly) {
    const struct {
        const char* self;
        const char* child;
    } cases[] = {
        {"/opt/v/vireosp.com", "/opt/v/vireosp"},
        {"x.com", "x"},
        {"/opt/v.2/tool.bat", "/opt/v.2/tool"},
        {"/opt/v.2/tool", ""},  // the folder's dot is no extension: it would start itself
        {"tool", ""},
        {"/a/X.EXE", ""},
        {"/a/x.Exe", ""},
        {"/a/.hidden", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(conpipe::child_path(c.self), c.child) << c.self;
}

class ConPipeRun : public ::testing::Test {
protected:
    com::testing::TempDir dir{"conpipe"};
    std::string launcher(const std::string& name) {
        const std::string path = dir.file(name);
        fs::copy_file(CONPIPE_PATH, path);
        return path;
    }
};

TEST_F(ConPipeRun, PassesBothStreamsInOrderAndArgumentsVerbatim) {
    fs::copy_file(CONPIPE_CHILD, dir.file("x"));
    const std::vector<std::string> args = {"a b",           "\"quoted\"", "semi;colon",
                                           "$(touch boom)", "'single'",   ""};
    const result r = run(launcher("x.com"), args);
    EXPECT_EQ(r.code, 0);
    // Both of the child's streams, in the order it wrote them.
    std::string expected;
    for (const std::string& a : args) expected += "[" + a + "]\n";
    for (int i = 0; i < 40; ++i)
        expected += std::to_string(i) + ":" + std::string(size_t(i * 37 % 700), 'x') + "\n";
    EXPECT_EQ(r.out, expected);
    EXPECT_FALSE(fs::exists(dir.file("boom")));
    EXPECT_FALSE(fs::exists("boom"));
}

// A script that checks the launcher's status sees the child's: its exit code, or 128 plus
// the signal that ended it, as a shell gives it.
TEST_F(ConPipeRun, EndsWithTheChildsStatus) {
    fs::copy_file(CONPIPE_CHILD, dir.file("x"));
    const std::string self = launcher("x.com");
    const struct {
        const char* arg;
        int code;
    } cases[] = {{"exit=0", 0},     {"exit=1", 1},           {"exit=3", 3},
                 {"exit=255", 255}, {"signal=15", 128 + 15}, {"signal=9", 128 + 9}};
    for (const auto& c : cases) {
        const result r = run(self, {c.arg});
        EXPECT_EQ(r.code, c.code) << c.arg;
        // The output is complete before the status comes back.
        EXPECT_NE(r.out.find("39:"), std::string::npos) << c.arg;
    }
}

// The program beside the launcher's file runs, whatever name the launcher was called by and
// whatever PATH holds: a console that finds hello.com on PATH, a link to it elsewhere.
TEST_F(ConPipeRun, RunsTheProgramBesideItNeverOneOnPath) {
    const fs::path d1 = dir.path() / "d1", d2 = dir.path() / "d2", d3 = dir.path() / "d3";
    for (const fs::path& d : {d1, d2, d3}) fs::create_directories(d);
    fs::copy_file(CONPIPE_PATH, d1 / "hello.com");
    script(d1 / "hello", "d1");
    script(d2 / "hello", "d2");
    script(d2 / "other", "d2-other");
    fs::create_symlink(d1 / "hello.com", d3 / "link.com");
    const std::string path = d2.string() + ":/usr/bin:/bin";
    const struct {
        const char* what;
        fs::path program;
        std::string argv0;
    } cases[] = {
        {"called by its bare name", d1 / "hello.com", "hello.com"},
        {"called by its full name", d1 / "hello.com", ""},
        {"called by another name", d1 / "hello.com", "other.com"},
        {"started through a link", d3 / "link.com", "link.com"},
    };
    for (const auto& c : cases) {
        const result r = run(c.program, {"a", "b c"}, c.argv0, path);
        EXPECT_EQ(r.code, 0) << c.what;
        EXPECT_EQ(r.out, "d1 a b c\n") << c.what;
    }
}

// Under a name that gives no program (its own, one ending in .exe) it says so with its usage
// on standard error and starts nothing.
TEST_F(ConPipeRun, RefusedNamesSaySoAndStartNothing) {
    fs::copy_file(CONPIPE_CHILD, dir.file("X"));
    for (const char* name : {"X.EXE", "conpipe"}) {
        const result r = run(launcher(name), {"a"});
        EXPECT_EQ(r.code, 1) << name;
        EXPECT_EQ(r.out, "") << name;
        EXPECT_NE(r.err.find("\"" + std::string(name) + "\" names no program to run"),
                  std::string::npos)
            << name << ": " << r.err;
        EXPECT_NE(r.err.find("Usage: NAME.com"), std::string::npos) << name << ": " << r.err;
    }
}

// A missing neighbour is named in the error line, and one of its name on PATH is not run.
TEST_F(ConPipeRun, MissingChildGivesTheErrorLine) {
    const fs::path elsewhere = dir.path() / "elsewhere";
    fs::create_directories(elsewhere);
    script(elsewhere / "none", "elsewhere");
    const std::string self = launcher("none.com");
    const result r = run(self, {}, "none.com", elsewhere.string() + ":/usr/bin:/bin");
    EXPECT_EQ(r.code, ENOENT);
    EXPECT_EQ(r.out, "posix_spawn(\"" + fs::canonical(dir.path()).string() +
                         "/none\") : error 2: No such file or directory\n");
}

// Both companions answer a help request with their usage and exit 0, without a display;
// under a program's name the launcher leaves the request to that program.
TEST_F(ConPipeRun, CompanionsAnswerHelpOnStandardOutput) {
    for (const char* program : {CONPIPE_PATH, REMOVER_PATH})
        for (const char* word : {"--help", "-h"}) {
            const result r = run(program, {word});
            EXPECT_EQ(r.code, 0) << program << " " << word;
            EXPECT_EQ(r.out.rfind("Usage: ", 0), 0u) << program << " " << word << ": " << r.out;
        }
    fs::copy_file(CONPIPE_CHILD, dir.file("x"));
    const result r = run(launcher("x.com"), {"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.rfind("Usage: ", 0), std::string::npos) << r.out;
}

}  // namespace
