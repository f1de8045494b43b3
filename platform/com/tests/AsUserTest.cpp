// A program a test starts as another user ends as it would for the test's
// own user wherever the checkout lies: no suppressions file that the
// environment names in a folder that user cannot pass stands in its way,
// and the sanitizer builds' own suppressions still hold, for root too.
#include <com/testing/AsUser.h>
#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>
#include <com/testing/TempDir.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using com::testing::AsUser;
using com::testing::RunProgram;
using com::testing::TempDir;
using com::testing::WithoutSuppressions;

const char* const kOptions[] = {"ASAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS", "UBSAN_OPTIONS"};

// The test process's variable set for the object's life, then as it was.
class SetEnv {
public:
    SetEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* was = ::getenv(name)) was_ = was;
        ::setenv(name, value.c_str(), 1);
    }
    ~SetEnv() { was_ ? ::setenv(name_, was_->c_str(), 1) : ::unsetenv(name_); }
    SetEnv(const SetEnv&) = delete;
    SetEnv& operator=(const SetEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> was_;
};

TEST(AsUser, ASanitizerBuildsProgramEndsWellWhereItsSuppressionsFilesLieOutOfReach) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root starts a program as another user";
    REQUIRE_TOOL("setpriv");
    // The program copied where the other user reaches it.
    const TempDir reachable{"as-user", com::testing::TempBaseOthersCanPass()};
    ASSERT_EQ(::chmod(reachable.path().c_str(), 0755), 0);
    const std::string program = reachable.file("leaves_font_memory");
    fs::copy_file(fs::path(ZINTRA_BIN_DIR).parent_path() / "tests/com_helpers/leaves_font_memory",
                  program);

    // Root, no file named: what the program carries hides the font library's leak.
    std::vector<std::pair<std::string, std::string>> none;
    for (const char* name : kOptions) none.emplace_back(name, "");
    const auto plain = RunProgram({program}, {.env = none});
    EXPECT_EQ(plain.status, 0) << plain.err;

    // Suppressions files in a folder of root's own, which the user cannot pass.
    const TempDir closed{"as-user-closed"};
    ASSERT_EQ(::chmod(closed.path().c_str(), 0700), 0);
    std::ofstream(closed.file("lsan.supp")) << "leak:libfontconfig\n";
    std::ofstream(closed.file("tsan.supp")) << "race:libavcodec.so\n";
    std::ofstream(closed.file("none.supp")) << "# nothing\n";
    EXPECT_NE(RunProgram(AsUser(65534, {"test", "-r", closed.file("lsan.supp")})).status, 0);
    // Quoted: the temp folder's name may hold a blank.
    const auto file = [&](const char* name) { return "suppressions='" + closed.file(name) + "'"; };
    const SetEnv asan("ASAN_OPTIONS", file("none.supp"));
    const SetEnv lsan("LSAN_OPTIONS", file("lsan.supp"));
    const SetEnv tsan("TSAN_OPTIONS", "halt_on_error=1 " + file("tsan.supp"));
    const SetEnv ubsan("UBSAN_OPTIONS", "print_stacktrace=1:" + file("none.supp"));
    const auto other = RunProgram(AsUser(65534, {program}));
    EXPECT_EQ(other.status, 0) << other.err;
    // The options without a file stay.
    const auto env = RunProgram(AsUser(65534, {"env"}));
    EXPECT_EQ(env.status, 0) << env.err;
    std::vector<std::string> options;
    std::istringstream lines(env.out);
    for (std::string line; std::getline(lines, line);)
        if (line.find("SAN_OPTIONS=") != std::string::npos) options.push_back(line);
    std::sort(options.begin(), options.end());
    EXPECT_EQ(options, (std::vector<std::string>{"TSAN_OPTIONS=halt_on_error=1",
                                                 "UBSAN_OPTIONS=print_stacktrace=1"}));
}

TEST(AsUser, DropsOnlyTheSuppressionsOfASanitizersOptions) {
    const struct {
        const char* options;
        const char* kept;
    } cases[] = {
        {"suppressions=/a/lsan.supp", ""},
        {"halt_on_error=1 second_deadlock_stack=1 suppressions=/a/t.supp",
         "halt_on_error=1 second_deadlock_stack=1"},
        {"suppressions='/a b/lsan.supp':detect_leaks=1", "detect_leaks=1"},
        {"suppressions=\"/a:b,c/x.supp\",exitcode=7", "exitcode=7"},
        {"log_path='/tmp/a b':verbosity=1", "log_path='/tmp/a b' verbosity=1"},
        {"  print_stacktrace=1  ", "print_stacktrace=1"},
    };
    for (const auto& c : cases) EXPECT_EQ(WithoutSuppressions(c.options), c.kept) << c.options;
}

}  // namespace
