// The started program on an X server of its own (Xvfb with a window manager),
// driven by X test input: absolute pointer positions, as a tablet, a remote
// desktop or a Wayland session deliver them. A drag must follow the pointer
// there, however the program parks its cursor; the saved document shows
// where the dragged object went, the screen whether a click selected.
#include "KeptScreen.h"
#include "ProgramFolderCopies.h"
#include "ReturningUser.h"

#include <com/testing/RequireTool.h>
#include <com/testing/TempDir.h>
#include <com/testing/TimeScale.h>
#include <win/testing/XSession.h>

#include <sqlite3.h>

#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPoint>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using win::testing::WaitFor;
using win::testing::XSession;

struct Vec {
    double x = 0, y = 0, z = 0;
};

// Where the cube stands in a saved scene: its frame's position added to its
// parent's (the file's frames are not turned); none while the file cannot be
// read. The names' collation is the program's own, so they are compared here.
std::optional<Vec> CubePosition(const std::string& file) {
    sqlite3* db = nullptr;
    std::optional<Vec> found;
    int frames = 0;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT Name, PositionX, PositionY, PositionZ FROM Frame", -1,
                               &st, nullptr) == SQLITE_OK) {
            Vec sum;
            while (sqlite3_step(st) == SQLITE_ROW) {
                const auto* text = sqlite3_column_text(st, 0);
                const std::string name = text ? reinterpret_cast<const char*>(text) : "";
                if (name != "Root" && name != "Cube") continue;
                sum.x += sqlite3_column_double(st, 1);
                sum.y += sqlite3_column_double(st, 2);
                sum.z += sqlite3_column_double(st, 3);
                ++frames;
            }
            sqlite3_finalize(st);
            if (frames == 2) found = sum;
        }
    }
    sqlite3_close(db);
    return found;
}

// The Taper layers of a saved scene, oldest first: each one's DataSingles
// (orientation, then the X, Y and Z of its five control points).
std::vector<std::vector<float>> TaperLayers(const std::string& file) {
    std::vector<std::vector<float>> layers;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // The sources' collation is the program's own: they are compared here.
        if (sqlite3_prepare_v2(db,
                               "SELECT s.Source, t.DataSingles FROM State s JOIN StateTemporal t "
                               "ON t.StateID = s.ID ORDER BY s.ID",
                               -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const auto* source = sqlite3_column_text(st, 0);
                if (!source || std::string(reinterpret_cast<const char*>(source)) != "Taper")
                    continue;
                // The floats' bytes and one closing byte.
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, 1));
                std::vector<float> singles(size_t(sqlite3_column_bytes(st, 1)) / sizeof(float));
                if (bytes) std::memcpy(singles.data(), bytes, singles.size() * sizeof(float));
                layers.push_back(std::move(singles));
            }
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
    return layers;
}

// The names of a saved scene's objects, in the order of their rows.
std::vector<std::string> ObjectNames(const std::string& file) {
    std::vector<std::string> names;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT Name FROM Mesh ORDER BY ID", -1, &st, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const auto* text = sqlite3_column_text(st, 0);
                names.push_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
    return names;
}

bool IsGizmoRed(QRgb c) {
    return qRed(c) > 200 && qGreen(c) < 70 && qBlue(c) < 70;
}
bool IsGizmoBlue(QRgb c) {
    return qBlue(c) > 200 && qRed(c) < 70 && qGreen(c) < 70;
}

// One arrow of the gizmo on screen: the pixels of its colour, from the end
// nearest `origin` to the farthest.
struct Arrow {
    QPointF base, tip;
    QPointF Along(double share) const { return base + (tip - base) * share; }
    // The arrow's slope on screen, which a camera's turn about the vertical
    // changes.
    double Slope() const { return (tip.y() - base.y()) / (tip.x() - base.x()); }
};
std::optional<Arrow> FindArrow(const QImage& shot, bool (*colour)(QRgb), QPoint origin) {
    std::optional<Arrow> arrow;
    double nearest = 1e9, farthest = -1;
    for (int y = 0; y < shot.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) {
            if (!colour(row[x])) continue;
            const double d = std::hypot(x - origin.x(), y - origin.y());
            if (!arrow) arrow = Arrow{};
            if (d < nearest) nearest = d, arrow->base = QPointF(x, y);
            if (d > farthest) farthest = d, arrow->tip = QPointF(x, y);
        }
    }
    return arrow;
}

// The model every journey here starts on: a cube under a frame that mirrors
// y and z, as other modellers write their up axis.
const char* const kCube = "/usr/share/assimp/models/X/test_cube_text.x";

class DragJourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "drag_journey_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        journey::WriteReturningUserSettings(dir.file("config"));
        // Every journey here runs the program on an X server of its own,
        // on a copy of the cube model.
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xclip", "xwininfo", "import"})
            REQUIRE_TOOL(tool);
        REQUIRE_OUTSIDE(std::filesystem::exists(kCube), "assimp-testmodels");
    }

    // The server, the window manager and the program (by default the
    // build's) on a copy of the cube model, then SelectTheCube.
    void StartOnTheCube(const std::string& program = std::string(ZINTRA_BIN_DIR) + "/zintra");
    // The cube shows; a click on it selects it and its gizmo shows. `shot`
    // is the screen then, `origin` where the gizmo's X arrow begins.
    void SelectTheCube();
    // File > Save As names the file on the first save; each later one writes
    // it again with Ctrl+S. True once the file has changed.
    bool SaveScene(const std::string& scene);
    // Where the cube stands in the scene saved now.
    Vec SavedPosition(const std::string& scene);
    // The program on a new scene in the format of four views, its
    // Components tab shown: the screen then. `name` names a failure's shot.
    QImage StartOnANewSceneInFourViews(const std::string& name);
    QString Title() { return x.Tool({"getactivewindow", "getwindowname"}).trimmed(); }

    com::testing::TempDir dir;
    XSession x{dir.file("")};  // stopped before the folder goes
    QImage shot;
    std::optional<QPoint> origin;
};

// The scene at `path` is saved anew and whole: a first save makes the file
// at once and renames the staged scene over it when it is written.
bool SavedWhole(const std::string& path, std::filesystem::file_time_type before) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(path, ec) || fs::last_write_time(path, ec) == before ||
        fs::file_size(path, ec) == 0)
        return false;
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path(), ec))
        if (entry.path().filename().string().starts_with(".~z")) return false;  // staged
    return true;
}

// A screen kept for the one who reads a failure.
std::string Keep(const QImage& shot, const std::string& name = "drag-journey") {
    return journey::KeepScreen(shot, name);
}

// The loaded cube is selected: its gizmo shows. Where its X arrow begins
// (the leftmost red pixel), or none.
std::optional<QPoint> GizmoOrigin(const QImage& shot) {
    std::optional<QPoint> origin;
    for (int y = 0; y < shot.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x)
            if (IsGizmoRed(row[x]) && (!origin || x < origin->x())) origin = QPoint(x, y);
    }
    return origin;
}

// The arrow of the toolbar's object drop-down (smooth, flat, ..., wireframe).
const QPoint kObjectModesArrow(662, 32);
// The imported cube's object node in the hierarchy (Scene, Camera, lights,
// Root, the Cube group, then the object).
const QPoint kCubeNode(119, 309);

// A point on the cube's grey face beside the gizmo, clear of its arrows:
// darker than the floor's light tiles, lighter than the sky.
std::optional<QPoint> FacePoint(const QImage& shot, QPoint origin) {
    auto grey = [&](int x, int y) {
        const QRgb c = shot.pixel(x, y);
        return std::abs(qRed(c) - qGreen(c)) < 8 && std::abs(qGreen(c) - qBlue(c)) < 8 &&
               qRed(c) > 50 && qRed(c) < 170;
    };
    for (int dx = 40; dx < 600; dx += 2) {
        const QPoint p = origin + QPoint(-dx, -30);
        bool uniform = p.x() > 8 && p.y() > 8;
        for (int y = -6; y <= 6 && uniform; ++y)
            for (int x = -6; x <= 6 && uniform; ++x) uniform = grey(p.x() + x, p.y() + y);
        if (uniform) return p;
    }
    return std::nullopt;
}

void DragJourneyTest::StartOnTheCube(const std::string& program) {
    const std::string model = dir.file("cube.x");
    std::filesystem::copy_file(kCube, model);
    ASSERT_TRUE(x.StartServer()) << "Xvfb or openbox did not start: " << x.StartError();
    ASSERT_TRUE(x.StartProgram(program, model)) << program << " did not start";
    SelectTheCube();
}

void DragJourneyTest::SelectTheCube() {
    std::optional<QPoint> grey;
    ASSERT_TRUE(WaitFor(
        [&] {
            shot = x.Shot();
            grey = FacePoint(shot, QPoint(shot.width() / 2, shot.height() / 2 + 30));
            return grey.has_value();
        },
        90))
        << "the cube never showed (screen: " << Keep(shot) << ")\n"
        << x.ProgramOutput().toStdString();
    x.RestAt(*grey);
    x.Click();
    ASSERT_TRUE(WaitFor(
        [&] {
            shot = x.Shot();
            origin = GizmoOrigin(shot);
            return origin.has_value();
        },
        30))
        << "the cube's gizmo never showed (screen: " << Keep(shot) << ")";
}

