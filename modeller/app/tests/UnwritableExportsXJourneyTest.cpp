// File > Export and File > Save As as an installed program's user meets
// them: the program folder belongs to another user and takes no write (the
// program runs as an unprivileged user over a copy of the build's folder),
// on an X server of its own, driven by X test input. A file that cannot be
// written (in the program folder, in a folder that is not there) is told in
// a box that names it and the reason, and the program and the scene's name
// go on; names as long as the system allows are written.
#include "KeptScreen.h"
#include "ProgramFolderCopies.h"
#include "ReturningUser.h"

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
#include <string>

namespace {

namespace fs = std::filesystem;
using journey::KeepScreen;
using win::testing::WaitFor;
using win::testing::XSession;

// Root writes wherever it likes: only another user meets a folder it may
// not write.
constexpr uid_t kUser = 65534;

// Where the returning user's window shows the torus of the Components tab.
const QPoint kFileMenu(18, 8), kComponentsTab(108, 62), kTorusComponent(145, 124), kDrop(900, 650);

// The File > Export items in menu order, by their extension.
const char* const kExports[] = {"3ds", "dxf", "x",   "lwo", "pov", "raw", "rib",
                                "rwx", "w3d", "cob", "wrl", "obj", "nff"};

int ExportIndex(const std::string& extension) {
    for (int i = 0; i < int(std::size(kExports)); ++i)
        if (extension == kExports[i]) return i;
    return -1;
}

// `length` bytes of a name ending in "." + extension.
std::string LongName(size_t length, const std::string& extension) {
    return std::string(length - extension.size() - 1, 'n') + "." + extension;
}

class UnwritableExportsXJourney : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "unwritable_exports_journey_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "wmctrl", "import"})
            REQUIRE_TOOL(tool);
        if (::geteuid() == 0) REQUIRE_TOOL("setpriv");
        journey::CopyProgramFolder(bin);
        EXPECT_EQ(journey::LinksLeadingOut(bin), std::vector<std::string>());
        journey::WriteReturningUserSettings(home + "/config");
        for (const char* folder : {"/cache", "/data", "/work"})
            fs::create_directories(home + folder);
        if (::geteuid() == 0) {
            // The user owns its home; the program folder stays root's.
            EXPECT_EQ(journey::GiveHomeTo(kUser, dir.path(), home), "");
        } else {
            fs::permissions(bin, fs::perms::owner_write, fs::perm_options::remove);
        }
    }
    void TearDown() override {
        if (::geteuid() != 0) fs::permissions(bin, fs::perms::owner_write, fs::perm_options::add);
    }

    bool Start() {
        if (!x.StartServer()) return false;
        // The session's page opener, for the user too.
        fs::permissions(home + "/tools/xdg-open", fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
        const std::string program = bin + "/zintra";
        const bool started = ::geteuid() != 0
                                 ? x.StartProgram(program, "")
                                 : x.StartProgram(com::testing::AsUser(kUser, {program}));
        return started && WaitFor(
                              [&] {
                                  if (Title().startsWith("Zintra - ")) return true;
                                  x.Tool({"search", "--name", "^Zintra - ", "windowactivate"});
                                  return false;
                              },
                              90);
    }
    QString Title() { return x.Tool({"getactivewindow", "getwindowname"}).trimmed(); }
    // A torus from the Components tab, so that every writer has a mesh.
    bool AddTorus() {
        x.ClickAndWait(kComponentsTab);
        x.Settled();
        x.Drag(kTorusComponent, kDrop - kTorusComponent, 1, 20);
        const QImage empty = x.Shot();
        return WaitFor(
            [&] {
                if (Title() == "Tip") x.Keys({"Return"});
                return Title().startsWith("Zintra - ") && x.Settled() && x.Shot() != empty;
            },
            60);
    }
    // A File menu item by its keys, and `file` named in its dialog; false
    // when no dialog came.
    bool Choose(const QStringList& keys, const std::string& file) {
        const QString main = Title();
        x.ClickAndWait(kFileMenu);
        x.Keys(keys);
        if (!WaitFor([&] { return !Title().isEmpty() && Title() != main; }, 30)) return false;
        x.TypeInNewDialog(QString::fromStdString(file));
        x.Keys({"Return"});
        return true;
    }
    bool Export(const std::string& extension, const std::string& file) {
        QStringList keys{"e"};
        for (int i = 0; i < ExportIndex(extension); ++i) keys << "Down";
        return Choose(keys << "Return", file);
    }
    bool SaveAs(const std::string& file) { return Choose({"a"}, file); }
    // The warning sign's yellow pixels within `area` of the screen.
    int YellowIn(const QRect& area) {
        const QImage shot = x.Shot();
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x0 = area.left(); x0 <= area.right(); ++x0) {
                const QRgb c = shot.pixel(x0, y);
                count += qRed(c) > 200 && qGreen(c) > 180 && qBlue(c) < 90;
            }
        return count;
    }
    // Another user passes here wherever the test's own temp folder lies.
    com::testing::TempDir dir{"unwritable exports", com::testing::TempBaseOthersCanPass()};
    const std::string bin = dir.file("bin"), home = dir.file("home"), work = home + "/work";
    XSession x{home};
};

