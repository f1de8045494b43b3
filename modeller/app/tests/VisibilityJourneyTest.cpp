// Hiding one object from a view's menu, on an X server of its own with X test
// input: in a new scene of three primitives, Visible on one hides that one
// alone, and the display toolbar's Object toggle shows it again.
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
#include <string>

namespace {

using win::testing::WaitFor;
using win::testing::XSession;

// Where the window, as the session's window manager shows it, has its
// Components tab, the Cube, Cylinder and Sphere pictures there, and the
// display toolbar's Object toggle.
const QPoint kComponentsTab(108, 62);
const QPoint kCubePicture(25, 124), kCylinderPicture(66, 124), kSpherePicture(106, 124);
const QPoint kObjectToggle(645, 32);

// The Top view, the third of the four views (perspective, front, top and
// right), without its splitter's edge.
QRect TopView(const QImage& shot) {
    const QRect views(222, 62, shot.width() - 262, shot.height() - 102);
    const int w = views.width() / 2, h = views.height() / 2;
    return QRect(views.left(), views.top() + h, w, h).adjusted(8, 8, -8, -8);
}

// How many pixels within 30 of `at` differ between the two shots: what is
// drawn there over the empty grid.
int Drawn(const QImage& empty, const QImage& shot, QPoint at) {
    int count = 0;
    for (int y = at.y() - 30; y <= at.y() + 30; ++y)
        for (int x = at.x() - 30; x <= at.x() + 30; ++x)
            count += empty.pixel(x, y) != shot.pixel(x, y);
    return count;
}
// A primitive covers about 1700 of the 3721 pixels; the grid alone under the
// pointer's hover differs in a few.
constexpr int kShown = 1000, kGone = 100;

// A screen kept for the one who reads a failure.
std::string Keep(const QImage& shot) {
    const std::string out = std::string(ZINTRA_BIN_DIR) + "/../test-output/visibility-journey.png";
    std::filesystem::create_directories(std::filesystem::path(out).parent_path());
    shot.save(QString::fromStdString(out));
    return out;
}

class VisibilityJourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "visibility_journey_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "wmctrl", "import"})
            REQUIRE_TOOL(tool);
        // In the format of four views.
        journey::WriteReturningUserSettings(dir.file("config"), {{"ViewFormat", "3"}});
    }

    // A picture of the Components panel dropped at `at`: the primitive
    // drawn there, the tip a drop may show closed with its OK.
    bool DropAt(QPoint picture, QPoint at) {
        x.Drag(picture, at - picture, 1, 20);
        return WaitFor(
            [&] {
                if (x.ActiveTitle() == "Tip") x.Keys({"Return"});
                if (!x.ActiveTitle().startsWith("Zintra - ")) return false;
                if (Drawn(empty, x.Shot(), at) < kShown) return false;
                // A tip that comes after the object is drawn shows by now.
                x.Settled();
                return x.ActiveTitle().startsWith("Zintra - ");
            },
            60);
    }

    com::testing::TempDir dir;
    XSession x{dir.file("")};
    QImage empty;
};

// Right-click the sphere in the Top view, Visible (ticked) from its menu: the
// sphere goes, the cube and the cylinder are still drawn. A click on the
// Object toggle, released by the hiding, shows the sphere again.
TEST_F(VisibilityJourneyTest, VisibleOnOneOfThreeObjectsHidesThatOneAlone) {
    ASSERT_TRUE(x.StartServer()) << "Xvfb or openbox did not start: " << x.StartError();
    ASSERT_TRUE(x.StartProgram(std::string(ZINTRA_BIN_DIR) + "/zintra", std::string()));
    ASSERT_TRUE(WaitFor(
        [&] {
            if (x.Tool({"search", "--name", "^Zintra - "}).trimmed().isEmpty()) return false;
            if (x.ActiveTitle().startsWith("Zintra - ")) return true;
            x.Tool({"search", "--name", "^Zintra - ", "windowactivate"});
            return false;
        },
        90))
        << "no main window (screen: " << Keep(x.Shot()) << ")";
    x.ClickAndWait(kComponentsTab);
    empty = x.Shot();
    const QRect top = TopView(empty);
    const QPoint cube = top.center() - QPoint(150, 0), sphere = top.center(),
                 cylinder = top.center() + QPoint(150, 0);
    ASSERT_TRUE(DropAt(kCubePicture, cube)) << "no cube (screen: " << Keep(x.Shot()) << ")";
    ASSERT_TRUE(DropAt(kSpherePicture, sphere)) << "no sphere (screen: " << Keep(x.Shot()) << ")";
    ASSERT_TRUE(DropAt(kCylinderPicture, cylinder))
        << "no cylinder (screen: " << Keep(x.Shot()) << ")";

    // The right press selects the sphere and opens its menu; V is Visible's key.
    x.RestAt(sphere);
    x.ClickAndWait(sphere, 3);
    x.Keys({"v"});
    QImage shot;
    ASSERT_TRUE(WaitFor([&] { return Drawn(empty, shot = x.Shot(), sphere) < kGone; }, 30))
        << "the sphere is still drawn (screen: " << Keep(shot) << ")";
    x.Settled();
    shot = x.Shot();
    EXPECT_GT(Drawn(empty, shot, cube), kShown)
        << "the cube went too (screen: " << Keep(shot) << ")";
    EXPECT_GT(Drawn(empty, shot, cylinder), kShown)
        << "the cylinder went too (screen: " << Keep(shot) << ")";

    x.Click(kObjectToggle);
    EXPECT_TRUE(WaitFor([&] { return Drawn(empty, shot = x.Shot(), sphere) > kShown; }, 30))
        << "the Object toggle did not show the sphere again (screen: " << Keep(shot) << ")";
    EXPECT_GT(Drawn(empty, shot, cube), kShown);
    EXPECT_GT(Drawn(empty, shot, cylinder), kShown);
    EXPECT_TRUE(x.ProgramRuns());
}

}  // namespace
