#include "TestSupport.h"

#include "util/modShell.h"

#include <com/testing/TimeScale.h>

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

TEST(ShellAndWait, ReportsStartAndTheRealExitCode) {
    auto ok = modShell::ShellAndWait("true", {});
    EXPECT_TRUE(ok.started);
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_FALSE(ok.cancelled);

    auto three = modShell::ShellAndWait("sh", {"-c", "exit 3"});
    EXPECT_TRUE(three.started);
    EXPECT_EQ(three.exitCode, 3);
}

TEST(ShellAndWait, AMissingProgramIsAFailure) {
    auto result = modShell::ShellAndWait("zintra-no-such-program", {"x"});
    EXPECT_FALSE(result.started);
    EXPECT_NE(result.error.find("could not start"), std::string::npos) << result.error;
}

TEST(ShellAndWait, ArgumentsArriveWhole) {
    QTemporaryDir temp;
    std::string out = temp.filePath("arg.txt").toStdString();
    const std::string arg = "C:\\My Scenes\\a \"quoted\" name; rm -rf $HOME `x`";
    auto result =
        modShell::ShellAndWait("sh", {"-c", "printf '%s' \"$1\" > \"$2\"", "sh", arg, out});
    ASSERT_TRUE(result.started);
    ASSERT_EQ(result.exitCode, 0);
    QFile f(QString::fromStdString(out));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), arg);
}

TEST(ShellAndWait, AnEarlierCancelRequestIsForgotten) {
    modShell::blnShellAndWaitCancel = true;
    auto result = modShell::ShellAndWait("sh", {"-c", "sleep 0.2; exit 4"});
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.exitCode, 4);
}

// The cancel request arrives through the event loop while the wait pumps it,
// as it does when the user closes the recording window.
TEST(ShellAndWait, CancelThroughTheEventLoopEndsTheProgram) {
    int argc = 1;
    char name[] = "util_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QTimer::singleShot(200, [] { modShell::blnShellAndWaitCancel = true; });
    auto start = Clock::now();
    // Far longer than the bound below, in every build.
    auto result = modShell::ShellAndWait("sleep", {"100"});
    auto elapsed = Clock::now() - start;
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.cancelled);
    EXPECT_LT(elapsed, std::chrono::seconds(2) * com::testing::kTimeScale);
}

}  // namespace
