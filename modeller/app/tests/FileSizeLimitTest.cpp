// Under a limit on file size the program's writes fail with their reason:
// the limit's signal does not end the program.
#include <com/testing/TempDir.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

TEST(FileSizeLimit, AWritePastTheLimitDoesNotEndTheProgram) {
    com::testing::TempDir dir("zintra_fsize");
    const std::string out = dir.file("help.txt");
    const std::string program = std::string(ZINTRA_BIN_DIR) + "/zintra";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Its help text (some 300 bytes) to a file of at most 16.
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const rlimit size{16, 16};
        if (fd < 0 || ::dup2(fd, 1) < 0 || ::setrlimit(RLIMIT_FSIZE, &size) != 0) ::_exit(90);
        ::execl(program.c_str(), program.c_str(), "--help", static_cast<char*>(nullptr));
        ::_exit(91);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_LT(WEXITSTATUS(status), 90);
    EXPECT_EQ(std::filesystem::file_size(out), 16u);
}

}  // namespace