TEST_F(UnwritableExportsXJourney, WhatCannotBeWrittenIsToldAndTheProgramAndTheSceneGoOn) {
    ASSERT_TRUE(Start()) << "no main window: " << x.StartError() << " "
                         << KeepScreen(x.Shot(), "unwritable-start");
    ASSERT_TRUE(AddTorus()) << "no torus (screen: " << KeepScreen(x.Shot(), "unwritable-torus")
                            << ")";
    // A name of 250 bytes: the staging file beside it, and its journal, fit.
    const std::string scene = work + "/" + LongName(250, "ZTR");
    ASSERT_TRUE(SaveAs(scene)) << "no dialog (screen: " << KeepScreen(x.Shot(), "unwritable-save")
                               << ")";
    ASSERT_TRUE(WaitFor([&] { return fs::exists(scene) && Title().startsWith("Zintra - n"); }, 60))
        << "not saved (screen: " << KeepScreen(x.Shot(), "unwritable-save") << ")";
    x.Settled();
    const QString main = Title();

    // Each write in turn; `told`: a box says it cannot be written.
    struct Case {
        const char* what;
        std::string extension, target;
        bool told;
    };
    const std::string missing = work + "/missing";
    const Case cases[] = {
        {"DirectX in the program folder", "x", bin + "/scene.x", true},
        {"POV-Ray in a folder that is not there", "pov", missing + "/scene.pov", true},
        {"raw in the program folder", "raw", bin + "/scene.raw", true},
        {"RenderMan in the program folder", "rib", bin + "/scene.rib", true},
        {"Wavefront in the program folder", "obj", bin + "/scene.obj", true},
        {"WorldToolKit in the program folder", "nff", bin + "/scene.nff", true},
        {"3D Studio in the program folder", "3ds", bin + "/scene.3ds", true},
        {"the scene in the program folder", "", bin + "/scene.ZTR", true},
        {"DirectX under the longest name", "x", work + "/" + LongName(255, "x"), false},
        {"Wavefront under the longest name", "obj", work + "/" + LongName(255, "obj"), false},
        {"RenderWare under the longest name", "rwx", work + "/" + LongName(255, "rwx"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.extension.empty() ? SaveAs(c.target) : Export(c.extension, c.target))
            << "no dialog (screen: " << KeepScreen(x.Shot(), "unwritable-dialog") << ")";
        if (!c.told) {
            EXPECT_TRUE(WaitFor([&] { return fs::exists(c.target) && Title() == main; }, 60))
                << "not written (screen: " << KeepScreen(x.Shot(), "unwritable-long") << ")";
        } else {
            ASSERT_TRUE(WaitFor([&] { return Title() == "Zintra"; }, 60))
                << "no box (screen: " << KeepScreen(x.Shot(), "unwritable-box") << ")";
            // A warning's yellow sign, not the red one of an error that ends
            // the program.
            x.Settled();
            EXPECT_GT(YellowIn(x.ClientRect(x.WindowId("Zintra"))), 100)
                << "not a warning (screen: " << KeepScreen(x.Shot(), "unwritable-box") << ")";
            x.Keys({"Return"});
            EXPECT_TRUE(WaitFor([&] { return Title() == main; }, 30))
                << "the scene's window did not come back (screen: "
                << KeepScreen(x.Shot(), "unwritable-after") << ")";
            EXPECT_FALSE(fs::exists(c.target));
        }
        ASSERT_TRUE(x.ProgramRuns())
            << "the program ended, exit code " << x.ProgramExitCode() << "\n"
            << x.ProgramOutput().toStdString();
    }
    // The program folder is as it was shipped: nothing was left in it.
    for (const auto& entry : fs::directory_iterator(bin))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    x.Settled();
    EXPECT_EQ(Title(), main);
}

}  // namespace
