#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "com/testing/TempDir.h"
#include "vireo/tools/ConPipe.h"

namespace {

namespace fs = std::filesystem;

struct result {
    int code = -1;
    std::string out;
};

// Runs `program` with the arguments through a shell-free exec, capturing
// standard output.
result run(const std::string& program, const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    result r;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) r.out.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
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

TEST_F(ConPipeRun, RefusedNamesExitWithOneAndStartNothing) {
    for (const char* name : {"X.EXE", "bare"}) {
        const result r = run(launcher(name), {"a"});
        EXPECT_EQ(r.code, 1) << name;
        EXPECT_EQ(r.out, "") << name;
    }
}

TEST_F(ConPipeRun, MissingChildGivesTheErrorLine) {
    const result r = run(launcher("none.com"), {});
    EXPECT_EQ(r.code, ENOENT);
    EXPECT_EQ(r.out, "posix_spawnp : error 2: No such file or directory\n");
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
