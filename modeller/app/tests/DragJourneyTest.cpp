// The started program on an X server of its own (Xvfb with a window manager),
// driven by X test input: absolute pointer positions, as a tablet, a remote
// desktop or a Wayland session deliver them. A drag must follow the pointer
// there, however the program parks its cursor; the saved document shows
// where the dragged object went, the screen whether a click selected.
#include <com/testing/RequireTool.h>
#include <com/testing/TempDir.h>
#include <com/testing/TimeScale.h>

#include <sqlite3.h>

#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Polls until `ready` holds; false after `seconds` (stretched by the
// sanitizer builds' time factor).
bool WaitFor(const std::function<bool()>& ready, double seconds) {
    const auto end =
        Clock::now() + std::chrono::duration<double>(seconds * com::testing::kTimeScale);
    while (Clock::now() < end) {
        if (ready()) return true;
        QThread::msleep(50);
    }
    return ready();
}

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

// An X server, a window manager and the program, in one temporary home.
class XSession {
public:
    explicit XSession(const std::string& home) : home_(home) {}
    ~XSession() {
        for (QProcess* p : {&program_, &wm_, &server_}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    // The server on a free display, and the window manager.
    bool StartServer() {
        server_.start("Xvfb",
                      {"-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"});
        server_.setProcessChannelMode(QProcess::SeparateChannels);
        if (!server_.waitForStarted(10000)) return false;
        QByteArray number;
        if (!WaitFor(
                [&] {
                    server_.waitForReadyRead(100);
                    number += server_.readAllStandardOutput();
                    return number.contains('\n');
                },
                20))
            return false;
        display_ = ":" + QString::fromLatin1(number.trimmed());
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("DISPLAY", display_);
        env_.insert("HOME", QString::fromStdString(home_));
        env_.insert("XDG_CONFIG_HOME", QString::fromStdString(home_ + "/config"));
        env_.insert("XDG_DATA_HOME", QString::fromStdString(home_ + "/data"));
        env_.insert("XDG_CACHE_HOME", QString::fromStdString(home_ + "/cache"));
        env_.insert("QT_QPA_PLATFORM", "xcb");
        wm_.setProcessEnvironment(env_);
        wm_.start("openbox", {});
        return wm_.waitForStarted(10000);
    }

    bool StartProgram(const std::string& program, const std::string& file) {
        program_.setProcessEnvironment(env_);
        program_.setProcessChannelMode(QProcess::MergedChannels);
        program_.start(QString::fromStdString(program), {QString::fromStdString(file)});
        return program_.waitForStarted(10000);
    }
    bool ProgramRuns() const { return program_.state() == QProcess::Running; }
    QByteArray ProgramOutput() { return program_.readAll(); }

    // One xdotool command; its output.
    QByteArray Tool(const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start("xdotool", args);
        p.waitForFinished(10000);
        return p.readAllStandardOutput();
    }
    QImage Shot() {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start("import", {"-window", "root", "png:-"});
        p.waitForFinished(20000);
        QImage image;
        image.loadFromData(p.readAllStandardOutput(), "PNG");
        return image.convertToFormat(QImage::Format_RGB32);
    }

    // The pointer to (x, y); then one event's worth of the program's time:
    // its views take one move per 33 ms.
    void MoveTo(QPoint p) {
        Tool({"mousemove", QString::number(p.x()), QString::number(p.y())});
        QThread::msleep(50);
    }
    void Button(bool down, int button = 1) {
        Tool({down ? "mousedown" : "mouseup", QString::number(button)});
        QThread::msleep(50);
    }
    // A drag from `from` by `by`, one pixel per move. A busy program may take
    // two queued moves within its 33 ms and drop the second: the pointer
    // ends with a step off and back, each after a pause, so that the last
    // move it takes is at the end.
    void Drag(QPoint from, QPoint by, int button = 1) {
        MoveTo(from);
        MoveTo(from + QPoint(1, 0));
        MoveTo(from);
        Button(true, button);
        const int steps = std::max(std::abs(by.x()), std::abs(by.y()));
        for (int i = 1; i <= steps; ++i) MoveTo(from + by * i / steps);
        for (QPoint end : {from + by + QPoint(0, 1), from + by}) {
            QThread::msleep(100);
            MoveTo(end);
        }
        Button(false, button);
    }

private:
    std::string home_;
    QString display_;
    QProcessEnvironment env_;
    QProcess server_, wm_, program_;
};

class DragJourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "drag_journey_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        // A user who has run the program before: no first-run checks, tips or
        // recovery questions.
        std::filesystem::create_directories(dir.file("config/zintra/registry"));
        std::ofstream ini(dir.file("config/zintra/registry/HKEY_CURRENT_USER.ini"));
        const std::string key = "VB%20and%20VBA%20Program%20Settings\\Zintra\\Application\\";
        ini << "[Software]\n"
            << key << "601ValidSystem=1\n"
            << key << "CompatibilityMode=0\n"
            << key << "LoadComplete=1\n"
            << key << "TipOfTheDay=0\n";
    }