bool DragJourneyTest::SaveScene(const std::string& scene) {
    const auto before = std::filesystem::exists(scene) ? std::filesystem::last_write_time(scene)
                                                       : std::filesystem::file_time_type::min();
    if (before == std::filesystem::file_time_type::min()) {
        // File > Save As: the Save command waits for a change.
        x.ClickAndWait(QPoint(18, 8));  // the File menu
        x.Tool({"key", "a"});
        EXPECT_TRUE(WaitFor(
            [&] {
                return x.Tool({"getactivewindow", "getwindowname"}).trimmed() == "Save As";
            },
            30))
            << "File > Save As opened no Save As dialog in 30 s (screen: " << Keep(x.Shot()) << ")";
        EXPECT_TRUE(x.AcceptNewDialog(QString::fromStdString(scene), "Save As", scene))
            << "the Save As dialog stays (screen: " << Keep(x.Shot()) << ")";
    } else {
        x.Tool({"key", "ctrl+s"});
    }
    return WaitFor([&] { return SavedWhole(scene, before); }, 30);
}

Vec DragJourneyTest::SavedPosition(const std::string& scene) {
    std::optional<Vec> p;
    EXPECT_TRUE(SaveScene(scene) && (p = CubePosition(scene)))
        << "the scene was not saved (screen: " << Keep(x.Shot()) << ")";
    return p.value_or(Vec{});
}

TEST_F(DragJourneyTest, DragsFollowAbsolutePointerMovesAndAQuickClickSelects) {
    const std::string scene = dir.file("cube.ztr");
    StartOnTheCube();
    ASSERT_TRUE(origin);
    const std::optional<QPoint> face = FacePoint(shot, *origin);
    ASSERT_TRUE(face) << "no face of the cube beside its gizmo";

    auto saved = [&] { return SavedPosition(scene); };

    const Vec start = saved();
    // Three pixels right, then thirty more: the short drag moves a tenth of
    // the long one (the drag's acceleration is within 3 % here), to the
    // right in this view (+X), where the old reading from the screen centre
    // jumped by the press's distance from there.
    x.Drag(*face, QPoint(3, 0));
    const Vec three = saved();
    x.Drag(*face + QPoint(3, 0), QPoint(30, 0));
    const Vec thirty = saved();
    const double d3 = three.x - start.x, d30 = thirty.x - three.x;
    EXPECT_GT(d3, 0);
    EXPECT_GT(d30, 0);
    const double perPixel = d30 / 30;
    EXPECT_NEAR(d3, 3 * perPixel, perPixel) << "3 px: " << d3 << ", 30 px: " << d30;
    EXPECT_NEAR(three.y, start.y, 1e-4);
    EXPECT_NEAR(thirty.y, start.y, 1e-4);

    // The gizmo stands at the cube's centre, its arrows partly inside the
    // solid cube: the toolbar's object drop-down draws objects as wireframes.
    const QPoint body = *face + QPoint(33, 0);
    x.ClickAndWait(kObjectModesArrow);
    x.Tool({"key", "Down", "Down", "Down", "Down", "Down", "Return"});  // Wireframe
    ASSERT_TRUE(WaitFor([&] { return !FacePoint(x.Shot(), body); }, 30))
        << "the cube is still drawn solid (screen: " << Keep(x.Shot()) << ")";
    // The new display mode drops the selection: the cube's node in the
    // hierarchy selects it again.
    x.Click(kCubeNode);
    ASSERT_TRUE(WaitFor([&] { return GizmoOrigin(x.Shot()).has_value(); }, 30))
        << "the cube's node did not select it (screen: " << Keep(x.Shot()) << ")";

    // The gizmo's red X arrow grabbed two thirds along, dragged along itself
    // by three pixels, then by thirty: on the ground, a tenth as far for the
    // short drag on each axis.
    shot = x.Shot();
    origin = GizmoOrigin(shot);
    ASSERT_TRUE(origin);
    const std::optional<Arrow> arrowX = FindArrow(shot, IsGizmoRed, *origin);
    ASSERT_TRUE(arrowX);
    const QPointF along =
        (arrowX->tip - arrowX->base) /
        std::hypot(arrowX->tip.x() - arrowX->base.x(), arrowX->tip.y() - arrowX->base.y());
    const QPoint grab = arrowX->Along(2.0 / 3).toPoint();
    x.Drag(grab, (along * 3).toPoint());
    const Vec arrow3 = saved();
    x.Drag(grab + (along * 3).toPoint(), (along * 30).toPoint());
    const Vec arrow30 = saved();
    const Vec a3{arrow3.x - thirty.x, arrow3.y - thirty.y, arrow3.z - thirty.z};
    const Vec a30{arrow30.x - arrow3.x, arrow30.y - arrow3.y, arrow30.z - arrow3.z};
    EXPECT_GT(a30.x, 0);
    const double pixel = std::hypot(a30.x, a30.z) / 30;
    EXPECT_NEAR(a3.x, a30.x / 10, pixel) << "3 px: " << a3.x << ", 30 px: " << a30.x;
    EXPECT_NEAR(a3.z, a30.z / 10, pixel) << "3 px: " << a3.z << ", 30 px: " << a30.z;
    EXPECT_NEAR(a3.y, 0, 1e-4);
    EXPECT_NEAR(a30.y, 0, 1e-4);

    // A middle drag of 100 pixels on the cube circles the camera about it:
    // 0.0002 radians per twip of (accelerated) step, about 0.31 radians
    // here. Its turn shows in the X and Z arrows' slopes on screen: for a
    // camera looking down on the cube, tan(slope X) / tan(slope Z) is
    // -tan² of the turn from the view's axis.
    auto turn = [&] {
        const QImage now = x.Shot();
        const std::optional<QPoint> at = GizmoOrigin(now);
        if (!at) return -1.0;
        const std::optional<Arrow> ax = FindArrow(now, IsGizmoRed, *at);
        const std::optional<Arrow> az = FindArrow(now, IsGizmoBlue, *at);
        if (!ax || !az) return -1.0;
        return std::atan(std::sqrt(std::max(0.0, -ax->Slope() / az->Slope())));
    };
    const double before = turn();
    ASSERT_GE(before, 0) << "no gizmo arrows (screen: " << Keep(x.Shot()) << ")";
    const QPoint centre = *GizmoOrigin(x.Shot()) + QPoint(-20, -20);
    x.Drag(centre, QPoint(100, 0), 2);
    double after = -1;
    ASSERT_TRUE(WaitFor(
        [&] {
            after = turn();
            return after >= 0 && std::fabs(after - before) > 0.01;
        },
        30))
        << "the camera did not turn";
    EXPECT_NEAR(std::fabs(after - before), 0.31, 0.05) << before << " to " << after;

    // A click on empty floor deselects: the gizmo goes.
    const QPoint floor(origin->x(), shot.height() - 60);
    x.Click(floor);
    ASSERT_TRUE(WaitFor([&] { return !GizmoOrigin(x.Shot()); }, 30))
        << "a click on the floor did not deselect the cube (screen: " << Keep(x.Shot()) << ")";
    // A quick click on the cube, right after a move that the view drops
    // (two moves 5 ms apart, press and release at once): it selects.
    const QPoint on = *face + QPoint(33, 0);
    x.Tool({"mousemove", QString::number(floor.x()), QString::number(floor.y() - 5), "sleep",
            "0.005", "mousemove", QString::number(on.x()), QString::number(on.y()), "click", "1"});
    EXPECT_TRUE(WaitFor([&] { return GizmoOrigin(x.Shot()).has_value(); }, 30))
        << "a quick click did not select the cube";
    EXPECT_TRUE(x.ProgramRuns());
}

// The layers of the saved scene's objects, oldest first, by source.
std::vector<std::string> LayerSources(const std::string& file) {
    std::vector<std::string> sources;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT Source FROM State ORDER BY ID", -1, &st, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                if (const auto* text = sqlite3_column_text(st, 0))
                    sources.emplace_back(reinterpret_cast<const char*>(text));
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
    return sources;
}

// The vertical scale triangle of the gizmo in the main view's lower right
// corner: a pixel of its dark grey left of the top of the green Y axis.
std::optional<QPoint> CornerScaleHandle(const QImage& shot) {
    std::optional<QPoint> top;
    for (int y = shot.height() * 3 / 4; y < shot.height() && !top; ++y)
        for (int x = shot.width() * 3 / 4; x < shot.width(); ++x) {
            const QRgb c = shot.pixel(x, y);
            if (qGreen(c) > 30 && qGreen(c) > 2 * qRed(c) && qGreen(c) > 2 * qBlue(c)) {
                top = QPoint(x, y);
                break;
            }
        }
    if (!top) return std::nullopt;
    // The triangle's middle: its dark grey pixels between the axis and 40
    // pixels left of it, down to 40 below its top.
    QPoint sum;
    int count = 0;
    for (int y = top->y(); y < top->y() + 40 && y < shot.height(); ++y)
        for (int x = top->x() - 40; x < top->x() - 3; ++x) {
            const QRgb c = shot.pixel(x, y);
            if (std::abs(qRed(c) - qGreen(c)) < 12 && std::abs(qGreen(c) - qBlue(c)) < 12 &&
                qRed(c) < 110)
                sum += QPoint(x, y), ++count;
        }
    if (count < 20) return std::nullopt;
    return sum / count;
}

