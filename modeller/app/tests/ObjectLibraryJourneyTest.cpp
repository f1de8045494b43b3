// The object library as an installed program's user meets it: the program
// folder belongs to another user and takes no write (the program runs as
// an unprivileged user over a copy of the build's folder), on an X server of
// its own, driven by X test input. A torus added from its tree row goes to
// the user's copy of the shipped library, the program lives on, the shipped
// file keeps every byte, the library shows the object after a restart, one
// drag from the library places it, and a typed new library name is offered
// to be made.
#include "FileBytes.h"
#include "KeptScreen.h"
#include "ProgramFolderCopies.h"
#include "ReturningUser.h"

#include <com/testing/AsUser.h>
#include <com/testing/RequireTool.h>
#include <com/testing/TempDir.h>
#include <win/testing/XSession.h>

#include <sqlite3.h>

#include <QCoreApplication>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using win::testing::WaitFor;
using win::testing::XSession;

// The user the program runs as when the test runs as root: root writes
// wherever it likes, so only another user shows what an installed program
// meets.
constexpr uid_t kUser = 65534;

// Where the window shows what the journey uses (the window is laid out the
// same at every start: a returning user's settings).
const QPoint kHierarchyTab(20, 62), kComponentsTab(108, 62), kTorusComponent(145, 124);
const QPoint kTorusNode(98, 287);    // Scene, Camera, lights, Group, then the torus
const QPoint kOpenLibrary(16, 897);  // the Object Library's "O"
const QPoint kDrop(900, 650), kLibraryDrop(900, 400);

using journey::Bytes;

// How many rows of `table` a library file holds; -1 when it cannot be read.
int Rows(const std::string& file, const std::string& table) {
    sqlite3* db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM " + table).c_str(), -1, &st, nullptr) ==
            SQLITE_OK) {
            if (sqlite3_step(st) == SQLITE_ROW) rows = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
    return rows;
}

using journey::KeepScreen;

bool IsLibraryGreen(QRgb c) {
    return qRed(c) == 238 && qGreen(c) == 255 && qBlue(c) == 238;
}

// The library view: the pale green area of the panel column.
std::optional<QRect> LibraryView(const QImage& shot) {
    QRect area;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < 220; x += 2)
            if (IsLibraryGreen(shot.pixel(x, y))) area |= QRect(x, y, 1, 1);
    if (area.width() < 100 || area.height() < 100) return std::nullopt;
    return area;
}

// The middle of the first preview in the library view (its top left cell):
// what is not the view's green there.
std::optional<QPoint> FirstPreview(const QImage& shot) {
    const std::optional<QRect> view = LibraryView(shot);
    if (!view) return std::nullopt;
    const QRect cell(view->left() + 4, view->top() + 4, view->width() / 3 - 8, 60);
    QPoint sum;
    int count = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (!IsLibraryGreen(shot.pixel(x, y))) sum += QPoint(x, y), ++count;
    if (count < 50) return std::nullopt;
    return sum / count;
}

// The pixels within 60 of `at` that differ: what a drop added there.
int ChangedNear(const QImage& before, const QImage& after, QPoint at) {
    int count = 0;
    for (int y = at.y() - 60; y <= at.y() + 60; ++y)
        for (int x = at.x() - 60; x <= at.x() + 60; ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) ++count;
    return count;
}

class ObjectLibraryJourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "object_library_journey_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        for (const char* tool :
             {"Xvfb", "openbox", "xdotool", "xclip", "xwininfo", "import", "wmctrl"})
            REQUIRE_TOOL(tool);
        if (::geteuid() == 0) REQUIRE_TOOL("setpriv");
        // The program folder: a copy of the build's, the shipped library in it.
        journey::CopyProgramFolder(bin);
        // The other user runs it wherever the build lies.
        EXPECT_EQ(journey::LinksLeadingOut(bin), std::vector<std::string>{});
        journey::WriteReturningUserSettings(home + "/config");
        // The user's folders made now: the window manager, run as root,
        // keeps its own in the cache folder.
        fs::create_directories(home + "/cache");
        fs::create_directories(home + "/data");
        if (::geteuid() == 0) {
            // The user owns its home; the program folder stays root's.
            EXPECT_EQ(journey::GiveHomeTo(kUser, dir.path(), home), "");
        } else {
            // Not root: the folder's write bits are off, which this user heeds.
            for (const auto& entry : fs::recursive_directory_iterator(bin))
                if (!entry.is_symlink())
                    fs::permissions(
                        entry.path(),
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
            fs::permissions(bin, fs::perms::owner_write, fs::perm_options::remove);
        }
        shipped = bin + "/Media/Objects/Zintra.zlo";
        own = home + "/data/zintra/Media/Objects/Zintra.zlo";
    }
    void TearDown() override {
        if (::geteuid() != 0) {
            fs::permissions(bin, fs::perms::owner_write, fs::perm_options::add);
            for (const auto& entry : fs::recursive_directory_iterator(bin))
                if (!entry.is_symlink())
                    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
        }
    }

    // The program as the other user, over the copy of the program folder.
    bool Start() {
        const std::string program = bin + "/zintra";
        if (::geteuid() != 0) return x.StartProgram(program, "");
        return x.StartProgram(com::testing::AsUser(kUser, {program}));
    }
    QString Title() { return x.Tool({"getactivewindow", "getwindowname"}).trimmed(); }
    // The main window shown and active.
    bool MainWindow() {
        return WaitFor(
            [&] {
                if (x.Tool({"search", "--name", "^Zintra - "}).trimmed().isEmpty()) return false;
                if (Title().startsWith("Zintra - ")) return true;
                x.Tool({"search", "--name", "^Zintra - ", "windowactivate"});
                return false;
            },
            90);
    }
    // The Components tab, its library view drawn.
    QImage ComponentsTab() {
        x.ClickAndWait(kComponentsTab);
        QImage shot;
        WaitFor([&] { return LibraryView(shot = x.Shot()).has_value(); }, 30);
        return shot;
    }
    // The window closed, the scene not saved.
    bool Close() {
        x.CloseActiveWindow();
        if (WaitFor([&] { return Title() == "Save Dialog"; }, 30)) x.Keys({"n"});
        return x.WaitForProgramEnd(30);
    }

    // The other user passes through it to the program and its home.
    com::testing::TempDir dir{"object library", com::testing::TempBaseOthersCanPass()};
    const std::string bin = dir.file("bin"), home = dir.file("home");
    std::string shipped, own;
    XSession x{home};  // stopped before the folder goes
};

