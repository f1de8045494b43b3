#include "outfile/BrokenPipe.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

namespace {

// In a child of its own: the signal's handling is the whole process's.
int InChild(int (*body)()) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A write to a pipe nobody reads any longer fails with EPIPE and the program
// goes on; a program it starts meets the signal as by default, where an
// ignored signal would stay ignored (the shell would live through it).
TEST(BrokenPipe, AWriteFailsAndProgramsStartedTakeTheDefault) {
    EXPECT_EQ(InChild([] {
                  outfile::FailWritesToClosedPipes();
                  int p[2];
                  if (::pipe(p) != 0) return 2;
                  ::close(p[0]);
                  const ssize_t n = ::write(p[1], "x", 1);
                  return n < 0 && errno == EPIPE ? 0 : 3;
              }),
              0);
    EXPECT_EQ(InChild([] {
                  outfile::FailWritesToClosedPipes();
                  ::execl("/bin/sh", "sh", "-c", "kill -PIPE $$; exit 4", nullptr);
                  return 5;
              }),
              128 + SIGPIPE);
}

}  // namespace