// The middle of a number box of the layer parameters at the panel column's
// foot, counted up from the last (for the Scale layer 0 is Z, 2 is X): the
// white runs of rows across the boxes' empty left part.
std::optional<QPoint> ParameterBox(const QImage& shot, int fromTheFoot) {
    auto white = [&](int y) {
        for (int x = 100; x <= 128; ++x)
            if (qRed(shot.pixel(x, y)) < 250 || qBlue(shot.pixel(x, y)) < 250) return false;
        return true;
    };
    int runs = 0;
    for (int y = shot.height() - 30; y > shot.height() / 2; --y) {
        if (!white(y) || white(y + 1)) continue;
        int top = y;
        while (top > 0 && white(top - 1)) --top;
        if (runs++ == fromTheFoot) return QPoint(139, (top + y) / 2);
        y = top;
    }
    return std::nullopt;
}

// A press where a drag ended, with no move between (X sends none for a
// pointer at rest), drags the cube on; the vertical triangle of the corner
// gizmo dragged up scales the cube, which still shows; the Scale layer's X
// typed in the layer panel shows at once.
TEST_F(DragJourneyTest, APressWhereADragEndedDragsOnAndAScaleDragKeepsTheCubeShown) {
    const std::string scene = dir.file("press.ztr");
    StartOnTheCube();
    ASSERT_TRUE(origin);
    const std::optional<QPoint> face = FacePoint(shot, *origin);
    ASSERT_TRUE(face) << "no face of the cube beside its gizmo";
    auto saved = [&] { return SavedPosition(scene); };
    const Vec start = saved();
    x.Drag(*face, QPoint(40, 0));
    const Vec first = saved();
    ASSERT_GT(first.x - start.x, 0) << "the first drag did not move the cube";
    // The press where the pointer rests, then twenty pixels on.
    x.DragFromRest(*face + QPoint(40, 0), QPoint(20, 0));
    const Vec second = saved();
    EXPECT_GT(second.x - first.x, 0) << "the press where the drag ended did not drag";
    EXPECT_TRUE(GizmoOrigin(x.Shot()).has_value()) << "the press deselected the cube";

    shot = x.Shot();
    const std::optional<QPoint> handle = CornerScaleHandle(shot);
    ASSERT_TRUE(handle) << "no corner gizmo (screen: " << Keep(shot) << ")";
    x.Drag(*handle, QPoint(0, -10));
    ASSERT_TRUE(SaveScene(scene));
    const std::vector<std::string> layers = LayerSources(scene);
    ASSERT_FALSE(layers.empty());
    EXPECT_EQ(layers.back(), "ScaleSix") << "the drag did not scale";
    shot = x.Shot();
    EXPECT_TRUE(FacePoint(shot, QPoint(shot.width() / 2, shot.height() / 2 + 30)))
        << "the scaled cube does not show (screen: " << Keep(shot, "scale-journey") << ")";

    // The Scale layer's X typed in the Operations panel (the fourth tab):
    // the status bar's size changes at once, and the cube grows to the
    // right before any save.
    x.ClickAndWait(QPoint(151, 62));
    const QImage before = x.Shot();
    const QRect status(0, before.height() - 20, before.width() / 2, 20);
    const std::optional<QPoint> xBox = ParameterBox(before, 2);
    ASSERT_TRUE(xBox) << "no parameter boxes (screen: " << Keep(before, "layer-journey") << ")";
    x.MoveTo(*xBox);
    x.Tool({"click", "--repeat", "3", "1"});
    x.Tool({"key", "ctrl+a"});
    x.Tool({"type", "--delay", "30", "1.6"});
    x.Tool({"key", "Return"});
    // The cube's width on screen: the run of its flat grey through the
    // middle of the view.
    auto width = [](const QImage& image, int y) {
        auto flat = [&](int x) {
            const QRgb c = image.pixel(x, y), n = image.pixel(x + 1, y);
            return std::abs(qRed(c) - qGreen(c)) < 6 && std::abs(qGreen(c) - qBlue(c)) < 6 &&
                   qRed(c) > 90 && qRed(c) < 170 && std::abs(qRed(c) - qRed(n)) <= 2;
        };
        int left = image.width() / 2, right = left;
        while (left > 1 && flat(left - 1)) --left;
        while (right < image.width() - 2 && flat(right + 1)) ++right;
        return right - left;
    };
    QImage after;
    EXPECT_TRUE(WaitFor(
        [&] {
            after = x.Shot();
            return after.copy(status) != before.copy(status);
        },
        30))
        << "the status bar did not change (screen: " << Keep(after, "layer-journey") << ")";
    const int row = before.height() / 2;
    EXPECT_TRUE(WaitFor(
        [&] {
            after = x.Shot();
            return width(after, row) > width(before, row) * 5 / 4;
        },
        30))
        << "the cube did not grow (screen: " << Keep(after, "layer-journey") << ")";
    ASSERT_TRUE(SaveScene(scene));
    EXPECT_EQ(LayerSources(scene).back(), "ScaleSix");
    EXPECT_TRUE(x.ProgramRuns());
}

}  // namespace

namespace {

// The Point and Face Selection tool: the second button of the edit tools'
// bar down the window's right side.
const QPoint kPointTool(1584, 93);
// The Group Selection tool, the third button.
const QPoint kGroupTool(1584, 119);

// The views' part of the screen: right of the panel column, under the tool
// bars, left of the edit tools' bar, over the status bar.
QRect ViewsArea(const QImage& shot) {
    return QRect(222, 62, shot.width() - 262, shot.height() - 102);
}
// The four views of the format that shows four (perspective, front, top and
// right, left to right and top to bottom), each without its splitter's edge.
std::vector<QRect> FourViews(const QImage& shot) {
    const QRect a = ViewsArea(shot);
    const int w = a.width() / 2, h = a.height() / 2;
    std::vector<QRect> views;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            views.push_back(QRect(a.left() + i * w, a.top() + j * h, w, h).adjusted(8, 8, -8, -8));
    return views;
}

// The cube's leftmost corner in the main view: the leftmost pixel joined to
// `seed`, a point of its front face, within 6 of the seed's colour in each
// channel (the front and the top face, which meet there).
std::optional<QPoint> LeftCorner(const QImage& shot, QPoint seed, const QRect& view) {
    if (!view.contains(seed)) return std::nullopt;
    const QRgb c = shot.pixel(seed);
    auto near = [&](QPoint p) {
        const QRgb o = shot.pixel(p);
        return std::abs(qRed(o) - qRed(c)) <= 6 && std::abs(qGreen(o) - qGreen(c)) <= 6 &&
               std::abs(qBlue(o) - qBlue(c)) <= 6;
    };
    std::vector<char> seen(size_t(shot.width() * shot.height()), 0);
    auto mark = [&](QPoint p) { seen[size_t(p.y() * shot.width() + p.x())] = 1; };
    std::vector<QPoint> open{seed};
    mark(seed);
    QPoint best = seed;
    while (!open.empty()) {
        const QPoint p = open.back();
        open.pop_back();
        if (p.x() < best.x() || (p.x() == best.x() && p.y() < best.y())) best = p;
        for (QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint n = p + d;
            if (!view.contains(n) || seen[size_t(n.y() * shot.width() + n.x())] || !near(n))
                continue;
            mark(n);
            open.push_back(n);
        }
    }
    return best;
}

// Whether the pixel at `p` shows the cube's grey rather than the floor's
// tiles or the sky: the middle of a uniform 3 x 3 grey patch.
bool CubeAt(const QImage& shot, QPoint p) {
    const QRgb c = shot.pixel(p);
    if (std::abs(qRed(c) - qGreen(c)) > 8 || std::abs(qGreen(c) - qBlue(c)) > 8 || qRed(c) < 50 ||
        qRed(c) > 180)
        return false;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
            if (std::abs(qRed(shot.pixel(p + QPoint(i, j))) - qRed(c)) > 3) return false;
    return true;
}

// The pixels of the cube's flat grey faces in the main view: points of a
// uniform grey 5 x 5 patch, darker than the floor's light tiles.
int CubePixels(const QImage& shot, const QRect& view) {
    auto grey = [&](int x, int y) {
        const QRgb c = shot.pixel(x, y);
        return std::abs(qRed(c) - qGreen(c)) < 8 && std::abs(qGreen(c) - qBlue(c)) < 8 &&
               qRed(c) > 50 && qRed(c) < 170;
    };
    int count = 0;
    const QRect inside =
        view.adjusted(2, 2, -2, -2).intersected(shot.rect().adjusted(2, 2, -2, -2));
    for (int y = inside.top(); y <= inside.bottom(); y += 4)
        for (int x = inside.left(); x <= inside.right(); x += 4) {
            bool uniform = true;
            const QRgb c = shot.pixel(x, y);
            for (int j = -2; j <= 2 && uniform; ++j)
                for (int i = -2; i <= 2 && uniform; ++i) {
                    const QRgb o = shot.pixel(x + i, y + j);
                    uniform = grey(x + i, y + j) && std::abs(qRed(o) - qRed(c)) < 3;
                }
            if (uniform) ++count;
        }
    return count;
}

// The middle of the selected point's cyan mark within 12 pixels of `near`.
std::optional<QPoint> PointMark(const QImage& shot, QPoint near) {
    QPoint sum;
    int count = 0;
    for (int y = near.y() - 12; y <= near.y() + 12; ++y)
        for (int x = near.x() - 12; x <= near.x() + 12; ++x) {
            if (!shot.rect().contains(x, y)) continue;
            const QRgb c = shot.pixel(x, y);
            if (qRed(c) < 90 && qGreen(c) > 180 && qBlue(c) > 180) sum += QPoint(x, y), ++count;
        }
    if (count == 0) return std::nullopt;
    return sum / count;
}

// A click just inside `corner` that selects its point (a few places tried,
// each once): where the point's mark shows, or none.
std::optional<QPoint> SelectCorner(XSession& x, QPoint corner) {
    std::optional<QPoint> mark;
    for (QPoint in : {QPoint(1, 2), QPoint(3, 3), QPoint(2, 6)}) {
        x.RestAt(corner + in);
        x.Click();
        if (WaitFor(
                [&] {
                    mark = PointMark(x.Shot(), corner);
                    return mark.has_value();
                },
                5))
            break;
    }
    return mark;
}

// The button pressed with the pointer at rest at `from`, and the pointer
// moved by `by` a pixel a move at a mouse's pace, the program settled on
// the last; the button stays down. A press within the double-click interval
// of a click at its place (the one that selected what is dragged) is the
// second click of a double click, which opens the source; the window system
// counts one by the two presses' times (400 ms), however fast the program
// took the first, so the press comes after that.
void PressAndDrag(XSession& x, QPoint from, QPoint by) {
    x.RestAt(from);
    QThread::msleep(500);
    x.Button(true);
    QStringList moves;
    const int steps = std::max(std::abs(by.x()), std::abs(by.y()));
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + by * i / steps;
        moves << "mousemove" << QString::number(at.x()) << QString::number(at.y()) << "sleep"
              << "0.008";
    }
    x.Tool(moves);
    x.Settled();
}

}  // namespace

