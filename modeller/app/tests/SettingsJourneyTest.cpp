// The started program on an X server of its own with a settings folder that
// takes no write: a file stands where the folder should be (a read-only
// mode would not stop root). The start says once that the settings cannot
// be saved; then every road the user takes that writes a setting works, and
// the program ends only when it is closed.
#include <com/testing/RequireTool.h>
#include <com/testing/TempDir.h>
#include <win/testing/XSession.h>

#include "KeptScreen.h"
#include "ReturningUser.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QPoint>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using win::testing::WaitFor;
using win::testing::XSession;

const std::string kModel = "/usr/share/assimp/models/X/test_cube_text.x";
// The File menu, and the Components panel's tab.
const QPoint kFileMenu(18, 8);
const QPoint kComponentsTab(108, 62);

class SettingsJourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "settings_journey_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xclip", "wmctrl", "import"})
            REQUIRE_TOOL(tool);
        REQUIRE_OUTSIDE(std::filesystem::exists(kModel), "assimp-testmodels");
    }

    // The screen kept for the one who reads a failure.
    std::string Keep(const std::string& name) { return journey::KeepScreen(x.Shot(), name); }
    QByteArray Shown(const char* name) {
        return x.Tool({"search", "--onlyvisible", "--name", name}).trimmed();
    }
    // What the program wrote, as it reaches the process object in the event
    // loop.
    void Read() {
        QCoreApplication::processEvents();
        output += x.ProgramOutput();
    }
    // A message or the tip that is up is answered; false when none is. The
    // splash, also named "Zintra", takes no key.
    bool Answer() {
        bool any = false;
        for (const char* box : {"^Zintra$", "^Tip of the Day$"})
            if (const QByteArray w = Shown(box); !w.isEmpty()) {
                x.Tool({"windowactivate", "--sync", QString::fromLatin1(w.split('\n').front())});
                x.Tool({"key", "Return"});
                any = true;
            }
        return any;
    }
    // The active window's title is `title` within 60 s.
    bool Titled(const QString& title) {
        return WaitFor([&] { return x.ActiveTitle() == title; }, 60);
    }
    // The program runs with its main window active and nothing else of it
    // up: the message of an error that ends it would be.
    ::testing::AssertionResult OnlyTheMainWindow(const std::string& step) {
        if (!x.ProgramRuns()) return ::testing::AssertionFailure() << step << ": the program ended";
        if (!Shown("^Zintra$").isEmpty())
            return ::testing::AssertionFailure()
                   << step << ": a message is up (screen: " << Keep(step) << ")";
        x.Tool({"search", "--name", "^Zintra - ", "windowactivate", "--sync"});
        if (!WaitFor([&] { return x.ActiveTitle().startsWith("Zintra - "); }, 30))
            return ::testing::AssertionFailure()
                   << step << ": the main window is not active (screen: " << Keep(step) << ")";
        return ::testing::AssertionSuccess();
    }

    com::testing::TempDir dir;
    XSession x{dir.path().string()};
    QByteArray output;
};