    com::testing::TempDir dir;
};

// A screen kept for the one who reads a failure.
std::string Keep(const QImage& shot, const std::string& name = "drag-journey") {
    const std::string out = std::string(ZINTRA_BIN_DIR) + "/../test-output/" + name + ".png";
    std::filesystem::create_directories(std::filesystem::path(out).parent_path());
    shot.save(QString::fromStdString(out));
    return out;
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

// A point on the cube's grey face beside the gizmo, clear of its arrows.
std::optional<QPoint> FacePoint(const QImage& shot, QPoint origin) {
    auto grey = [&](int x, int y) {
        const QRgb c = shot.pixel(x, y);
        return std::abs(qRed(c) - qGreen(c)) < 8 && std::abs(qGreen(c) - qBlue(c)) < 8 &&
               qRed(c) > 50 && qRed(c) < 130;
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

TEST_F(DragJourneyTest, DragsFollowAbsolutePointerMovesAndAQuickClickSelects) {
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "import"}) REQUIRE_TOOL(tool);
    REQUIRE_OUTSIDE(std::filesystem::exists("/usr/share/assimp/models/X/test_cube_text.x"),
                    "assimp-testmodels");
    const std::string model = dir.file("cube.x");
    std::filesystem::copy_file("/usr/share/assimp/models/X/test_cube_text.x", model);
    const std::string scene = dir.file("cube.ztr");

    XSession x(dir.file(""));
    ASSERT_TRUE(x.StartServer());
    ASSERT_TRUE(x.StartProgram(std::string(ZINTRA_BIN_DIR) + "/zintra", model));

    // The cube shows; a click on it selects it, and its gizmo shows.
    QImage shot;
    std::optional<QPoint> origin, grey;
    ASSERT_TRUE(WaitFor(
        [&] {
            shot = x.Shot();
            grey = FacePoint(shot, QPoint(shot.width() / 2, shot.height() / 2 + 30));
            return grey.has_value();
        },
        90))
        << "the cube never showed (screen: " << Keep(shot) << ")\n"
        << x.ProgramOutput().toStdString();
    x.MoveTo(*grey + QPoint(1, 0));
    x.MoveTo(*grey);
    x.Tool({"click", "1"});
    ASSERT_TRUE(WaitFor(
        [&] {
            shot = x.Shot();
            origin = GizmoOrigin(shot);
            return origin.has_value();
        },
        30))
        << "the cube's gizmo never showed (screen: " << Keep(shot) << ")";
    const std::optional<QPoint> face = FacePoint(shot, *origin);
    ASSERT_TRUE(face) << "no face of the cube beside its gizmo";

    // The first save names the file; each later one writes it again.
    auto saved = [&]() -> Vec {
        const auto before = std::filesystem::exists(scene) ? std::filesystem::last_write_time(scene)
                                                           : std::filesystem::file_time_type::min();
        if (before == std::filesystem::file_time_type::min()) {
            // File > Save As: the Save command waits for a change.
            x.MoveTo(QPoint(18, 8));  // the File menu
            x.Tool({"click", "1"});
            QThread::msleep(300);
            x.Tool({"key", "a"});
            EXPECT_TRUE(WaitFor(
                [&] {
                    return x.Tool({"getactivewindow", "getwindowname"}).trimmed() == "Save As";
                },
                30));
            x.Tool({"type", "--delay", "5", QString::fromStdString(scene)});
            x.Tool({"key", "Return"});
        } else {
            x.Tool({"key", "ctrl+s"});
        }
        std::optional<Vec> p;
        EXPECT_TRUE(WaitFor(
            [&] {
                if (!std::filesystem::exists(scene) ||
                    std::filesystem::last_write_time(scene) == before)
                    return false;
                p = CubePosition(scene);
                return p.has_value();
            },
            30))
            << "the scene was not saved (screen: " << Keep(x.Shot()) << ")";
        return p.value_or(Vec{});
    };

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
    ASSERT_GE(before, 0);
    const std::optional<QPoint> body = FacePoint(x.Shot(), *GizmoOrigin(x.Shot()));
    ASSERT_TRUE(body);
    x.Drag(*body, QPoint(100, 0), 2);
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
    x.MoveTo(floor);
    x.Tool({"click", "1"});
    ASSERT_TRUE(WaitFor([&] { return !GizmoOrigin(x.Shot()); }, 30));
    // A quick click on the cube, right after a move that the view drops
    // (two moves 5 ms apart, press and release at once): it selects.
    const QPoint on = *face + QPoint(33, 0);
    x.Tool({"mousemove", QString::number(floor.x()), QString::number(floor.y() - 5), "sleep",
            "0.005", "mousemove", QString::number(on.x()), QString::number(on.y()), "click", "1"});
    EXPECT_TRUE(WaitFor([&] { return GizmoOrigin(x.Shot()).has_value(); }, 30))
        << "a quick click did not select the cube";
    EXPECT_TRUE(x.ProgramRuns());
}

}  // namespace