// The Point and Face Selection tool under real X input: a click on the
// cube's leftmost corner (the cube stands under a group away from the
// scene's origin) selects its point, and a drag of 30 pixels to the left
// takes it along. The cube stays drawn while the pointer drags and after
// the release, its corner where the pointer left it; the saved scene
// reopens with the corner there.
TEST_F(DragJourneyTest, ADraggedCornerKeepsTheCubeShownAndGoesWithThePointer) {
    const std::string scene = dir.file("corner.ztr");
    StartOnTheCube();
    ASSERT_TRUE(origin);
    x.ClickAndWait(kPointTool);
    shot = x.Shot();
    const int pixels = CubePixels(shot, ViewsArea(shot));
    const std::optional<QPoint> front =
        FacePoint(shot, QPoint(shot.width() / 2, shot.height() / 2 + 30));
    ASSERT_TRUE(front) << "no front face (screen: " << Keep(shot, "corner-journey") << ")";
    const std::optional<QPoint> corner = LeftCorner(shot, *front, ViewsArea(shot));
    ASSERT_GT(pixels, 100) << "no cube (screen: " << Keep(shot, "corner-journey") << ")";
    ASSERT_TRUE(corner) << "no corner (screen: " << Keep(shot, "corner-journey") << ")";

    // The corner's point selected by a click just inside it: its mark shows
    // on it.
    const std::optional<QPoint> mark = SelectCorner(x, *corner);
    ASSERT_TRUE(mark) << "a click selected no corner (screen: " << Keep(x.Shot(), "corner-journey")
                      << ")";

    // Pressed on the corner and dragged 30 pixels left, a pixel a move.
    const QPoint from = *corner, by(-30, 0), to = from + by;
    const QImage before = x.Shot();
    // Where the corner goes: just inside it, and 10 pixels beyond it.
    const QPoint inside = to + QPoint(8, 8), beyond = to + QPoint(-10, 0);
    ASSERT_FALSE(CubeAt(before, inside)) << "the cube stood where its corner is dragged to";
    PressAndDrag(x, from, by);
    x.MoveTo(to + QPoint(0, 1));
    x.Settled();
    x.MoveTo(to);
    x.Settled();
    const QImage during = x.Shot();
    EXPECT_GT(CubePixels(during, ViewsArea(during)), pixels / 2)
        << "the cube went while its corner was dragged (screen: "
        << Keep(during, "corner-journey-during") << ")";
    const std::optional<QPoint> dragged = PointMark(during, to);
    EXPECT_TRUE(dragged) << "the corner's mark is not at the pointer (screen: "
                         << Keep(during, "corner-journey-during") << ")";
    x.Release();
    const QImage after = x.Shot();
    EXPECT_GT(CubePixels(after, ViewsArea(after)), pixels / 2)
        << "the cube went when the drag ended (screen: " << Keep(after, "corner-journey-after")
        << ")";
    EXPECT_TRUE(CubeAt(after, inside) && !CubeAt(after, beyond))
        << "the corner is not where the pointer left it (screen: "
        << Keep(after, "corner-journey-after") << ")";
    ASSERT_TRUE(SaveScene(scene));
    const std::vector<std::string> layers = LayerSources(scene);
    ASSERT_FALSE(layers.empty());
    EXPECT_EQ(layers.back(), "ShiftSix") << "the drag left no point move";

    // Reopened, the cube shows its moved corner where it was.
    ASSERT_TRUE(x.CloseProgram()) << "the program did not end when its window was closed (screen: "
                                  << Keep(x.Shot(), "corner-journey-closing") << ")";
    ASSERT_TRUE(x.StartProgram(std::string(ZINTRA_BIN_DIR) + "/zintra", scene));
    QImage reopened;
    EXPECT_TRUE(WaitFor(
        [&] {
            reopened = x.Shot();
            return CubePixels(reopened, ViewsArea(reopened)) > pixels / 2 &&
                   CubeAt(reopened, inside) && !CubeAt(reopened, beyond);
        },
        90))
        << "the reopened scene does not show the moved corner (screen: "
        << Keep(reopened, "corner-journey-reopened") << ")";
    EXPECT_TRUE(x.ProgramRuns());
}

// The same drag with the four views shown (perspective, front, top, right):
// the cube stays drawn in every one of them while its corner is dragged in
// the perspective view and after the release.
TEST_F(DragJourneyTest, ADraggedCornerKeepsTheCubeShownInEveryView) {
    std::ofstream(dir.file("config/zintra/registry/HKEY_CURRENT_USER.ini"), std::ios::app)
        << "VB%20and%20VBA%20Program%20Settings\\Zintra\\Application\\ViewFormat=3\n";
    const std::string model = dir.file("cube.x");
    std::filesystem::copy_file(kCube, model);
    ASSERT_TRUE(x.StartServer()) << "Xvfb or openbox did not start: " << x.StartError();
    ASSERT_TRUE(x.StartProgram(std::string(ZINTRA_BIN_DIR) + "/zintra", model));
    std::vector<QRect> views;
    std::optional<QPoint> front;
    ASSERT_TRUE(WaitFor(
        [&] {
            shot = x.Shot();
            views = FourViews(shot);
            front = FacePoint(shot, views[0].center() + QPoint(60, 30));
            return front && views[0].contains(*front);
        },
        90))
        << "the cube never showed (screen: " << Keep(shot, "views-journey") << ")";
    x.ClickAndWait(*front);
    x.ClickAndWait(kPointTool);
    shot = x.Shot();
    std::vector<int> pixels;
    for (const QRect& view : views) pixels.push_back(CubePixels(shot, view));
    for (size_t v = 0; v < views.size(); ++v)
        ASSERT_GT(pixels[v], 10) << "no cube in view " << v
                                 << " (screen: " << Keep(shot, "views-journey") << ")";
    const std::optional<QPoint> corner = LeftCorner(shot, *front, views[0]);
    ASSERT_TRUE(corner);
    const std::optional<QPoint> mark = SelectCorner(x, *corner);
    ASSERT_TRUE(mark) << "a click selected no corner (screen: " << Keep(x.Shot(), "views-journey")
                      << ")";
    const QPoint from = *corner, by(-30, 0);
    PressAndDrag(x, from, by);
    x.MoveTo(from + by);
    x.Settled();
    const QImage during = x.Shot();
    x.Release();
    const QImage after = x.Shot();
    for (size_t v = 0; v < views.size(); ++v) {
        EXPECT_GT(CubePixels(during, views[v]), pixels[v] / 2)
            << "the cube went from view " << v
            << " during the drag (screen: " << Keep(during, "views-journey-during") << ")";
        EXPECT_GT(CubePixels(after, views[v]), pixels[v] / 2)
            << "the cube went from view " << v
            << " after the drag (screen: " << Keep(after, "views-journey-after") << ")";
    }
    EXPECT_TRUE(x.ProgramRuns());
}

