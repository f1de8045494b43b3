// Full disks in the real window, driven by X test input as a user of the
// installed program meets them: another user whose home lies on a small file
// system that fills while the scene's folder elsewhere has room, and a
// working folder that is full. File > Save As and a view's Export Selection >
// Zintra Object are refused in a warning box and the program goes on with
// its scene: no staged file is left, an old file stays whole, and once the
// home has room the save goes through. A torus dropped with the home full is
// told too, and the program goes on.
#include "FileBytes.h"
#include "KeptScreen.h"
#include "ProgramFolderCopies.h"
#include "ReturningUser.h"
#include "SmallDisk.h"
#include "WindowSteps.h"

#include <com/testing/AsUser.h>
#include <com/testing/RequireTool.h>
#include <com/testing/TempDir.h>
#include <win/testing/XSession.h>

#include <QCoreApplication>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using journey::KeepScreen;
using journey::SmallDisk;
using win::testing::WaitFor;
using win::testing::XSession;

constexpr uid_t kUser = 65534;

// Where the returning user's window shows the torus of the Components tab.
const QPoint kFileMenu(18, 8), kComponentsTab(108, 62), kTorusComponent(145, 124), kDrop(900, 650);

using journey::Bytes;

class FullDiskXJourney : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "full_disk_journey_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        if (::geteuid() != 0) GTEST_SKIP() << "mounting a small home needs root";
        for (const char* tool :
             {"Xvfb", "openbox", "xdotool", "xclip", "wmctrl", "import", "setpriv"})
            REQUIRE_TOOL(tool);
        ASSERT_TRUE(homeDisk.mounted && fullDisk.mounted);
        journey::CopyProgramFolder(bin);
        journey::WriteReturningUserSettings(home + "/config");
        for (const char* folder : {"/cache", "/data"}) fs::create_directories(home + folder);
        fs::create_directories(work);
        EXPECT_EQ(journey::GiveHomeTo(kUser, dir.path(), home), "");
        for (const std::string& folder : {work, full})
            ASSERT_EQ(::chown(folder.c_str(), kUser, kUser), 0) << folder;
    }

    bool Start() {
        if (!x.StartServer()) return false;
        fs::permissions(home + "/tools/xdg-open", fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
        return x.StartProgram(com::testing::AsUser(kUser, {bin + "/zintra"})) &&
               journey::MainWindowShows(x);
    }
    QString Title() { return x.Tool({"getactivewindow", "getwindowname"}).trimmed(); }
    bool AddTorus() {
        x.ClickAndWait(kComponentsTab);
        x.Settled();
        return journey::DropComponent(x, kTorusComponent, kDrop);
    }
    // File > Save As; false when no dialog came.
    bool OpenSaveAs() {
        const QString main = Title();
        x.ClickAndWait(kFileMenu);
        x.Keys({"a"});
        return WaitFor([&] { return !Title().isEmpty() && Title() != main; }, 30);
    }
    // The view's pop-up menu on the torus, Export Selection > Zintra Object
    // (the sixth item from the menu's end, the first of its own); false when
    // no dialog came.
    bool OpenExportSelection() {
        const QString main = Title();
        x.Click(kDrop, 3);
        x.Settled();
        x.Keys({"Up", "Up", "Up", "Up", "Up", "Up", "Right", "Return"});
        return WaitFor([&] { return !Title().isEmpty() && Title() != main; }, 30);
    }
    // `file` named in the dialog just opened, a question whether to replace
    // it answered Yes; false when the dialog stays.
    bool Name(const std::string& file) { return journey::NameAndReplace(x, Title(), file); }
    // A warning box (its yellow sign, not the red one of an error that ends
    // the program), closed.
    void AnswerWarning(const char* shot) {
        ASSERT_TRUE(WaitFor([&] { return Title() == "Zintra"; }, 120))
            << "no box (screen: " << KeepScreen(x.Shot(), shot) << ")";
        x.Settled();
        const QImage screen = x.Shot();
        const QRect box = x.ClientRect(x.WindowId("Zintra"));
        int yellow = 0, red = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x0 = box.left(); x0 <= box.right(); ++x0) {
                const QRgb c = screen.pixel(x0, y);
                yellow += qRed(c) > 200 && qGreen(c) > 180 && qBlue(c) < 90;
                red += qRed(c) > 180 && qGreen(c) < 70 && qBlue(c) < 70;
            }
        EXPECT_GT(yellow, 100) << "(screen: " << KeepScreen(screen, shot) << ")";
        EXPECT_LT(red, 20) << "(screen: " << KeepScreen(screen, shot) << ")";
        x.Keys({"Return"});
    }
    // One warning, then the scene's window back and the program running.
    void ExpectWarningAndBack(const QString& main, const char* shot) {
        AnswerWarning(shot);
        journey::ExpectBackAndRunning(x, main, shot);
    }
    static std::vector<std::string> StagedIn(const std::string& folder) {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind(".~z", 0) == 0)
                found.push_back(entry.path().filename().string());
        return found;
    }

    com::testing::TempDir dir{"full disk", com::testing::TempBaseOthersCanPass()};
    const std::string bin = dir.file("bin"), home = dir.file("home"), work = dir.file("work"),
                      full = dir.file("full");
    SmallDisk homeDisk{home, "16m"}, fullDisk{full, "4m"};
    // Last: its program ends before the disks go.
    XSession x{home};
};

