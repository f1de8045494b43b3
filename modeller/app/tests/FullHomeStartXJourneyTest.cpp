// Starts of the installed program by another user whose home lies on a small
// disk of its own that is full, on a real X server: before the cache folder
// is made, and with it and a killed run's copy in it. The start says in a
// box that the working folder's disk is full and how much it needs, ends
// with a failure and writes nothing: no working copy, no settings, no flag
// of a failed start. With room again the next start asks only about the
// killed run's copy, never about compatibility mode.
#include "FileBytes.h"
#include "KeptScreen.h"
#include "ProgramFolderCopies.h"
#include "ReturningUser.h"
#include "SmallDisk.h"

#include <com/testing/AsUser.h>
#include <com/testing/RequireTool.h>
#include <com/testing/TempDir.h>
#include <win/testing/XSession.h>

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using journey::KeepScreen;
using journey::SmallDisk;
using win::testing::WaitFor;
using win::testing::XSession;

constexpr uid_t kUser = 65534;

using journey::Bytes;

class FullHomeStartXJourney : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "full_home_start_journey_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        if (::geteuid() != 0) GTEST_SKIP() << "mounting a small home needs root";
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop", "import", "setpriv"})
            REQUIRE_TOOL(tool);
        ASSERT_TRUE(homeDisk.mounted);
        journey::CopyProgramFolder(bin);
        journey::WriteReturningUserSettings(home + "/config");
        fs::create_directories(home + "/data");
        ASSERT_TRUE(x.StartServer()) << x.StartError();
        EXPECT_EQ(journey::GiveHomeTo(kUser, dir.path(), home), "");
    }

    bool Start() { return x.StartProgram(com::testing::AsUser(kUser, {bin + "/zintra"})); }
    // A message box on the screen (the splash bears the program's name too,
    // but is no dialog), or empty.
    QString Box() {
        for (const QByteArray& id :
             x.Tool({"search", "--onlyvisible", "--name", "^Zintra$"}).trimmed().split('\n'))
            if (!id.isEmpty() &&
                x.Run("xprop", {"-id", QString::fromLatin1(id), "_NET_WM_WINDOW_TYPE"})
                    .contains("DIALOG"))
                return QString::fromLatin1(id);
        return {};
    }
    bool MainWindowShows() {
        return !x.Tool({"search", "--onlyvisible", "--name", "^Zintra - "}).trimmed().isEmpty();
    }
    // Each box of the start answered by `key`, until the program ends or its
    // main window shows with its start come through: how many boxes came.
    int AnswerBoxes(const QString& key, const std::string& shot) {
        std::set<QString> seen;
        EXPECT_TRUE(WaitFor(
            [&] {
                // The process's end taken in, which its state shows only then.
                if (x.WaitForProgramEnd(0.05) || !x.ProgramRuns()) return true;
                if (const QString box = Box(); !box.isEmpty()) {
                    if (seen.insert(box).second) KeepScreen(x.Shot(), shot);
                    x.Tool({"windowactivate", box});
                    x.Keys({key});
                    return false;
                }
                return MainWindowShows() && Setting("LoadComplete") == "1";
            },
            120))
            << "(screen: " << KeepScreen(x.Shot(), shot) << ")";
        return int(seen.size());
    }
    std::string Setting(const std::string& key) {
        std::ifstream in(settings);
        const std::string wanted = "\\Application\\" + key + "=";
        for (std::string line; std::getline(in, line);)
            if (const size_t at = line.find(wanted); at != std::string::npos)
                return line.substr(at + wanted.size());
        return {};
    }
    // The files of the cache folder, by name, with their bytes.
    std::map<std::string, std::string> CacheFiles() {
        std::map<std::string, std::string> files;
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(cache, ec))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), cache).string()] = Bytes(entry.path());
        return files;
    }
    // A start on the full home: its one box, the program ended with a
    // failure and said why, nothing in the home changed.
    void ExpectRefusedAndNothingWritten(const std::string& shot) {
        const std::string before = Bytes(settings);
        const auto files = CacheFiles();
        ASSERT_TRUE(Start());
        EXPECT_EQ(AnswerBoxes("Return", shot), 1);
        ASSERT_TRUE(!x.ProgramRuns() || x.WaitForProgramEnd(60));
        const std::string said = x.ProgramOutput().toStdString();
        EXPECT_EQ(x.ProgramExitCode(), 1) << said;
        EXPECT_NE(said.find("Zintra cannot start: the disk of its working folder " + cache +
                            "/zintra-65534 is full (0 KB free)"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("needs at least 1 MB"), std::string::npos) << said;
        EXPECT_EQ(said.find("DirectX"), std::string::npos) << said;
        EXPECT_TRUE(Bytes(settings) == before) << "the settings were written";
        EXPECT_EQ(CacheFiles(), files) << "the cache folder changed";
    }

    com::testing::TempDir dir{"full home start", com::testing::TempBaseOthersCanPass()};
    const std::string bin = dir.file("bin"), home = dir.file("home");
    const std::string cache = home + "/cache",
                      settings = home + "/config/zintra/registry/HKEY_CURRENT_USER.ini";
    SmallDisk homeDisk{home, "16m"};
    // Last: its program ends before the disk goes.
    XSession x{home};
};

TEST_F(FullHomeStartXJourney, AFullHomeIsToldAndTheNextStartAsksNoCompatibilityQuestion) {
    // The cache folder not made yet.
    ASSERT_TRUE(homeDisk.Fill());
    ExpectRefusedAndNothingWritten("full-home-start-first");
    EXPECT_FALSE(fs::exists(cache + "/zintra-65534"));

    // With room, a run killed: its copy is left for the next start.
    homeDisk.Empty();
    ASSERT_TRUE(Start());
    ASSERT_EQ(AnswerBoxes("Return", "full-home-start-room"), 0);
    const std::string copy = Setting("RecoveryFile");
    ASSERT_TRUE(fs::exists(copy)) << copy;
    const QByteArray pid =
        x.Tool({"search", "--onlyvisible", "--name", "^Zintra - ", "getwindowpid"}).trimmed();
    ASSERT_EQ(::kill(pid_t(pid.split('\n').front().toInt()), SIGKILL), 0) << pid.toStdString();
    ASSERT_TRUE(x.WaitForProgramEnd(30));

    // Full again, the copy pending: no question about it, and it stays.
    ASSERT_TRUE(homeDisk.Fill());
    ExpectRefusedAndNothingWritten("full-home-start-pending");
    EXPECT_TRUE(fs::exists(copy));

    // With room again: the copy's question alone, no compatibility mode.
    homeDisk.Empty();
    ASSERT_TRUE(Start());
    EXPECT_EQ(AnswerBoxes("n", "full-home-start-next"), 1);
    EXPECT_TRUE(MainWindowShows()) << x.ProgramOutput().toStdString();
    EXPECT_EQ(Setting("CompatibilityMode"), "0");
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(x.CloseProgram());
}

}  // namespace