// The Group Selection tool under real X input: a drag from above left of
// the cube's leftmost corner to below right of it shows the rectangle while
// the button is held, and the release selects the corner's point: its mark
// shows where none was.
TEST_F(DragJourneyTest, TheGroupSelectionRectangleShowsAndSelectsThePointInside) {
    StartOnTheCube();
    ASSERT_TRUE(origin);
    x.ClickAndWait(kGroupTool);
    shot = x.Shot();
    const std::optional<QPoint> front =
        FacePoint(shot, QPoint(shot.width() / 2, shot.height() / 2 + 30));
    ASSERT_TRUE(front) << "no front face (screen: " << Keep(shot, "area-journey") << ")";
    const std::optional<QPoint> corner = LeftCorner(shot, *front, ViewsArea(shot));
    ASSERT_TRUE(corner) << "no corner (screen: " << Keep(shot, "area-journey") << ")";
    ASSERT_FALSE(PointMark(shot, *corner)) << "the corner was selected already";

    const QPoint from = *corner - QPoint(40, 40), by(80, 80);
    const QImage before = x.Shot();
    PressAndDrag(x, from, by);
    const QImage during = x.Shot();
    // The rectangle's top edge changed the picture along most of its length.
    int edge = 0;
    for (int i = 4; i < by.x() - 4; ++i)
        edge += during.pixel(from + QPoint(i, 0)) != before.pixel(from + QPoint(i, 0));
    EXPECT_GT(edge, by.x() / 2) << "no rectangle while the button is held (screen: "
                                << Keep(during, "area-journey-during") << ")";
    x.Release();
    std::optional<QPoint> mark;
    EXPECT_TRUE(WaitFor(
        [&] {
            mark = PointMark(x.Shot(), *corner);
            return mark.has_value();
        },
        10))
        << "the release selected no point (screen: " << Keep(x.Shot(), "area-journey-after") << ")";
    EXPECT_TRUE(x.ProgramRuns());
}

namespace {

// Where the palette shows the Taper button: the place in the panel column
// (the screen's left quarter) that looks most like its picture, as a 16 or
// 15 pixel icon (the button draws it at 15). Its centre.
QPoint TaperButton(const QImage& shot) {
    static const char* const rows[16] = {
        "................", "..#.............", "..###...........", "..#..##.........",
        "..#....##.......", "..#......###....", "..#.........#...", "..#.........#...",
        "..#.........#...", "..#.........#...", "..#......###....", "..#....##.......",
        "..#..##.........", "..###...........", "..#.............", "................"};
    QImage art(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            art.setPixel(x, y, rows[y][x] == '#' ? 0xff000000 : 0xffc0c0c0);
    QPoint best;
    double bestScore = 1e18;
    for (const QImage& icon :
         {art, art.scaled(15, 15, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)}) {
        const int n = icon.width();
        for (int y = 0; y + n <= shot.height(); ++y)
            for (int x = 0; x + n <= shot.width() / 4; ++x) {
                double score = 0;
                for (int j = 0; j < n && score < bestScore; ++j) {
                    const QRgb* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y + j)) + x;
                    const QRgb* want = reinterpret_cast<const QRgb*>(icon.constScanLine(j));
                    for (int i = 0; i < n; ++i) score += std::abs(qGray(row[i]) - qGray(want[i]));
                }
                score /= n * n;
                if (score < bestScore) bestScore = score, best = QPoint(x + n / 2, y + n / 2);
            }
    }
    return best;
}

// The active window's inside (without the window manager's frame) on the
// screen; xdotool's own geometry counts the frame's offset twice.
QRect ActiveWindow(XSession& x) {
    const QByteArray id = x.Tool({"getactivewindow"}).trimmed();
    QRect r;
    for (const QByteArray& line : x.Run("xwininfo", {"-id", QString::fromLatin1(id)}).split('\n')) {
        const QList<QByteArray> pair = line.trimmed().split(':');
        if (pair.size() != 2) continue;
        const int v = pair[1].trimmed().toInt();
        if (pair[0] == "Absolute upper-left X") r.moveLeft(v);
        if (pair[0] == "Absolute upper-left Y") r.moveTop(v);
        if (pair[0] == "Width") r.setWidth(v);
        if (pair[0] == "Height") r.setHeight(v);
    }
    return r;
}

// The middle of the topmost blue handle in `area` of the screen: the end
// handle of the top control point in the deform dialog's front view.
std::optional<QPoint> TopHandle(const QImage& shot, const QRect& area) {
    auto blue = [&](int x, int y) {
        const QRgb c = shot.pixel(x, y);
        return qBlue(c) > 120 && qRed(c) < qBlue(c) / 3 && qGreen(c) < qBlue(c) / 3;
    };
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (!blue(x, y)) continue;
            // The handle's blue pixels around this first one.
            QPoint sum;
            int count = 0;
            for (int j = y; j < y + 12 && j <= inside.bottom(); ++j)
                for (int i = x - 8; i <= x + 8; ++i)
                    if (i >= inside.left() && i <= inside.right() && blue(i, j))
                        sum += QPoint(i, j), ++count;
            return sum / count;
        }
    return std::nullopt;
}

}  // namespace

// The Taper dialog's top handle in its front view, dragged right with X test
// input by three pixels and, after Undo, by thirty from the same start: the
// saved layers show it going right, the short drag a tenth of the long one
// within a pixel's worth or the 0.1 grid the handles snap to (30 pixels
// give 0.2 here), no jump and no other control point moved.
TEST_F(DragJourneyTest, TheTaperHandleFollowsAbsolutePointerMoves) {
    const std::string scene = dir.file("taper.ztr");
    StartOnTheCube();
    ASSERT_TRUE(origin);
    // The Operations panel's tab (the fourth of the panel column), then the
    // palette's Taper button.
    x.ClickAndWait(QPoint(151, 62));
    shot = x.Shot();
    const QPoint button = TaperButton(shot);

    // One Taper layer with its top handle dragged right by `by` pixels, then
    // OK; the scene saved.
    auto taper = [&](int by) {
        x.Click(button);
        ASSERT_TRUE(WaitFor(
            [&] {
                return x.Tool({"getactivewindow", "getwindowname"}).trimmed() == "Deform - Taper";
            },
            30))
            << "no Taper dialog (screen: " << Keep(x.Shot(), "taper-journey") << ")";
        const QRect dialog = ActiveWindow(x);
        // The front view: the dialog's top right square.
        const QRect front(dialog.topLeft() + QPoint(230, 2), QSize(227, 227));
        std::optional<QPoint> handle;
        ASSERT_TRUE(WaitFor(
            [&] {
                handle = TopHandle(x.Shot(), front);
                return handle.has_value();
            },
            30))
            << "no handle in the front view (screen: " << Keep(x.Shot(), "taper-journey") << ")";
        if (by > 0) x.Drag(*handle, QPoint(by, 0));
        // OK, at its place in the dialog.
        x.Click(dialog.topLeft() + QPoint(334, 500));
        ASSERT_TRUE(WaitFor(
            [&] {
                return x.Tool({"getactivewindow", "getwindowname"}).trimmed() != "Deform - Taper";
            },
            30))
            << "OK did not close the Taper dialog in 30 s (screen: "
            << Keep(x.Shot(), "taper-journey") << ")";
        ASSERT_TRUE(SaveScene(scene));
    };
    // Each layer's top control point (control point 4, X at 18, Y at 19).
    std::vector<std::vector<float>> layers;
    taper(0);
    layers = TaperLayers(scene);
    ASSERT_EQ(layers.size(), 1u);
    const std::vector<float> base = layers.back();
    taper(3);
    layers = TaperLayers(scene);
    ASSERT_EQ(layers.size(), 2u);
    const std::vector<float> three = layers.back();
    // Undo takes the layer and the selection away.
    x.Tool({"key", "ctrl+z"});
    ASSERT_TRUE(WaitFor([&] { return !GizmoOrigin(x.Shot()); }, 30))
        << "Undo left the cube selected (screen: " << Keep(x.Shot(), "taper-journey") << ")";
    SelectTheCube();
    ASSERT_TRUE(origin);
    taper(30);
    layers = TaperLayers(scene);
    ASSERT_EQ(layers.size(), 2u) << "Undo left the short drag's layer";
    const std::vector<float> thirty = layers.back();
    for (const auto* layer : {&base, &three, &thirty}) ASSERT_EQ(layer->size(), 21u);
    const float d3 = three[18] - base[18], d30 = thirty[18] - base[18];
    EXPECT_GT(d30, 0) << "the long drag went left";
    EXPECT_LT(d30, 1) << "the long drag jumped";
    EXPECT_GE(d3, 0) << "the short drag went left";
    const float pixel = std::max(d30 / 30, 0.1f);
    EXPECT_NEAR(d3, d30 / 10, pixel) << "3 px: " << d3 << ", 30 px: " << d30;
    // Nothing else of the layer moved: the mesh follows one point.
    for (size_t i = 0; i < 21; ++i) {
        if (i == 18) continue;
        EXPECT_NEAR(three[i], base[i], 1e-5f) << "value " << i;
        EXPECT_NEAR(thirty[i], base[i], 1e-5f) << "value " << i;
    }
    EXPECT_TRUE(x.ProgramRuns());
}

