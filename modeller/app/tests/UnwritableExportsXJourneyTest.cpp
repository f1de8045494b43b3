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

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xclip", "wmctrl", "import"})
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
        return started && journey::MainWindowShows(x);
    }
    QString Title() { return x.Tool({"getactivewindow", "getwindowname"}).trimmed(); }
    // A torus from the Components tab, so that every writer has a mesh.
    bool AddTorus() {
        x.ClickAndWait(kComponentsTab);
        x.Settled();
        return journey::DropComponent(x, kTorusComponent, kDrop);
    }
    // A File menu item by its keys, and `file` named in its dialog; false
    // when no dialog came.
    bool Choose(const QStringList& keys, const std::string& file) {
        if (!OpenDialog(keys)) return false;
        return x.EnterInNewDialog(QString::fromStdString(file));
    }
    // A File menu item by its keys; false when no dialog came.
    bool OpenDialog(const QStringList& keys) {
        const QString main = Title();
        x.ClickAndWait(kFileMenu);
        x.Keys(keys);
        return WaitFor([&] { return !Title().isEmpty() && Title() != main; }, 30);
    }
    // The keys of File > Export's item for `extension`.
    static QStringList ExportKeys(const std::string& extension) {
        QStringList keys{"e"};
        for (int i = 0; i < ExportIndex(extension); ++i) keys << "Down";
        return keys << "Return";
    }
    bool Export(const std::string& extension, const std::string& file) {
        return Choose(ExportKeys(extension), file);
    }
    bool SaveAs(const std::string& file) { return Choose({"a"}, file); }
    // A name typed in the save dialog just opened, and the question whether
    // to replace what is there answered Yes; false when the dialog stays.
    bool NameAndReplace(const std::string& file) {
        return journey::NameAndReplace(x, Title(), file);
    }
    // The animation band's red Record button on the screen, where it shows.
    bool RecordButton(QPoint& at) {
        const QImage shot = x.Shot();
        long sx = 0, sy = 0, n = 0;
        for (int y = shot.height() - 120; y < shot.height(); ++y)
            for (int x0 = 0; x0 < shot.width(); ++x0) {
                const QRgb c = shot.pixel(x0, y);
                if (qRed(c) > 180 && qGreen(c) < 70 && qBlue(c) < 70) sx += x0, sy += y, ++n;
            }
        if (n < 20) return false;
        at = QPoint(int(sx / n), int(sy / n));
        return true;
    }
    // View > Animation Toolbar from the keyboard, until the band shows: a busy program may
    // take the keys before its menu has opened, and the menu then stays open without it.
    bool ShowAnimationBand() {
        QPoint button;
        for (int attempt = 0; attempt < 3; ++attempt) {
            x.ClickAndWait(kFileMenu);
            x.Keys({"Right", "Right", "a"});
            if (WaitFor([&] { return RecordButton(button); }, 20)) return true;
            x.Keys({"Escape", "Escape", "Escape"});
            x.Settled();
        }
        return false;
    }
    // Animation > Record from the animation band's red button, the options
    // taken as they are, onto `file`; false when a step did not come.
    bool Record(const std::string& file) {
        QPoint button;
        if (!WaitFor([&] { return RecordButton(button); }, 60)) return false;
        x.Click(button);
        if (!WaitFor(
                [&] {
                    if (Title() == "Tip") x.Keys({"Return"});
                    return Title() == "Recording Options";
                },
                60))
            return false;
        x.Settled();
        x.Keys({"Return"});
        if (!WaitFor([&] { return Title() == "Save As"; }, 60)) return false;
        return NameAndReplace(file);
    }
    // A box shown and closed: a warning's sign when `warned`; the scene's
    // window back.
    void ExpectBoxAndBack(const QString& main, bool warned, const char* shot) {
        ASSERT_TRUE(WaitFor([&] { return Title() == "Zintra"; }, 120))
            << "no box (screen: " << KeepScreen(x.Shot(), shot) << ")";
        x.Settled();
        EXPECT_EQ(YellowIn(x.ClientRect(x.WindowId("Zintra"))) > 100, warned)
            << "(screen: " << KeepScreen(x.Shot(), shot) << ")";
        x.Keys({"Return"});
        journey::ExpectBackAndRunning(x, main, shot);
    }
    // A FIFO of the user's at `path`.
    static void Fifo(const std::string& path) {
        ::mkfifo(path.c_str(), 0644);
        if (::geteuid() == 0) (void)::chown(path.c_str(), kUser, kUser);
    }
    // A file of the user's at `path` holding `text`, with `mode`.
    static void UserFile(const std::string& path, const std::string& text, mode_t mode) {
        std::ofstream(path) << text;
        ::chmod(path.c_str(), mode);
        if (::geteuid() == 0) (void)::chown(path.c_str(), kUser, kUser);
    }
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

