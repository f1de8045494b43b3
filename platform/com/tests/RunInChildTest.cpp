#include "com/RunInChild.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace {

using com::ChildRun;
using namespace std::chrono_literals;

TEST(RunInChild, HandsBackWhatTheWorkSaidOrHowItStopped) {
    struct Case {
        const char* name;
        std::function<std::string()> work;
        ChildRun::End ending;
        std::string said, how;
    };
    const std::vector<Case> cases = {
        {"answer", [] { return std::string("fine"); }, ChildRun::End::Finished, "fine", ""},
        {"long answer", [] { return std::string(10000, 'x'); }, ChildRun::End::Finished,
         std::string(4096, 'x'), ""},
        {"signal",
         []() -> std::string {
             std::raise(SIGSEGV);
             return "after";
         },
         ChildRun::End::Stopped, "", "SIGSEGV"},
        {"own exit", []() -> std::string { std::_Exit(127); }, ChildRun::End::Stopped, "",
         "exit 127"},
        {"throw", []() -> std::string { throw std::runtime_error("no"); }, ChildRun::End::Stopped,
         "", "exit 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildRun run = com::RunInChild(c.work);
        EXPECT_EQ(run.Ending, c.ending);
        EXPECT_EQ(run.Said, c.said);
        EXPECT_EQ(run.How, c.how);
    }
}

// Work that never ends is killed at the limit, and the caller goes on.
TEST(RunInChild, AChildThatHangsIsStoppedAtTheLimit) {
    const ChildRun run = com::RunInChild(
        []() -> std::string {
            for (;;) ::pause();
        },
        200ms);
    EXPECT_EQ(run.Ending, ChildRun::End::Stopped);
    EXPECT_EQ(run.How, "no end after 200 ms");
}

}  // namespace