namespace {

// The profile points of the lathe object in a saved scene (the Mesh row of
// source 2), in their order; none while the file cannot be read.
std::vector<Vec> LathePoints(const std::string& file) {
    std::vector<Vec> points;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT Source, SourceControlPoints FROM Mesh", -1, &st,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const auto* source = sqlite3_column_text(st, 0);
                if (!source || std::string(reinterpret_cast<const char*>(source)) != "2") continue;
                // Three floats a point and one closing byte.
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, 1));
                const size_t n = size_t(sqlite3_column_bytes(st, 1)) / 12;
                for (size_t i = 0; bytes && i < n; ++i) {
                    float p[3];
                    std::memcpy(p, bytes + 12 * i, sizeof p);
                    points.push_back({p[0], p[1], p[2]});
                }
            }
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
    return points;
}

// The middle of the green handle (the profile's first point) within `area`
// of the screen, or none.
std::optional<QPoint> FirstPointHandle(const QImage& shot, const QRect& area) {
    QPoint sum;
    int count = 0;
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb c = shot.pixel(x, y);
            if (qGreen(c) > 150 && qRed(c) < 100 && qBlue(c) < 100) sum += QPoint(x, y), ++count;
        }
    if (count == 0) return std::nullopt;
    return sum / count;
}

}  // namespace

// The lathe builder dropped from the Components panel into the main view; a
// point placed in its profile view and its handle dragged right with X test
// input by 3, 10 and 30 pixels, each from where the last left it, the scene
// saved through the builder's Save after each: the saved point moves by the
// view's move factor (its field of view of 10 × 0.0003 / 7 a twip, the
// travel accelerated by t × 10^(|t| / 40000)) from where it stood, then onto
// the 0.05 grid the profile's points snap to; no jump, no move up or down.
TEST_F(DragJourneyTest, ALathePointFollowsAbsolutePointerMoves) {
    const std::string scene = dir.file("lathe.ztr");
    StartOnTheCube();
    auto title = [&] { return x.Tool({"getactivewindow", "getwindowname"}).trimmed(); };
    // The Components panel's tab (the third of the panel column), then its
    // Lathe picture dragged into the main view.
    x.ClickAndWait(QPoint(108, 62));
    const QPoint lathe(25, 337);
    x.Drag(lathe, QPoint(700, 300), 1, 20);
    ASSERT_TRUE(WaitFor([&] { return title() == "Lathe Object Building Tool"; }, 30))
        << "no lathe builder (screen: " << Keep(x.Shot(), "lathe-journey") << ")";
    const QRect window = ActiveWindow(x);

    // The builder's Save writes the object into the scene and saves it: the
    // first time under a name the Save As dialog takes.
    auto save = [&] {
        const auto before = std::filesystem::exists(scene) ? std::filesystem::last_write_time(scene)
                                                           : std::filesystem::file_time_type::min();
        x.Click(window.topLeft() + QPoint(22, 32));
        if (before == std::filesystem::file_time_type::min()) {
            EXPECT_TRUE(WaitFor([&] { return title() == "Save As"; }, 30))
                << "the builder's Save opened no Save As dialog in 30 s (screen: "
                << Keep(x.Shot(), "lathe-journey") << ")";
            EXPECT_TRUE(x.AcceptNewDialog(QString::fromStdString(scene), "Save As", scene))
                << "the Save As dialog stays (screen: " << Keep(x.Shot(), "lathe-journey") << ")";
        }
        EXPECT_TRUE(WaitFor(
            [&] { return SavedWhole(scene, before) && title() == "Lathe Object Building Tool"; },
            30))
            << "the scene was not saved (screen: " << Keep(x.Shot(), "lathe-journey") << ")";
        return LathePoints(scene);
    };

    // A click into the profile view's empty space, clear of its axes, puts
    // the first point there.
    const QPoint place =
        window.topLeft() + QPoint(window.width() * 85 / 100, window.height() * 2 / 5);
    x.RestAt(place);
    x.Click();
    const QRect near(place - QPoint(40, 40), QSize(80, 80));
    std::optional<QPoint> handle;
    ASSERT_TRUE(WaitFor(
        [&] {
            handle = FirstPointHandle(x.Shot(), near);
            return handle.has_value();
        },
        30))
        << "no point's handle (screen: " << Keep(x.Shot(), "lathe-journey") << ")";
    std::vector<Vec> points = save();
    ASSERT_EQ(points.size(), 1u);

    const double factor = 10 * 0.0003 / 7;
    for (int pixels : {3, 10, 30}) {
        SCOPED_TRACE(std::to_string(pixels) + " pixels");
        handle = FirstPointHandle(x.Shot(), near);
        ASSERT_TRUE(handle) << "the handle went out of sight";
        const Vec from = points.front();
        x.Drag(*handle, QPoint(pixels, 0));
        points = save();
        ASSERT_EQ(points.size(), 1u) << "the press missed the handle";
        const double twips = 15.0 * pixels;
        const double moved = factor * twips * std::pow(10.0, twips / 40000);
        const double snapped = std::nearbyint((from.x + moved) / 0.05) * 0.05;
        EXPECT_NEAR(points.front().x, snapped, 1e-4) << "from " << from.x << " by " << moved;
        EXPECT_NEAR(points.front().y, from.y, 1e-6);
    }
    EXPECT_TRUE(x.ProgramRuns());
}

// The hierarchy under real X input: a click on the object's node, which is
// not selected, selects the object and opens no rename (what is typed then
// renames nothing); a click on the selected node renames it. A right press
// on the open rename shows the object's menu, whose P&roperties opens the
// object's properties, where the rename editor's own menu has no such entry.
TEST_F(DragJourneyTest, ATreeClickSelectsAndASecondRenames) {
    const std::string scene = dir.file("named.ztr");
    StartOnTheCube();
    ASSERT_TRUE(origin);
    // The cube's group node releases the object; its own node selects it.
    const QPoint group = kCubeNode + QPoint(-16, -18);
    x.ClickAndWait(group);
    ASSERT_TRUE(WaitFor([&] { return !GizmoOrigin(x.Shot()).has_value(); }, 30))
        << "the group's node did not release the cube (screen: " << Keep(x.Shot()) << ")";
    x.ClickAndWait(kCubeNode);
    ASSERT_TRUE(WaitFor([&] { return GizmoOrigin(x.Shot()).has_value(); }, 30))
        << "the cube's node did not select it (screen: " << Keep(x.Shot()) << ")";
    // Past the tree's wait for a second click, when a rename would open.
    x.Settled(std::chrono::seconds(1));
    x.Tool({"type", "--delay", "20", "Zed"});
    x.Tool({"key", "Return"});
    ASSERT_TRUE(SaveScene(scene)) << "not saved (screen: " << Keep(x.Shot()) << ")";
    EXPECT_EQ(ObjectNames(scene), std::vector<std::string>{"Cube"}) << "a first click renamed";

    x.ClickAndWait(kCubeNode);
    x.Tool({"key", "ctrl+a"});
    x.Tool({"type", "--delay", "20", "Zed"});
    x.Tool({"key", "Return"});
    ASSERT_TRUE(SaveScene(scene)) << "not saved (screen: " << Keep(x.Shot()) << ")";
    EXPECT_EQ(ObjectNames(scene), std::vector<std::string>{"Zed"}) << "a second click renamed not";

    x.ClickAndWait(kCubeNode);  // the rename again
    x.ClickAndWait(kCubeNode, 3);
    x.Tool({"key", "r"});
    EXPECT_TRUE(WaitFor(
        [&] {
            return x.Tool({"getactivewindow", "getwindowname"}).trimmed() == "Object Properties";
        },
        30))
        << "no object properties from the menu (screen: " << Keep(x.Shot()) << ")";
    x.Tool({"key", "Escape"});
}

// Object Properties under a window manager, from the cube's menu three
// times: Escape where the focus lands as it opens (its preview) closes it,
// and it opens again where it was left, also after the user moved it.
TEST_F(DragJourneyTest, ObjectPropertiesClosesOnEscapeAndReopensWhereLeft) {
    StartOnTheCube();
    ASSERT_TRUE(origin);
    const auto active = [&] { return x.Tool({"getactivewindow", "getwindowname"}).trimmed(); };
    const auto place = [&] {
        for (const QByteArray& line : x.Tool({"getactivewindow", "getwindowgeometry"}).split('\n'))
            if (line.trimmed().startsWith("Position:")) return line.trimmed();
        return QByteArray();
    };
    std::vector<QByteArray> places;
    for (int i = 0; i < 3; ++i) {
        x.ClickAndWait(kCubeNode, 3);
        x.Tool({"key", "r"});
        ASSERT_TRUE(WaitFor([&] { return active() == "Object Properties"; }, 30))
            << "no object properties from the menu (screen: " << Keep(x.Shot()) << ")";
        x.Settled();
        if (i == 0) {
            const QByteArray opened = place();
            x.Tool({"getactivewindow", "windowmove", "700", "300"});
            EXPECT_TRUE(WaitFor([&] { return place() != opened; }, 10)) << "not moved";
        }
        places.push_back(place());
        x.Tool({"key", "Escape"});
        ASSERT_TRUE(WaitFor([&] { return active() != "Object Properties"; }, 10))
            << "Escape left it open (screen: " << Keep(x.Shot()) << ")";
    }
    EXPECT_EQ(places[1].toStdString(), places[0].toStdString());
    EXPECT_EQ(places[2].toStdString(), places[0].toStdString());
    EXPECT_TRUE(x.ProgramRuns());
}

