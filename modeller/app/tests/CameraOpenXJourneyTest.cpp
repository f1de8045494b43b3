// The started program on an X server of its own, its perspective view
// looking through the animation camera: the camera's Group Position set in
// its Properties and saved, changed again, Ctrl+N without saving, and the
// file opened: its Properties show the saved place again and the POV-Ray
// file looks from there.
#include "KeptScreen.h"
#include "ReturningUser.h"

#include <com/testing/RequireTool.h>
#include <com/testing/TempDir.h>
#include <win/testing/XSession.h>

#include <QCoreApplication>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using win::testing::WaitFor;
using win::testing::XSession;

// Where the window, as the session's window manager shows it, has the
// Camera group's node in the hierarchy.
const QPoint kCameraGroupNode(84, 146);

// A screen kept for the one who reads a failure.
std::string Keep(const QImage& shot) {
    return journey::KeepScreen(shot, "camera-open");
}

class CameraOpenXJourney : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "camera_open_journey_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xclip", "wmctrl", "import"})
            REQUIRE_TOOL(tool);
        // One view, the perspective one, through the animation camera.
        journey::WriteReturningUserSettings(
            dir.file("config"), {{"ViewFormat", "0"}, {"View01UseAnimationCamera", "True"}});
    }
    QString Title() { return x.Tool({"getactivewindow", "getwindowname"}).trimmed(); }
    bool Shows(const QString& title, double seconds = 30) {
        return WaitFor([&] { return Title() == title; }, seconds);
    }
    // The Camera group's Properties from its node's menu; the dialog shown.
    bool CameraProperties() {
        x.Click(kCameraGroupNode);
        x.Settled();
        x.ClickAndWait(kCameraGroupNode, 3);
        x.Keys({"r"});
        if (!Shows("Group Properties")) return false;
        x.Settled();
        return true;
    }
    // The Group Position boxes of the dialog shown.
    QImage PositionBoxes() {
        const QRect client = x.ClientRect(x.WindowId("Group Properties"));
        return x.Shot().copy(QRect(client.topLeft() + QPoint(288, 20), QSize(262, 26)));
    }
    // The camera's Group Position entered in its Properties, and OK.
    bool PlaceCamera(const char* px, const char* py, const char* pz) {
        if (!CameraProperties()) return false;
        const QRect client = x.ClientRect(x.WindowId("Group Properties"));
        const char* values[] = {px, py, pz};
        for (int i = 0; i < 3; ++i) {
            x.Click(client.topLeft() + QPoint(320 + 86 * i, 33));
            x.Keys({"ctrl+a"});
            x.Tool({"type", "--delay", "20", "--", values[i]});
        }
        x.Keys({"Return"});
        return WaitFor([&] { return Title().startsWith("Zintra - "); }, 30);
    }
    // The program started on the session's server, its main window active;
    // `locale`, where one is given, is its LC_ALL.
    bool StartMainWindow(const char* locale = nullptr) {
        if (!x.StartServer()) return false;
        if (locale) x.Environment().insert("LC_ALL", locale);
        if (!x.StartProgram(std::string(ZINTRA_BIN_DIR) + "/zintra", std::string())) return false;
        const bool shown = WaitFor(
            [&] {
                if (x.Tool({"search", "--name", "^Zintra - "}).trimmed().isEmpty()) return false;
                if (Title().startsWith("Zintra - ")) return true;
                x.Tool({"search", "--name", "^Zintra - ", "windowactivate"});
                return false;
            },
            90);
        if (shown) x.Settled();
        return shown;
    }
    // The camera's location in the scene exported to POV-Ray as `pov`.
    std::string ExportedLocation(const std::string& pov) {
        // File > Export > POVRay: the menu's fifth item, from the first.
        x.ClickAndWait(QPoint(18, 8));
        x.Keys({"e"});
        x.Settled();
        x.Keys({"Down", "Down", "Down", "Down", "Return"});
        if (!Name("Save As", pov)) return "no Save As (screen: " + Keep(x.Shot()) + ")";
        std::string location;
        WaitFor(
            [&] {
                std::ifstream in(pov);
                for (std::string line; std::getline(in, line);)
                    if (line.find("location") != std::string::npos) location = line;
                return !location.empty();
            },
            30);
        return location;
    }
    // The camera placed with a thousand typed as the desktop's locale groups
    // it, and a one with the other convention's sign: a thousand and a one.
    void PlaceWithGrouping(const char* locale, const char* thousand, const char* one) {
        ASSERT_TRUE(StartMainWindow(locale))
            << "no main window (" << x.StartError() << ", screen: " << Keep(x.Shot()) << ")";
        ASSERT_TRUE(PlaceCamera(thousand, one, "-4")) << "screen: " << Keep(x.Shot());
        EXPECT_EQ(ExportedLocation(dir.file("grouped.pov")),
                  "  location <1.00E+03, 1.00E+00, -4.00E+00>\r")
            << locale;
        EXPECT_TRUE(x.ProgramRuns());
    }
    // A file named in the dialog titled `title` that the command opened.
    bool Name(const QString& title, const std::string& file) {
        if (!Shows(title)) return false;
        return x.AcceptNewDialog(QString::fromStdString(file), title, file);
    }

    com::testing::TempDir dir;
    XSession x{dir.file("")};
};

