#include "com/RunInChild.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>

namespace {

using com::ChildRun;
using namespace std::chrono_literals;

com::ChildProgram Shell(const std::string& script) {
    return {"/bin/sh", {"-c", script}, -1};
}

TEST(RunInChild, HandsBackWhatTheProgramSaidOrHowItStopped) {
    const struct {
        const char* name;
        com::ChildProgram program;
        ChildRun::End ending;
        std::string said, how;
        bool overflowed;
    } cases[] = {
        {"answer", Shell("printf fine"), ChildRun::End::Finished, "fine", "", false},
        {"long answer", Shell("head -c 10000 /dev/zero"), ChildRun::End::Finished,
         std::string(4096, '\0'), "", true},
        {"nothing in, nothing of this process's", Shell("cat; ls /proc/self/fd | wc -l"),
         ChildRun::End::Finished, "4\n", "", false},
        {"signal", Shell("printf partial; kill -SEGV $$"), ChildRun::End::Stopped, "", "SIGSEGV",
         false},
        {"own exit", Shell("exit 127"), ChildRun::End::Stopped, "", "exit 127", false},
        {"no such program",
         {"/nonexistent/reader", {}, -1},
         ChildRun::End::NoChild,
         "",
         "No such file or directory",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildRun run = com::RunInChild(c.program, 10s);
        EXPECT_EQ(run.Ending, c.ending);
        EXPECT_EQ(run.Said, c.said);
        EXPECT_EQ(run.How, c.how);
        EXPECT_EQ(run.Overflowed, c.overflowed);
    }
}

// The program reads what it is given as its input.
TEST(RunInChild, TheProgramReadsTheGivenInput) {
    const int input = ::memfd_create("input", MFD_CLOEXEC);
    ASSERT_GE(input, 0);
    ASSERT_EQ(::write(input, "bytes in", 8), 8);
    ::lseek(input, 0, SEEK_SET);
    const ChildRun run = com::RunInChild({"/bin/cat", {}, input}, 10s, 1 << 20);
    ::close(input);
    EXPECT_EQ(run.Ending, ChildRun::End::Finished);
    EXPECT_EQ(run.Said, "bytes in");
}

// A program that never ends is killed at the limit, with what it started,
// and the caller goes on; so is one that closed its output and stays.
TEST(RunInChild, AProgramThatHangsIsStoppedAtTheLimit) {
    for (const char* script : {"sleep 30 & sleep 30", "exec >&-; sleep 30"}) {
        SCOPED_TRACE(script);
        const auto start = std::chrono::steady_clock::now();
        const ChildRun run = com::RunInChild(Shell(script), 200ms);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        EXPECT_EQ(run.Ending, ChildRun::End::OutOfTime);
        EXPECT_EQ(run.How, "no end after 200 ms");
    }
}

}  // namespace