// The main window, not maximised, started twice under a window manager:
// the second start shows it where the first one left it.
TEST_F(DragJourneyTest, TheMainWindowStartsWhereItWasLeft) {
    std::ofstream ini(dir.file("config/zintra/registry/HKEY_CURRENT_USER.ini"), std::ios::app);
    const std::string key = "VB%20and%20VBA%20Program%20Settings\\Zintra\\Application\\";
    ini << key << "MainWindowState=0\n"
        << key << "MainLeft=1500\n"
        << key << "MainTop=1500\n"
        << key << "MainWidth=18000\n"
        << key << "MainHeight=13500\n";
    ini.close();
    const std::string model = dir.file("cube.x");
    std::filesystem::copy_file(kCube, model);
    ASSERT_TRUE(x.StartServer()) << "Xvfb or openbox did not start: " << x.StartError();
    const auto place = [&] {
        QByteArray at;
        WaitFor(
            [&] {
                const QByteArray window = x.Tool({"search", "--name", "^Zintra - "}).trimmed();
                if (window.isEmpty()) return false;
                for (const QByteArray& line :
                     x.Tool({"getwindowgeometry", QString::fromLatin1(window.split('\n').front())})
                         .split('\n'))
                    if (line.trimmed().startsWith("Position:")) at = line.trimmed();
                return !at.isEmpty();
            },
            90);
        return at;
    };
    std::vector<QByteArray> places;
    for (int start = 0; start < 2; ++start) {
        ASSERT_TRUE(x.StartProgram(std::string(ZINTRA_BIN_DIR) + "/zintra", model));
        ASSERT_FALSE(place().isEmpty()) << "no main window (screen: " << Keep(x.Shot()) << ")";
        x.Settled();  // framed by the window manager and laid out
        // A slow start maps the window before it moves it to its place: the
        // first start's place is the one it keeps for two seconds, and the
        // second start is given the time to reach the first one's.
        if (start == 0) {
            QByteArray last = place();
            auto since = Clock::now();
            WaitFor(
                [&] {
                    if (QByteArray now = place(); now != last) {
                        last = now;
                        since = Clock::now();
                    }
                    return Clock::now() - since >= std::chrono::seconds(2);
                },
                30);
        } else {
            WaitFor([&] { return place() == places[0]; }, 30);
        }
        places.push_back(place());
        x.Tool({"search", "--name", "^Zintra - ", "windowactivate", "--sync"});
        x.CloseActiveWindow();
        // The imported scene is not saved. Each step waits for the window it
        // answers: a key sent before its window is up goes to another one.
        const auto shown = [&](const char* name) {
            return !x.Tool({"search", "--onlyvisible", "--name", name}).trimmed().isEmpty();
        };
        ASSERT_TRUE(WaitFor([&] { return shown("^Save Dialog$"); }, 60))
            << "no question to save (screen: " << Keep(x.Shot()) << ")";
        x.Tool({"search", "--name", "^Save Dialog$", "windowactivate", "--sync"});
        x.Tool({"key", "alt+n"});
        ASSERT_TRUE(WaitFor([&] { return !shown("^Zintra - "); }, 60))
            << "the window stayed (screen: " << Keep(x.Shot()) << ")";
        // Ends within its wait (the close it asks for finds no window).
        ASSERT_TRUE(x.CloseProgram())
            << "the program did not end (screen: " << Keep(x.Shot()) << ")";
    }
    EXPECT_EQ(places[1].toStdString(), places[0].toStdString());
}