TEST_F(CameraOpenXJourney, TheOpenedSceneHasTheCameraOfItsFile) {
    ASSERT_TRUE(StartMainWindow())
        << "no main window (" << x.StartError() << ", screen: " << Keep(x.Shot()) << ")";

    const std::string scene = dir.file("cam1.ZTR");
    ASSERT_TRUE(PlaceCamera("3", "2", "-4")) << "screen: " << Keep(x.Shot());
    x.Keys({"ctrl+s"});
    ASSERT_TRUE(Name("Save As", scene)) << "screen: " << Keep(x.Shot());
    ASSERT_TRUE(Shows("Zintra - cam1")) << "not saved (screen: " << Keep(x.Shot()) << ")";
    // The saved place as the Properties show it.
    ASSERT_TRUE(CameraProperties()) << "screen: " << Keep(x.Shot());
    const QImage saved = PositionBoxes();
    x.Keys({"Escape"});
    ASSERT_TRUE(Shows("Zintra - cam1"));

    ASSERT_TRUE(PlaceCamera("7", "2", "-6")) << "screen: " << Keep(x.Shot());
    x.Keys({"ctrl+n"});
    ASSERT_TRUE(Shows("Zintra")) << "no question (screen: " << Keep(x.Shot()) << ")";
    x.Keys({"n"});
    ASSERT_TRUE(Shows("Zintra - New Scene")) << "screen: " << Keep(x.Shot());
    x.Keys({"ctrl+o"});
    ASSERT_TRUE(Name("Open", scene)) << "screen: " << Keep(x.Shot());
    ASSERT_TRUE(Shows("Zintra - cam1")) << "not opened (screen: " << Keep(x.Shot()) << ")";
    x.Settled();

    ASSERT_TRUE(CameraProperties()) << "screen: " << Keep(x.Shot());
    EXPECT_EQ(PositionBoxes(), saved)
        << "the Properties show another place (screen: " << Keep(x.Shot()) << ")";
    x.Keys({"Escape"});
    ASSERT_TRUE(Shows("Zintra - cam1"));

    EXPECT_EQ(ExportedLocation(dir.file("cam1.pov")),
              "  location <3.00E+00, 2.00E+00, -4.00E+00>\r");
    EXPECT_TRUE(x.ProgramRuns());
}

// Typed as an English desktop writes it, "1,000" is a thousand; "1.000" one.
TEST_F(CameraOpenXJourney, AThousandTypedOnAnEnglishDesktopIsAThousand) {
    PlaceWithGrouping("en_US.UTF-8", "1,000", "1.000");
}

// Typed as a German desktop writes it, "1.000" is a thousand; "1,000" one.
TEST_F(CameraOpenXJourney, AThousandTypedOnAGermanDesktopIsAThousand) {
    PlaceWithGrouping("de_DE.UTF-8", "1.000", "1,000");
}

}  // namespace