// A pipe as the name a user gives: one nobody reads is refused at once, the
// window answering; one whose reader goes after 100 bytes is that write's
// failure, told, and the program goes on. A recording keeps every kind of
// name as the other writers do: a 0600 file stays 0600, a second link sees
// the new file, a link stays a link and its target gets the file, a pipe's
// reader gets the whole file, /dev/null stays a device.
TEST_F(UnwritableExportsXJourney, PipesAreToldAndRecordingsKeepEveryKindOfName) {
    ASSERT_TRUE(Start()) << "no main window: " << x.StartError() << " "
                         << KeepScreen(x.Shot(), "pipes-start");
    ASSERT_TRUE(AddTorus()) << "no torus (screen: " << KeepScreen(x.Shot(), "pipes-torus") << ")";
    // Three more beside it: the exports are then more than a pipe holds.
    for (const QPoint drop : {QPoint(700, 500), QPoint(1100, 500), QPoint(900, 800)}) {
        const QImage before = x.Shot();
        x.Drag(kTorusComponent, drop - kTorusComponent, 1, 20);
        ASSERT_TRUE(WaitFor(
            [&] {
                if (Title() == "Tip") x.Keys({"Return"});
                return Title().startsWith("Zintra - ") && x.Settled() && x.Shot() != before;
            },
            60))
            << "no torus (screen: " << KeepScreen(x.Shot(), "pipes-torus") << ")";
    }
    x.Settled();
    const QString main = Title();
    struct Write {
        const char* what;
        std::string extension, file;
    };
    const Write writes[] = {{"Wavefront", "obj", "scene.obj"},
                            {"DirectX", "x", "scene.x"},
                            {"the scene", "", "scene.ZTR"}};
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        const std::string nobody = work + "/nobody-" + w.file;
        Fifo(nobody);
        const QStringList keys = w.extension.empty() ? QStringList{"a"} : ExportKeys(w.extension);
        ASSERT_TRUE(OpenDialog(keys))
            << "no dialog (screen: " << KeepScreen(x.Shot(), "pipes-dialog") << ")";
        ASSERT_TRUE(NameAndReplace(nobody))
            << "the dialog stayed (screen: " << KeepScreen(x.Shot(), "pipes-dialog") << ")";
        ExpectBoxAndBack(main, true, "pipes-nobody");
        EXPECT_TRUE(fs::is_fifo(nobody));

        // A reader there before the write, gone after 100 bytes; a torus is more than a pipe holds.
        const std::string stops = work + "/stops-" + w.file;
        Fifo(stops);
        const int fd = ::open(stops.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        size_t got = 0;
        std::thread reader([&] {
            char buffer[100];
            while (got < sizeof buffer) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 120000) <= 0) break;
                const ssize_t n = ::read(fd, buffer, sizeof buffer - got);
                if (n == 0) break;
                if (n > 0) got += size_t(n);
            }
            ::close(fd);
        });
        const bool named = OpenDialog(keys) && NameAndReplace(stops);
        ExpectBoxAndBack(main, true, "pipes-stops");
        reader.join();
        EXPECT_TRUE(named);
        EXPECT_EQ(got, 100u);
        EXPECT_TRUE(fs::is_fifo(stops));
    }

    // The animation band, for its Record button.
    ASSERT_TRUE(ShowAnimationBand()) << "(screen: " << KeepScreen(x.Shot(), "pipes-band") << ")";
    x.Settled();
    fs::create_directories(work + "/sub");
    const std::string mode0600 = work + "/private.avi", linked = work + "/linked.avi",
                      second = work + "/second.avi", link = work + "/link.avi",
                      target = work + "/sub/target.avi", pipe = work + "/pipe.avi";
    UserFile(mode0600, "OLD-AVI", 0600);
    UserFile(linked, "OLD-AVI", 0644);
    fs::create_hard_link(linked, second);
    UserFile(target, "OLD-AVI", 0644);
    fs::create_symlink("sub/target.avi", link);
    Fifo(pipe);
    const auto size = [](const std::string& f) {
        std::error_code ec;
        const auto n = fs::file_size(f, ec);
        return ec ? 0 : n;
    };
    for (const std::string& name : {mode0600, linked, link, std::string("/dev/null")}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Record(name)) << "(screen: " << KeepScreen(x.Shot(), "pipes-record") << ")";
        ExpectBoxAndBack(main, false, "pipes-recorded");
    }
    struct stat st {};
    ASSERT_EQ(::stat(mode0600.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_GT(size(mode0600), 1000000u);
    EXPECT_GT(size(linked), 1000000u);
    EXPECT_TRUE(fs::equivalent(linked, second));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_GT(size(target), 1000000u);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    // A pipe with a reader gets the whole file.
    size_t got = 0;
    const int fd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::thread reader([&] {
        char buffer[1 << 16];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 120000) <= 0) break;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n == 0 && got > 0) break;
            if (n > 0) got += size_t(n);
        }
        ::close(fd);
    });
    const bool recorded = Record(pipe);
    ExpectBoxAndBack(main, false, "pipes-recorded");
    reader.join();
    EXPECT_TRUE(recorded);
    EXPECT_GT(got, 1000000u);
    EXPECT_TRUE(fs::is_fifo(pipe));
    for (const auto& entry : fs::directory_iterator(work))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

}  // namespace