TEST_F(ObjectLibraryJourneyTest, AnInstalledProgramsUserAddsDragsAndMakesLibraries) {
    const std::string before = Bytes(shipped);
    const int shippedFrames = Rows(shipped, "Frame");
    ASSERT_GT(shippedFrames, 0);
    ASSERT_TRUE(x.StartServer()) << "Xvfb or openbox did not start: " << x.StartError();
    // The session's page opener, for the user too.
    fs::permissions(home + "/tools/xdg-open", fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    ASSERT_TRUE(Start()) << "the program did not start";
    ASSERT_TRUE(MainWindow()) << "no main window (screen: " << KeepScreen(x.Shot(), "library-start")
                              << ")\n"
                              << x.ProgramOutput().toStdString();

    // A torus dropped, then Add to Object Library from its tree row's menu.
    const QImage empty = ComponentsTab();
    x.Drag(kTorusComponent, kDrop - kTorusComponent, 1, 20);
    QImage shot;
    ASSERT_TRUE(WaitFor(
        [&] {
            if (Title() == "Tip") x.Keys({"Return"});
            return Title().startsWith("Zintra - ") &&
                   ChangedNear(empty, shot = x.Shot(), kDrop) > 1000;
        },
        60))
        << "the torus did not show (screen: " << KeepScreen(shot, "library-torus") << ")";
    x.ClickAndWait(kHierarchyTab);
    x.ClickAndWait(kTorusNode);
    x.ClickAndWait(kTorusNode, 3);
    x.Keys({"t"});  // Add &to Object Library
    EXPECT_TRUE(WaitFor([&] { return Rows(own, "Frame") > shippedFrames; }, 30))
        << "the user's copy did not gain the torus (screen: " << KeepScreen(x.Shot(), "library-add")
        << ")\n"
        << x.ProgramOutput().toStdString();
    x.Settled();
    EXPECT_TRUE(x.ProgramRuns()) << "the program ended, exit code " << x.ProgramExitCode();
    EXPECT_TRUE(Title().startsWith("Zintra - "))
        << "a message stands (screen: " << KeepScreen(x.Shot(), "library-add") << ")";
    EXPECT_EQ(Rows(own, "Mesh"), Rows(shipped, "Mesh") + 1);
    EXPECT_EQ(Bytes(shipped), before);
    ASSERT_TRUE(Close()) << "the program did not end (screen: "
                         << KeepScreen(x.Shot(), "library-close") << ")";
    EXPECT_EQ(x.ProgramExitCode(), 0);

    // A new session: the library shows the torus, and the first drag from
    // it places one in the scene.
    ASSERT_TRUE(Start());
    ASSERT_TRUE(MainWindow());
    const QImage library = ComponentsTab();
    const std::optional<QPoint> preview = FirstPreview(library);
    ASSERT_TRUE(preview) << "the library shows no object after a restart (screen: "
                         << KeepScreen(library, "library-reopen") << ")";
    // A quick hand: press, five moves and the release in one go, quicker
    // than the 33 ms in which the view takes one move.
    x.RestAt(*preview);
    QStringList flick{"mousedown", "1"};
    for (int i = 1; i <= 5; ++i) {
        const QPoint at = *preview + (kLibraryDrop - *preview) * i / 5;
        flick << "mousemove" << QString::number(at.x()) << QString::number(at.y());
    }
    x.Tool(flick << "mouseup"
                 << "1");
    EXPECT_TRUE(
        WaitFor([&] { return ChangedNear(library, shot = x.Shot(), kLibraryDrop) > 1000; }, 30))
        << "the first drag from the library placed nothing (screen: "
        << KeepScreen(shot, "library-drag") << ")";
    EXPECT_EQ(Bytes(shipped), before);

    // "O" with a typed name that is not there: asked whether to make it.
    // No brings the dialog back and makes nothing; Yes makes the library and
    // opens it.
    const std::string mine = home + "/mylib.zlo";
    // The active window's width: the question is a small box, the file
    // dialog a large one (both carry the dialog's title).
    auto activeWidth = [&] {
        // None while the window manager passes the focus on.
        const QString id = QString::fromLatin1(x.Tool({"getactivewindow"}).trimmed());
        return id.isEmpty() ? -1 : x.ClientRect(id).width();
    };
    auto typeNewName = [&] {
        x.ClickAndWait(kOpenLibrary);
        if (Title() == "Tip") x.Keys({"Return"});
        EXPECT_TRUE(
            WaitFor([&] { return !Title().startsWith("Zintra - ") && activeWidth() > 450; }, 30))
            << "no file dialog (screen: " << KeepScreen(x.Shot(), "library-open") << ")";
        EXPECT_TRUE(x.EnterInNewDialog(QString::fromStdString(mine)));
        EXPECT_TRUE(WaitFor(
            [&] {
                const int w = activeWidth();
                return w > 0 && w < 450;
            },
            30))
            << "no question whether to make the library (screen: "
            << KeepScreen(x.Shot(), "library-ask") << ")";
        x.Settled();
    };
    typeNewName();
    x.Keys({"Escape"});  // No
    EXPECT_TRUE(WaitFor([&] { return activeWidth() > 450; }, 30))
        << "No did not bring the dialog back (screen: " << KeepScreen(x.Shot(), "library-no")
        << ")";
    x.Settled();
    x.Keys({"Escape"});
    EXPECT_TRUE(WaitFor([&] { return Title().startsWith("Zintra - "); }, 30));
    EXPECT_FALSE(fs::exists(mine)) << "No made the library";

    typeNewName();
    x.Keys({"Return"});  // Yes
    EXPECT_TRUE(WaitFor([&] { return Rows(mine, "Frame") > 0; }, 30))
        << "Yes made no library (screen: " << KeepScreen(x.Shot(), "library-yes") << ")";
    EXPECT_TRUE(WaitFor([&] { return Title().startsWith("Zintra - "); }, 30))
        << KeepScreen(x.Shot(), "library-yes");
    x.Settled();
    EXPECT_FALSE(FirstPreview(x.Shot()))
        << "the new library is not the one shown (screen: " << KeepScreen(x.Shot(), "library-new")
        << ")";
    EXPECT_TRUE(x.ProgramRuns());
    EXPECT_EQ(Bytes(shipped), before);
}

}  // namespace