// Started with a file for a settings folder: the window, the message once;
// then the Components tab, File > Import > DirectX of a model, Tools >
// Options with OK, File > Save As (the recent files, the folders) and the
// close (the window's places, the flags). The program ends then, and only
// then, with exit code 0.
TEST_F(SettingsJourneyTest, AFolderThatTakesNoWriteLeavesEveryRoadWorking) {
    std::ofstream(dir.file("config")) << "a file, not a folder";
    ASSERT_TRUE(x.StartServer()) << x.StartError();
    ASSERT_TRUE(x.StartProgram(std::string(ZINTRA_BIN_DIR) + "/zintra", ""));
    ASSERT_TRUE(WaitFor(
        [&] {
            Answer();
            Read();
            return output.contains("cannot save its settings") && !Shown("^Zintra - ").isEmpty();
        },
        180))
        << "no main window (screen: " << Keep("settings-start") << ")\n"
        << output.toStdString();
    EXPECT_TRUE(WaitFor([&] { return !Answer(); }, 30)) << "a message stayed up";
    const std::string said = "zintra: Zintra cannot save its settings in " + dir.file("config") +
                             "/zintra: Not a directory.\n";
    Read();
    EXPECT_NE(output.toStdString().find(said), std::string::npos) << output.toStdString();
    ASSERT_TRUE(OnlyTheMainWindow("settings-started"));

    x.ClickAndWait(kComponentsTab);
    ASSERT_TRUE(OnlyTheMainWindow("settings-components"));

    // File > Import > DirectX (.x), the fourth of the formats.
    x.ClickAndWait(kFileMenu);
    x.Keys({"i", "Down", "Down", "Down", "Return"});
    ASSERT_TRUE(WaitFor([&] { return !x.ActiveTitle().startsWith("Zintra"); }, 60))
        << "no file dialog (screen: " << Keep("settings-import") << ")";
    ASSERT_TRUE(x.EnterInNewDialog(QString::fromStdString(kModel)))
        << "screen: " << Keep("settings-import-name");
    ASSERT_TRUE(WaitFor([&] { return x.ActiveTitle().startsWith("Zintra - "); }, 60))
        << "the file dialog stayed (screen: " << Keep("settings-import") << ")";
    EXPECT_TRUE(x.Settled());
    ASSERT_TRUE(OnlyTheMainWindow("settings-imported"));

    // Tools > Options, OK.
    x.Keys({"alt+t", "o"});
    ASSERT_TRUE(Titled("Options"))
        << "no options dialog (screen: " << Keep("settings-options") << ")";
    x.Keys({"Return"});
    ASSERT_TRUE(WaitFor([&] { return x.ActiveTitle().startsWith("Zintra - "); }, 60))
        << "the options dialog stayed (screen: " << Keep("settings-options") << ")";
    EXPECT_TRUE(x.Settled());
    ASSERT_TRUE(OnlyTheMainWindow("settings-options-ok"));

    // File > Save As.
    const std::string scene = dir.file("cube.ztr");
    x.ClickAndWait(kFileMenu);
    x.Keys({"a"});
    ASSERT_TRUE(Titled("Save As")) << "no Save As dialog (screen: " << Keep("settings-save") << ")";
    ASSERT_TRUE(x.EnterInNewDialog(QString::fromStdString(scene)))
        << "screen: " << Keep("settings-save-name");
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(scene); }, 60))
        << "the scene was not saved (screen: " << Keep("settings-save") << ")";
    EXPECT_TRUE(x.Settled());
    ASSERT_TRUE(OnlyTheMainWindow("settings-saved"));

    EXPECT_TRUE(x.CloseProgram()) << "the program did not end (screen: " << Keep("settings-close")
                                  << ")";
    Read();
    EXPECT_EQ(x.ProgramExitCode(), 0) << output.toStdString();
    EXPECT_EQ(output.count("cannot save"), 1) << output.toStdString();
    EXPECT_FALSE(std::filesystem::is_directory(dir.file("config")));
}