namespace {

namespace fs = std::filesystem;

using journey::CopyProgramFolder;
using journey::Listing;

// The rows of a library's Material table; -1 while it cannot be read. Its
// indexes use the program's own collation: a stand-in of it lets the
// statement be prepared (counting compares nothing).
int MaterialRows(const std::string& file) {
    sqlite3* db = nullptr;
    int rows = -1;
    auto compare = [](void*, int a, const void* x, int b, const void* y) {
        const int n = std::memcmp(x, y, size_t(std::min(a, b)));
        return n != 0 ? n : a - b;
    };
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_create_collation(db, "ZDAO_NOCASE", SQLITE_UTF8, nullptr, compare) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Material", -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            rows = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

// The material library's "A" button: below the library view's pale green,
// at the foot of the panel column.
std::optional<QPoint> MaterialAddButton(const QImage& shot) {
    for (int y = shot.height() - 1; y > shot.height() / 2; --y) {
        const QRgb c = shot.pixel(60, y);
        if (qRed(c) == 238 && qGreen(c) == 255 && qBlue(c) == 238) return QPoint(123, y + 16);
    }
    return std::nullopt;
}

}  // namespace

// The settings of an earlier start from another copy of the program keep
// its material library's path. Started from a second copy, "A" of the
// material library adds to the user's copy: neither program folder
// changes, and the user's copy holds the added material.
TEST_F(DragJourneyTest, ALibraryOfAnotherProgramFolderIsAddedToInTheUsersCopy) {
    const fs::path first = dir.file("first"), second = dir.file("second");
    CopyProgramFolder(first);
    CopyProgramFolder(second);
    const std::string shipped = (first / "Media/Textures/Gems.zlm").string();
    {
        std::ofstream ini(dir.file("config/zintra/registry/HKEY_CURRENT_USER.ini"), std::ios::app);
        ini << "VB%20and%20VBA%20Program%20Settings\\Zintra\\Application\\MaterialLibrary601="
            << shipped << "\n";
    }
    const auto firstFiles = Listing(first), secondFiles = Listing(second);
    const int rows = MaterialRows(shipped);
    ASSERT_GT(rows, 0);
    const std::string own = dir.file("data/zintra/Media/Textures/Gems.zlm");

    StartOnTheCube((second / "zintra").string());
    x.ClickAndWait(QPoint(62, 62));  // the Material panel's tab
    shot = x.Shot();
    const std::optional<QPoint> add = MaterialAddButton(shot);
    ASSERT_TRUE(add) << "no material library (screen: " << Keep(shot, "library-journey") << ")";
    x.Click(*add);
    EXPECT_TRUE(WaitFor([&] { return MaterialRows(own) == rows + 1; }, 30))
        << "the user's copy does not hold the added material (screen: "
        << Keep(x.Shot(), "library-journey") << ")";
    EXPECT_EQ(Listing(first), firstFiles);
    EXPECT_EQ(Listing(second), secondFiles);
    EXPECT_TRUE(x.ProgramRuns());
}

namespace {

// The Components panel's tab, and its Cube picture there.
const QPoint kComponentsTab(108, 62);
const QPoint kCubeComponent(25, 124);

// What differs between two shots within `area`: how many pixels, and the
// sum of their positions.
struct Change {
    int count = 0;
    QPoint sum;
};
Change Changed(const QImage& before, const QImage& after, const QRect& area) {
    Change c;
    const QRect inside = area.intersected(before.rect()).intersected(after.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) c.sum += QPoint(x, y), ++c.count;
    return c;
}
// The pixels within 40 of `at` that differ: what was added there.
int ChangedPixels(const QImage& before, const QImage& after, QPoint at) {
    return Changed(before, after, QRect(at - QPoint(40, 40), QSize(81, 81))).count;
}
// The middle of what differs within `area`, or none.
std::optional<QPoint> ChangedMiddle(const QImage& before, const QImage& after, const QRect& area) {
    const Change c = Changed(before, after, area);
    if (c.count < 100) return std::nullopt;
    return c.sum / c.count;
}

// A double click at `p` as an absolute device gives it: each click where
// the hand is, whatever the program did with the cursor meanwhile.
void DoubleClick(XSession& x, QPoint p) {
    const QString px = QString::number(p.x()), py = QString::number(p.y());
    x.Tool({"mousemove", px, py, "click", "1", "sleep", "0.08", "mousemove", px, py, "click", "1"});
}

// The pointer back at `p` once the program has taken a click's release: a
// press on an object parks the cursor for a drag, the release returns it.
bool PointerBackAt(XSession& x, QPoint p) {
    return WaitFor([&] { return x.Pointer() == p; }, 10);
}

// The gizmo's red and blue arrows show only on the selected item, whose
// outline the hover's yellow box covers once the pointer passes over it
// again (as the warp back after a click does); objects are drawn in light
// colours, never in the gizmo's or the hover's.
bool IsGizmoArrow(QRgb c) {
    return IsGizmoRed(c) || IsGizmoBlue(c);
}
bool IsHoverYellow(QRgb c) {
    return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 80;
}
// The pixels of `colour` within `area`.
int Pixels(const QImage& shot, const QRect& area, bool (*colour)(QRgb)) {
    int count = 0;
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (colour(shot.pixel(x, y))) ++count;
    return count;
}

}  // namespace

QImage DragJourneyTest::StartOnANewSceneInFourViews(const std::string& name) {
    std::ofstream(dir.file("config/zintra/registry/HKEY_CURRENT_USER.ini"), std::ios::app)
        << "VB%20and%20VBA%20Program%20Settings\\Zintra\\Application\\ViewFormat=3\n";
    EXPECT_TRUE(x.StartServer()) << "Xvfb or openbox did not start: " << x.StartError();
    if (!x.StartProgram(std::string(ZINTRA_BIN_DIR) + "/zintra", "")) {
        ADD_FAILURE() << "the program did not start";
        return {};
    }
    // Shown is not yet active: a slow start may map the window after the
    // window manager has given the focus elsewhere, so it is activated.
    if (!WaitFor(
            [&] {
                if (x.Tool({"search", "--name", "^Zintra - "}).trimmed().isEmpty()) return false;
                if (Title().startsWith("Zintra - ")) return true;
                x.Tool({"search", "--name", "^Zintra - ", "windowactivate"});
                return false;
            },
            90)) {
        ADD_FAILURE() << "no main window (active window: \"" << Title().toStdString()
                      << "\", windows named so: \""
                      << x.Tool({"search", "--name", "^Zintra"}).trimmed().toStdString()
                      << "\", screen: " << Keep(x.Shot(), name) << ")";
        return {};
    }
    x.ClickAndWait(kComponentsTab);
    return x.Shot();
}

// The first click after a drop and after an open, with no move before it
// (the pointer rests where the cube appears): it selects the cube. A double
// click on it then opens its source, as Open > Source does.
TEST_F(DragJourneyTest, TheFirstClickAfterADropOrAnOpenSelectsAndADoubleClickOpensTheSource) {
    const std::string scene = dir.file("dropped.ztr");
    const QImage empty = StartOnANewSceneInFourViews("first-click-journey");
    ASSERT_FALSE(empty.isNull());
    auto title = [&] { return Title(); };
    const QPoint drop = FourViews(empty)[2].center();  // the Top view
    x.Drag(kCubeComponent, drop - kCubeComponent, 1, 20);
    // The first drop of a primitive may show a tip; its OK closes it.
    QImage shown;
    ASSERT_TRUE(WaitFor(
        [&] {
            if (title() == "Tip") x.Tool({"key", "Return"});
            shown = x.Shot();
            return title().startsWith("Zintra - ") && ChangedPixels(empty, shown, drop) > 1000;
        },
        60))
        << "the dropped cube did not show (screen: " << Keep(shown, "first-click-journey") << ")";
    ASSERT_EQ(x.Pointer(), drop);

    // The views' corners show axes of the same colours: the click adds to them.
    const QRect top = FourViews(empty)[2];
    auto selectedByOneClick = [&](const char* after) {
        x.Settled();
        const int unselected = Pixels(x.Shot(), top, IsGizmoArrow);
        x.Click();
        EXPECT_TRUE(WaitFor(
            [&] { return Pixels(shown = x.Shot(), top, IsGizmoArrow) > unselected + 20; }, 30))
            << "one click after " << after
            << " did not select the cube (screen: " << Keep(shown, "first-click-journey") << ")";
        EXPECT_TRUE(PointerBackAt(x, drop))
            << "the click left the pointer at " << x.Pointer().x() << ", " << x.Pointer().y();
    };
    auto doubleClickOpens = [&] {
        DoubleClick(x, drop);
        EXPECT_TRUE(WaitFor([&] { return title() == "Cube Primitive Options"; }, 30))
            << "a double click opened no source (active window: " << title().toStdString()
            << ", screen: " << Keep(x.Shot(), "first-click-journey") << ")";
        x.Tool({"key", "Escape"});
        EXPECT_TRUE(WaitFor([&] { return title().startsWith("Zintra - "); }, 30));
    };
    selectedByOneClick("the drop");
    doubleClickOpens();

    // Saved, closed and opened again with the pointer resting where the
    // cube comes up.
    ASSERT_TRUE(SaveScene(scene)) << "the scene was not saved";
    ASSERT_TRUE(x.CloseProgram()) << "the program did not end when its window was closed";
    x.MoveTo(drop);
    ASSERT_TRUE(x.StartProgram(std::string(ZINTRA_BIN_DIR) + "/zintra", scene));
    ASSERT_TRUE(WaitFor(
        [&] {
            shown = x.Shot();
            return title().startsWith("Zintra - ") && ChangedPixels(empty, shown, drop) > 1000;
        },
        90))
        << "the reopened cube did not show (screen: " << Keep(shown, "first-click-journey") << ")";
    ASSERT_EQ(x.Pointer(), drop);
    selectedByOneClick("the open");
    doubleClickOpens();
    EXPECT_TRUE(x.ProgramRuns());
}

// A lathe vase built in its builder (three profile points, closed with Yes),
// saved and opened again: one click on it in the perspective view selects
// it, and a double click there opens the lathe builder with its profile.
TEST_F(DragJourneyTest, ADoubleClickOnAReopenedLatheObjectOpensItsBuilderWithItsProfile) {
    const std::string scene = dir.file("vase.ztr");
    const QImage empty = StartOnANewSceneInFourViews("vase-journey");
    ASSERT_FALSE(empty.isNull());
    auto title = [&] { return Title(); };
    const QRect perspective = FourViews(empty)[0];

    // The Lathe picture dropped into the Top view; three profile points
    // right of the builder's axis; closed, and the object kept with Yes.
    const QPoint lathe(25, 337);
    const QPoint drop = FourViews(empty)[2].center();
    x.Drag(lathe, drop - lathe, 1, 20);
    ASSERT_TRUE(WaitFor([&] { return title() == "Lathe Object Building Tool"; }, 30))
        << "no lathe builder (screen: " << Keep(x.Shot(), "vase-journey") << ")";
    const QRect builder = ActiveWindow(x);
    for (QPointF at : {QPointF(0.87, 0.27), QPointF(0.92, 0.47), QPointF(0.87, 0.65)}) {
        const QPoint p = builder.topLeft() +
                         QPoint(int(builder.width() * at.x()), int(builder.height() * at.y()));
        x.RestAt(p);
        x.ClickAndWait(p);
    }
    x.CloseActiveWindow();
    ASSERT_TRUE(WaitFor([&] { return title() == "Zintra"; }, 30))
        << "closing the builder asked nothing (screen: " << Keep(x.Shot(), "vase-journey") << ")";
    x.Tool({"key", "Return"});  // Yes: the object goes into the scene
    ASSERT_TRUE(WaitFor([&] { return title().startsWith("Zintra - "); }, 30))
        << "the builder did not close (screen: " << Keep(x.Shot(), "vase-journey") << ")";
    ASSERT_TRUE(SaveScene(scene)) << "the scene was not saved";
    ASSERT_TRUE(x.CloseProgram()) << "the program did not end when its window was closed";

    ASSERT_TRUE(x.StartProgram(std::string(ZINTRA_BIN_DIR) + "/zintra", scene));
    std::optional<QPoint> vase;
    QImage shown;
    ASSERT_TRUE(WaitFor(
        [&] {
            shown = x.Shot();
            vase = ChangedMiddle(empty, shown, perspective);
            return title().startsWith("Zintra - ") && vase;
        },
        90))
        << "the reopened vase did not show (screen: " << Keep(shown, "vase-journey") << ")";
    // The pointer rests on the vase once the program shows it hovered: a
    // window shows black until its first paint, and a start that takes no
    // input meanwhile leaves that screen alike, so a vase looked for in it
    // (the view's middle) is looked for again.
    ASSERT_TRUE(WaitFor(
        [&] {
            x.Settled();
            shown = x.Shot();
            vase = ChangedMiddle(empty, shown, perspective);
            if (!vase) return false;
            x.RestAt(*vase);
            return WaitFor(
                [&] { return Pixels(shown = x.Shot(), perspective, IsHoverYellow) > 50; }, 10);
        },
        90))
        << "the vase showed no hover (screen: " << Keep(shown, "vase-journey") << ")";
    const int unselected = Pixels(x.Shot(), perspective, IsGizmoArrow);
    x.Click();
    ASSERT_TRUE(WaitFor(
        [&] { return Pixels(shown = x.Shot(), perspective, IsGizmoArrow) > unselected + 20; }, 30))
        << "a click on the vase did not select it (screen: " << Keep(shown, "vase-journey") << ")";
    ASSERT_TRUE(PointerBackAt(x, *vase))
        << "the click left the pointer at " << x.Pointer().x() << ", " << x.Pointer().y();
    x.Settled();
    DoubleClick(x, *vase);
    ASSERT_TRUE(WaitFor([&] { return title() == "Lathe Object Building Tool"; }, 30))
        << "a double click on the vase opened no builder (active window: " << title().toStdString()
        << ", screen: " << Keep(x.Shot(), "vase-journey") << ")";
    // Its profile: the first point's green handle in the builder.
    const QRect reopened = ActiveWindow(x);
    EXPECT_TRUE(
        WaitFor([&] { return FirstPointHandle(shown = x.Shot(), reopened).has_value(); }, 30))
        << "the builder shows no profile (screen: " << Keep(shown, "vase-journey") << ")";
    x.CloseActiveWindow();  // unchanged: nothing asked
    EXPECT_TRUE(WaitFor([&] { return title().startsWith("Zintra - "); }, 30));
    EXPECT_TRUE(x.ProgramRuns());
}