TEST_F(FullDiskXJourney, AFullHomeAndAFullFolderAreToldAndTheProgramGoesOn) {
    ASSERT_TRUE(Start()) << "no main window: " << x.StartError() << " "
                         << KeepScreen(x.Shot(), "full-disk-start");
    ASSERT_TRUE(AddTorus()) << "(screen: " << KeepScreen(x.Shot(), "full-disk-torus") << ")";
    x.Settled();
    const QString main = Title();

    // Save As into a folder with room, the home full: refused, nothing made.
    const std::string scene = work + "/scene.ZTR";
    ASSERT_TRUE(homeDisk.Fill());
    ASSERT_TRUE(OpenSaveAs()) << "(screen: " << KeepScreen(x.Shot(), "full-disk-save") << ")";
    ASSERT_TRUE(Name(scene)) << "(screen: " << KeepScreen(x.Shot(), "full-disk-save") << ")";
    ExpectWarningAndBack(main, "full-disk-home");
    EXPECT_FALSE(fs::exists(scene));
    EXPECT_EQ(StagedIn(work), std::vector<std::string>());

    // A torus dropped while the home is full: what cannot be kept is told in
    // warnings, and the program goes on.
    x.Drag(kTorusComponent, QPoint(700, 500) - kTorusComponent, 1, 20);
    int warnings = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            const QString now = Title();
            if (now == "Tip") {
                x.Keys({"Return"});
                return false;
            }
            if (now == "Zintra") {
                ++warnings;
                AnswerWarning("full-disk-drop");
                return false;
            }
            // The scene's window, and no further box for a while.
            return now == main && !WaitFor([&] { return Title() != main; }, 5);
        },
        120))
        << "(screen: " << KeepScreen(x.Shot(), "full-disk-drop") << ")";
    EXPECT_GE(warnings, 1);
    ASSERT_TRUE(x.ProgramRuns()) << x.ProgramOutput().toStdString();

    // Export Selection over an old file in a full folder, then under a new
    // name there: refused, the old file whole, nothing left beside it.
    const std::string old = full + "/o.ZTO", fresh = full + "/new.ZTO";
    std::ofstream(old) << "the old object";
    ASSERT_EQ(::chown(old.c_str(), kUser, kUser), 0);
    homeDisk.Empty();
    ASSERT_TRUE(fullDisk.Fill());
    for (const std::string& target : {old, fresh}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(OpenExportSelection())
            << "(screen: " << KeepScreen(x.Shot(), "full-disk-selection") << ")";
        ASSERT_TRUE(Name(target)) << "(screen: " << KeepScreen(x.Shot(), "full-disk-name") << ")";
        ExpectWarningAndBack(main, "full-disk-object");
        EXPECT_EQ(StagedIn(full), std::vector<std::string>());
    }
    EXPECT_EQ(Bytes(old), "the old object");
    EXPECT_FALSE(fs::exists(fresh));

    // With room in the home the same Save As goes through.
    ASSERT_TRUE(OpenSaveAs());
    ASSERT_TRUE(Name(scene));
    EXPECT_TRUE(WaitFor([&] { return fs::exists(scene) && Title() == "Zintra - scene"; }, 60))
        << "not saved (screen: " << KeepScreen(x.Shot(), "full-disk-saved") << ")";
    EXPECT_TRUE(x.ProgramRuns());
}

}  // namespace