// A returning user's settings folder vanishes while the program runs (a file
// stands in its place) and comes back with another program's setting in it:
// Tools > Options shows the Undo Entries the user set before, while the
// folder is gone and after it is back, the refusal is said once, and the
// store holds the user's value beside the other program's at the close.
TEST_F(SettingsJourneyTest, AFolderThatVanishesAndComesBackKeepsTheUsersUndoEntries) {
    journey::WriteReturningUserSettings(dir.file("config"));
    const std::string folder = dir.file("config/zintra"),
                      ini = folder + "/registry/HKEY_CURRENT_USER.ini";
    ASSERT_TRUE(x.StartServer()) << x.StartError();
    ASSERT_TRUE(x.StartProgram(std::string(ZINTRA_BIN_DIR) + "/zintra", ""));
    ASSERT_TRUE(WaitFor([&] { return !Shown("^Zintra - ").isEmpty(); }, 180))
        << "no main window (screen: " << Keep("vanish-start") << ")";
    ASSERT_TRUE(OnlyTheMainWindow("vanish-started"));
    // While the folder is away the store refuses every write, and the first refusal is said in
    // a box that comes when the event loop next runs. Which write is first is the program's: one
    // of the window's own, as the window manager settles it, may come before the dialog's OK. So
    // the box is answered wherever it comes, and a key it took is given again; that it is said
    // once, the program's output shows at the end.
    bool refused = false;
    const auto answerRefusal = [&] {
        if (Shown("^Zintra$").isEmpty()) return false;
        refused = true;
        Answer();
        return true;
    };
    // Tools > Options; the Undo Entries box as it shows, and where it is.
    QPoint undoEntries;
    const auto options = [&](const std::string& step) {
        bool asked = false;
        const bool up = WaitFor(
            [&] {
                if (answerRefusal()) {
                    asked = false;
                    return false;
                }
                if (x.ActiveTitle() == "Options") return true;
                if (!asked) x.Keys({"alt+t", "o"});
                asked = true;
                return false;
            },
            60);
        if (!up) {
            ADD_FAILURE() << step << ": no options dialog (screen: " << Keep(step) << ")";
            return QImage();
        }
        EXPECT_TRUE(x.Settled());
        const QRect box(x.ClientRect(x.WindowId("Options")).topLeft() + QPoint(160, 95),
                        QSize(88, 40));
        undoEntries = box.topLeft() + QPoint(35, 16);
        return x.Shot().copy(box);
    };
    // OK, and the dialog gone.
    const auto ok = [&](const std::string& step) {
        auto pressed = std::chrono::steady_clock::time_point();
        return WaitFor(
                   [&] {
                       if (answerRefusal()) return false;
                       if (x.WindowId("Options").isEmpty()) return true;
                       // Once more where a box that came took the key.
                       const auto now = std::chrono::steady_clock::now();
                       if (x.ActiveTitle() == "Options" &&
                           now - pressed > std::chrono::seconds(10)) {
                           x.Keys({"Return"});
                           pressed = now;
                       }
                       return false;
                   },
                   60)
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure()
                         << step << ": the options dialog stayed (screen: " << Keep(step) << ")";
    };
    const auto text = [](const std::string& file) {
        std::string t;
        std::getline(std::ifstream(file), t, '\0');
        return t;
    };
    const QImage hundred = options("vanish-options");
    x.Click(undoEntries);
    x.MoveTo(QPoint(800, 600));
    x.Keys({"End", "BackSpace", "BackSpace", "BackSpace", "5", "5"});
    ASSERT_TRUE(ok("vanish-options-55"));
    ASSERT_TRUE(OnlyTheMainWindow("vanish-options-55"));
    EXPECT_NE(text(ini).find("UndoEntries=55"), std::string::npos) << text(ini);
    const QImage fiftyFive = options("vanish-options-again");
    EXPECT_NE(fiftyFive, hundred) << "the box does not show what was typed";
    ASSERT_TRUE(ok("vanish-options-again"));

    std::filesystem::rename(folder, dir.file("config/zintra-aside"));
    std::ofstream(folder) << "a file, not a folder";
    EXPECT_EQ(options("vanish-options-gone"), fiftyFive)
        << "screen: " << Keep("vanish-options-gone");
    ASSERT_TRUE(ok("vanish-options-gone"));
    ASSERT_TRUE(WaitFor(
        [&] {
            answerRefusal();
            return refused;
        },
        60))
        << "the refusal was not said (screen: " << Keep("vanish-refused") << ")";
    EXPECT_TRUE(WaitFor([&] { return !Answer(); }, 30)) << "a message stayed up";
    ASSERT_TRUE(OnlyTheMainWindow("vanish-refused"));

    std::filesystem::remove(folder);
    std::filesystem::rename(dir.file("config/zintra-aside"), folder);
    std::ofstream(ini, std::ios::app)
        << "VB%20and%20VBA%20Program%20Settings\\Zintra\\Application\\SetElsewhere=1\n";
    EXPECT_EQ(options("vanish-options-back"), fiftyFive)
        << "screen: " << Keep("vanish-options-back");
    ASSERT_TRUE(ok("vanish-options-back"));
    ASSERT_TRUE(OnlyTheMainWindow("vanish-back"));

    EXPECT_TRUE(x.CloseProgram()) << "the program did not end (screen: " << Keep("vanish-close")
                                  << ")";
    Read();
    EXPECT_EQ(x.ProgramExitCode(), 0) << output.toStdString();
    EXPECT_EQ(output.count("cannot save its settings in " + QByteArray::fromStdString(folder) +
                           ": Not a directory."),
              1)
        << output.toStdString();
    const std::string held = text(ini);
    EXPECT_NE(held.find("UndoEntries=55"), std::string::npos) << held;
    EXPECT_NE(held.find("SetElsewhere=1"), std::string::npos) << held;
    EXPECT_EQ(held.find("UndoEntries=100"), std::string::npos) << held;
}

}  // namespace
