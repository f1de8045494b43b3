// The started program on an X server of its own, its settings folder on a
// disk with 4 KB or 8 KB left: the start says once, in a box, that the
// settings cannot be saved, naming the file and the full disk, and the
// settings file stays as it was, through the start and the close.
#include <com/testing/RequireTool.h>
#include <com/testing/TempDir.h>
#include <win/testing/SmallDisk.h>
#include <win/testing/XSession.h>

#include "FileBytes.h"
#include "KeptScreen.h"
#include "ReturningUser.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using win::testing::WaitFor;
using win::testing::XSession;

using journey::Bytes;

class FullHomeSettingsJourney : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "full_home_settings_journey_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "wmctrl", "import"})
            REQUIRE_TOOL(tool);
        std::filesystem::create_directories(disk);
        const std::string skip = win::testing::MountSmallDisk(disk, "512k", undo);
        if (!skip.empty()) GTEST_SKIP() << skip;
        journey::WriteReturningUserSettings(disk);
        ASSERT_TRUE(x.StartServer()) << x.StartError();
        x.Environment().insert("ZINTRA_CONFIG_DIR", QString::fromStdString(disk + "/zintra"));
    }

    std::string Keep(const std::string& name) { return journey::KeepScreen(x.Shot(), name); }
    QByteArray Shown(const char* name) {
        return x.Tool({"search", "--onlyvisible", "--name", name}).trimmed();
    }
    // The program's message box answered, once it is up; false when none
    // came. The splash, also named "Zintra", shows no more once the main
    // window is up.
    bool AnswerBox(const std::string& shot) {
        const bool up = WaitFor([&] { return !Shown("^Zintra$").isEmpty(); }, 30);
        if (!up) return false;
        Keep(shot);
        const QByteArray w = Shown("^Zintra$");
        x.Tool({"windowactivate", "--sync", QString::fromLatin1(w.split('\n').front())});
        x.Tool({"key", "Return"});
        return WaitFor([&] { return Shown("^Zintra$").isEmpty(); }, 30);
    }
    // Started and up with its main window; false with the screen kept.
    bool Start(const std::string& shot) {
        if (!x.StartProgram(std::string(ZINTRA_BIN_DIR) + "/zintra", "")) return false;
        const bool up = WaitFor([&] { return !Shown("^Zintra - ").isEmpty(); }, 180);
        if (!up) ADD_FAILURE() << "no main window (screen: " << Keep(shot) << ")";
        return up;
    }

    com::testing::TempDir dir;
    std::string disk = dir.file("disk"), file = disk + "/zintra/registry/HKEY_CURRENT_USER.ini";
    std::shared_ptr<void> undo;
    XSession x{dir.file("home")};
};

TEST_F(FullHomeSettingsJourney, AStartOnANearlyFullHomeSaysItOnceAndKeepsTheFile) {
    // A start with room: the settings written as the program writes them.
    ASSERT_TRUE(Start("full-home-first"));
    ASSERT_TRUE(x.CloseProgram());
    for (const unsigned long long left : {4096ull, 8192ull}) {
        SCOPED_TRACE(left);
        std::filesystem::remove(disk + "/filler");
        const std::string before = Bytes(file);
        ASSERT_GT(before.size(), 200u);
        win::testing::LeaveFree(disk, left);

        ASSERT_TRUE(Start("full-home-start"));
        EXPECT_TRUE(AnswerBox("full-home-box-" + std::to_string(left)))
            << "no box (screen: " << Keep("full-home-no-box") << ")";
        EXPECT_EQ(Bytes(file), before) << "the start keeps the file";
        ASSERT_TRUE(x.CloseProgram());
        QCoreApplication::processEvents();
        const QByteArray output = x.ProgramOutput();
        EXPECT_EQ(Bytes(file), before) << "the close keeps the file";
        EXPECT_EQ(output.count("Zintra cannot save its settings in " +
                               QByteArray::fromStdString(file) + ": No space left on device."),
                  1)
            << output.toStdString();
        EXPECT_EQ(x.ProgramExitCode(), 0) << output.toStdString();
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk + "/zintra/registry"),
                                std::filesystem::directory_iterator()),
                  1)
            << "no staged copy or lock is left";
    }
}

}  // namespace
