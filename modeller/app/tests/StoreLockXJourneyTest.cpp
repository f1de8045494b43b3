// The started program on an X server of its own, with the lock beside its
// settings file left empty by a writer killed between making it and writing
// its number: the main window comes as soon as without it, and the start's
// settings are written.
#include <com/testing/RequireTool.h>
#include <com/testing/TempDir.h>
#include <win/testing/XSession.h>

#include "FileBytes.h"
#include "KeptScreen.h"
#include "ReturningUser.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

using win::testing::WaitFor;
using win::testing::XSession;

using journey::Bytes;

class StoreLockJourney : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "store_lock_journey_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "wmctrl", "import"})
            REQUIRE_TOOL(tool);
        journey::WriteReturningUserSettings(config);
        ASSERT_TRUE(x.StartServer()) << x.StartError();
        x.Environment().insert("ZINTRA_CONFIG_DIR", QString::fromStdString(config + "/zintra"));
    }

    std::string Keep(const std::string& name) { return journey::KeepScreen(x.Shot(), name); }
    // Started and up with its main window: how long that took, or none.
    std::optional<std::chrono::steady_clock::duration> Start(const std::string& shot) {
        const auto start = std::chrono::steady_clock::now();
        if (!x.StartProgram(std::string(ZINTRA_BIN_DIR) + "/zintra", "")) return std::nullopt;
        const bool up = WaitFor(
            [&] {
                return !x.Tool({"search", "--onlyvisible", "--name", "^Zintra - "})
                            .trimmed()
                            .isEmpty();
            },
            180);
        if (!up) {
            ADD_FAILURE() << "no main window (screen: " << Keep(shot) << ")";
            return std::nullopt;
        }
        return std::chrono::steady_clock::now() - start;
    }

    com::testing::TempDir dir;
    std::string config = dir.file("config"),
                file = config + "/zintra/registry/HKEY_CURRENT_USER.ini", lock = file + ".lock";
    XSession x{dir.file("home")};
};

TEST_F(StoreLockJourney, AnEmptyLockLeftByAKilledWriterHoldsNoStart) {
    // How long a start takes here without one.
    const auto plain = Start("store-lock-none");
    ASSERT_TRUE(plain);
    ASSERT_TRUE(x.CloseProgram());
    // An old one, and one made just now (QLockFile's own wait would hold it
    // for half a minute).
    for (const int age : {10, 0}) {
        SCOPED_TRACE(age);
        std::ofstream(lock, std::ios::trunc).close();
        struct timespec when {};
        ::clock_gettime(CLOCK_REALTIME, &when);
        when.tv_sec -= age;
        const struct timespec times[2] = {when, when};
        ASSERT_EQ(::utimensat(AT_FDCWD, lock.c_str(), times, 0), 0);
        std::filesystem::resize_file(file, 0);
        journey::WriteReturningUserSettings(config);

        const auto took = Start("store-lock-" + std::to_string(age));
        ASSERT_TRUE(took);
        // Each write held by it waited ten seconds.
        EXPECT_LT(*took, *plain + std::chrono::seconds(3))
            << std::chrono::duration_cast<std::chrono::milliseconds>(*took).count() << " ms, "
            << std::chrono::duration_cast<std::chrono::milliseconds>(*plain).count()
            << " ms without it";
        // Written once the window is up.
        EXPECT_TRUE(WaitFor(
            [&] { return Bytes(file).find("\\LoadComplete=1\n") != std::string::npos; }, 30));
        ASSERT_TRUE(x.CloseProgram());
        QCoreApplication::processEvents();
        const QByteArray output = x.ProgramOutput();
        EXPECT_FALSE(output.contains("Held by another program")) << output.toStdString();
        EXPECT_EQ(x.ProgramExitCode(), 0) << output.toStdString();
        EXPECT_FALSE(std::filesystem::exists(lock));
    }
}

}  // namespace
