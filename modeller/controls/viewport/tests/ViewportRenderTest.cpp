// Frames through a recording backend and through the engine.
#include "ViewportFixture.h"

#include <rm/testing/GoldenImage.h>
#include "ZintraSG/testing/MeshSupport.h"
#include "ZintraViewport/ViewportWidget.h"
#include "ZintraViewport/frmVptAbout.h"

#include <com/testing/TempDir.h>
#include <util/modProgress.h>
#include <win/Modal.h>
#include <win/Prompt.h>
#include <win/testing/ScriptedPrompt.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace ZintraViewport;
using vptest::ViewportTestBase;
using ztrcommon::PropertyBag;

namespace {

class SurfacesTest : public ViewportTestBase {};
class FrameTest : public ViewportTestBase {};

}  // namespace

// With a 100 x 50 client and AntiAlias 4 the device is four times the window size, and a border
// adds 2 pixels to the large and to the small size alike: 100 * 4 + 2 = 402 for the device, 100 +
// 2 = 102 for the reduced picture. One frame must make the device and viewport at the large size
// and leave the three window pictures at the small one.
TEST_F(SurfacesTest, AntiAliasedSurfaceModeRendersLargeAndReducesToTheWindow) {
    com::testing::TempDir dir;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const std::string file = dir.file("bg.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(file)));
    struct Case {
        int border;
        const char* device;
        const char* view;
        QSize small;
    } cases[] = {{0, "surface device HAL 400x200", "viewport 0,0 400x200", {100, 50}},
                 {1, "surface device HAL 402x202", "viewport 0,0 402x202", {102, 52}}};
    for (const Case& c : cases) {
        Viewport v;
        Start(v,
              vptest::ViewportTestBase::Bag({{"ExposeDDSurface", true},
                                             {"AntiAlias", 4},
                                             {"Enabled", true},
                                             {"BorderStyle", c.border},
                                             {"BackgroundTexture", QString::fromStdString(file)}}));
        v.Resize();  // border and background picture take effect at the next device
        // What Start logged belongs to the first device, so the comparison begins after it.
        const size_t mark = backend->log.size();
        v.RenderScene();
        EXPECT_EQ(backend->Since(mark, {"surface device", "viewport"}),
                  (std::vector<std::string>{c.device, c.view}));
        // The border is not multiplied by four, which the subtraction makes up for: 102 x 52 times
        // 4 is 408 x 208, less 6 is 402 x 202, the size of the device. Without a border nothing is
        // taken off.
        EXPECT_EQ(v.DirectDrawSurface().size(),
                  QSize(c.small * 4) - QSize(6 * c.border, 6 * c.border));
        EXPECT_EQ(v.AntiAliasSurface().size(), c.small);
        EXPECT_EQ(Internals(v).BackgroundSurface().size(), c.small);
        EXPECT_EQ(v.FrontImage().size(), c.small);
    }
}

// A refused HAL device is followed by a try with RGB, and the log of the window case shows both
// tries in that order. The answers differ by path: a window keeps the HAL GUID beside the name
// RGB, while a surface reports the RGB GUID and still keeps the Direct3DDevice property as it was
// set.
TEST_F(SurfacesTest, RefusedDevicesFallBackToRGBOrFail) {
    backend->refused = {"HAL"};
    Viewport window;
    Start(window, PropertyBag());
    EXPECT_EQ(window.Direct3DDeviceGUID(), "IID_IDirect3DHALDevice");
    EXPECT_EQ(window.Direct3DDeviceName(), "RGB");
    EXPECT_EQ(backend->Since(0, {"window device"}),
              (std::vector<std::string>{"window device HAL 100x50", "window device RGB 100x50"}));
    Viewport surface;
    Start(surface, Bag({{"ExposeDDSurface", true}}));
    EXPECT_EQ(surface.Direct3DDeviceGUID(), "IID_IDirect3DRGBDevice");
    EXPECT_EQ(surface.Direct3DDeviceName(), "RGB");
    EXPECT_EQ(surface.Direct3DDevice(), ztrDirect3DHALDevice);

    // With both device types refused there is nothing left to fall back to: Start returns with the
    // control halted, the error reported and no device held.
    backend->refused = {"HAL", "RGB"};
    Viewport none;
    Start(none, PropertyBag());
    EXPECT_EQ(none.ViewportState(), ztrHalted);
    ASSERT_TRUE(WasReported(kDeviceCreateError));
    // Other reports may stand beside this one, so the text is checked just for the matching
    // number. WasReported above makes sure that the loop meets at least one.
    for (const auto& r : reported) {
        if (r.number == kDeviceCreateError) {
            EXPECT_EQ(r.description, "Unable to create Direct3D Device");
        }
    }
    EXPECT_FALSE(Internals(none).rmdDevice);
}

// CoolMode 0 draws the navigation controls and then the scene in one pass with one update.
// CoolMode 1 and 2 draw the scene twice, at two qualities, with an update after each and the
// navigation controls between them. The order of the log entries is the thing tested, so a
// reordered frame fails even if the same calls are made.
TEST_F(FrameTest, PassesQualitiesAndClearsFollowCoolModeAndMode) {
    struct Case {
        int cool;
        bool surface;
        std::vector<std::string> expected;
    } cases[] = {
        {0,
         false,
         {"clear 7", "quality 137", "render nav", "quality 137", "render scene", "update"}},
        {0,
         true,
         {"clear 3", "quality 137", "render nav", "quality 137", "render scene", "update"}},
        {1,
         true,
         {"clear 3", "quality 136", "render scene", "update", "quality 137", "render nav",
          "quality 64", "clear 2", "render scene", "update"}},
        {2,
         false,
         {"clear 7", "quality 64", "render scene", "update", "quality 137", "render nav",
          "quality 136", "render scene", "update"}},
    };
    for (const Case& c : cases) {
        Viewport v;
        Start(v, Bag({{"ExposeDDSurface", c.surface},
                      {"CoolMode", c.cool},
                      {"NavControlGlide", true},
                      {"Enabled", true}}));
        // The frames exist once Start has returned. Naming them here lets the log say which of the
        // two was rendered.
        backend->names[v.Scene()->RMFrame().Get()] = "scene";
        backend->names[Internals(v).NavControlScene->RMFrame().Get()] = "nav";
        const size_t mark = backend->log.size();
        QSignalSpy surfaceEvents(&v, &Viewport::DDSurfaceAvailable);
        v.RenderScene();
        EXPECT_EQ(backend->Since(mark, {"clear", "quality", "render ", "update"}), c.expected)
            << c.cool << c.surface;
        // One event per frame, not per update: the case with CoolMode 1 and a surface logs two
        // updates and still signals once. Without an exposed surface there is no event.
        EXPECT_EQ(surfaceEvents.count(), c.surface ? 1 : 0);
    }
}

// The fog flag is set on the scene before the frame and must read 1 again afterwards, so an
// orthographic frame may not leave its own fog setting behind. The scene must still be rendered
// exactly once.
TEST_F(FrameTest, OrthographicFramesDrawWithoutFogAndRestoreIt) {
    Viewport v;
    Start(v, Bag({{"ProjectionType", 1}, {"Enabled", true}}));
    backend->names[v.Scene()->RMFrame().Get()] = "scene";
    v.Scene()->SetSceneFogEnable(1);
    const size_t mark = backend->log.size();
    v.RenderScene();
    EXPECT_EQ(backend->Since(mark, {"render scene"}), std::vector<std::string>{"render scene"});
    EXPECT_EQ(v.Scene()->GetSceneFogEnable(), 1);
}

// The block means are 10 / 4 = 2.5 and 14 / 4 = 3.5, which become 2 and 4. Both blocks are needed
// to tell the rules apart: rounding halves up would give 3 and 4, cutting off would give 2 and 3.
TEST_F(FrameTest, AntiAliasTwoRoundsEachBlockMeanHalvesToEven) {
    Viewport v;
    Start(v, Bag({{"ExposeDDSurface", true}, {"AntiAlias", 2}, {"Enabled", true}}), 2, 1);
    // Blue sums 1+2+3+4 = 10 and 2+3+4+5 = 14 in the two 2 x 2 blocks.
    QObject::connect(&v, &Viewport::DDSurfaceAvailable, [&] {
        // QImage detaches on write when its data is shared, so this works only while the returned
        // image stands directly on the surface's pixels. If setPixel wrote into a copy, the
        // reduced picture would not show these values.
        QImage s = v.DirectDrawSurface();
        // A failed ASSERT leaves just this lambda. The test goes on and fails at the pixel checks
        // below.
        ASSERT_EQ(s.size(), QSize(4, 2));
        const int blue[2][4] = {{1, 2, 2, 3}, {3, 4, 4, 5}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) s.setPixel(x, y, qRgb(0, 0, blue[y][x]));
    });
    // DDSurfaceAvailable comes during this call and before the reduction, so the pixels written by
    // the handler are the ones that get averaged.
    v.RenderScene();
    EXPECT_EQ(qBlue(v.AntiAliasSurface().pixel(0, 0)), 2);
    EXPECT_EQ(qBlue(v.AntiAliasSurface().pixel(1, 0)), 4);
    EXPECT_EQ(qBlue(v.FrontImage().pixel(1, 0)), 4);
}

namespace {

// A lit cube turned to show three sides, in front of the camera.
void LitCube(Viewport& v) {
    // The groups, the mesh and the lights come from the viewport's own scene graph, so the
    // viewport must have been started at run time; at design time it has no scene graph.
    auto sg = Internals(v).SceneGraph;
    auto scene = sg->CreateGroup(com::Nothing);
    auto cube = sg->CreateGroup(scene);
    auto mesh = sg->CreateObject();
    sgtest::AddCube(*mesh);
    mesh->SetColorRGB(0.9f, 0.6f, 0.2f);
    cube->AddObject(mesh);
    cube->SetPosition(scene, 0, 0, 5);
    cube->SetOrientation(scene, 0.5f, -0.5f, 0.7f, 0.3f, 0.9f, 0.2f);
    auto light = sg->CreateLightRGB(rm::LightType::Directional, 1, 1, 1);
    auto lamp = sg->CreateGroup(scene);
    lamp->SetOrientation(scene, 0.3f, -0.5f, 1, 0, 1, 0);
    lamp->AddLight(light);
    // The ambient light hangs on the scene itself and needs no orientation; it keeps the sides
    // turned away from the lamp from going black.
    scene->AddLight(sg->CreateLightRGB(rm::LightType::Ambient, 0.3f, 0.3f, 0.3f));
    v.SetScene(scene);
    // The back colour is written to the current scene's background, so it follows SetScene. The
    // low byte is red: 0x402010 is red 0x10, green 0x20, blue 0x40, a dark blue.
    v.SetBackColor(0x402010);
}

class EngineTest : public ViewportTestBase {
protected:
    void SetUp() override {
        // The base goes first so that the engine's backend, set after it, is the one in force when
        // the test body runs.
        ViewportTestBase::SetUp();
        ZintraSG::SetRenderBackend(ZintraSG::EngineRenderBackend());
    }
    // The widget at 64 x 48 showing the lit cube, its first frame drawn.
    Viewport& ShownCube(ViewportWidget& widget) {
        widget.resize(64, 48);
        Viewport& v = widget.Core();
        Start(v, Bag({{"ExposeDDSurface", true}, {"Enabled", true}}), 64, 48);
        LitCube(v);
        widget.show();
        // Delivers the pending show and paint events now. Left in the queue, they would add a
        // frame to the counts a test takes later.
        QCoreApplication::processEvents();
        return v;
    }
};

}  // namespace

// The window path and the surface path each have a reference picture of their own, though both run
// with the same AntiAlias value.
TEST_F(EngineTest, ALitCubeThroughTheControl) {
    for (bool surface : {false, true}) {
        Viewport v;
        Start(v, Bag({{"ExposeDDSurface", surface}, {"AntiAlias", 2}, {"Enabled", true}}), 96, 72);
        LitCube(v);
        v.RenderScene();
        EXPECT_EQ(rmtest::CompareWithReference(v.FrontImage(),
                                               surface ? "lit-cube-aa2" : "lit-cube-window",
                                               "viewport", "VIEWPORT_UPDATE_GOLDENS", 2),
                  "");
    }
}

// A 10 x 8 picture covers columns 0 to 9 and rows 0 to 7, so (9, 7) is its last pixel and (10, 7)
// the first one beside it. No RenderScene is called: showing the picture fills the front image by
// itself.
TEST_F(EngineTest, PreRenderedPictureShowsTopLeftOverBackColor) {
    Viewport v;
    Start(v, Bag({{"ExposeDDSurface", true}, {"BackColor", 0x00FF00}}), 40, 30);
    QImage picture(10, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    v.DisplayPreRenderedImage(picture);
    const QImage& shown = v.FrontImage();
    ASSERT_EQ(shown.size(), QSize(40, 30));
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(9, 7), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(10, 7), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(39, 29), QColor(Qt::green));
    v.Terminate();
    v.DisplayPreRenderedImage(picture);  // halted: nothing to draw on, no error
}

TEST_F(EngineTest, TheWidgetShowsItsPictureAndTheBackColorOnlyAroundIt) {
    // The widget outgrows the picture it shows: the picture's pixels are its
    // own, the rest is the back colour.
    ViewportWidget widget;
    widget.resize(60, 44);
    Viewport& v = widget.Core();
    Start(v, Bag({{"ExposeDDSurface", true}, {"BackColor", 0x00FF00}}), 40, 30);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    v.DisplayPreRenderedImage(picture);
    // The probe points are computed from the size actually shown. The two asserts make sure that
    // the widget has room left to the right and below, as the points outside the picture need it.
    const QSize shown = v.FrontImage().size();
    ASSERT_LT(shown.width(), 60);
    ASSERT_LT(shown.height(), 44);
    const QImage shot = widget.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(60, 44));
    const struct {
        QPoint at;
        QColor color;
    } cases[] = {
        {{0, 0}, Qt::red},
        {{shown.width() - 1, shown.height() - 1}, Qt::red},
        {{shown.width(), 0}, Qt::green},
        {{0, shown.height()}, Qt::green},
        {{shown.width(), shown.height()}, Qt::green},
        {{59, 43}, Qt::green},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shot.pixelColor(c.at), c.color) << c.at.x() << ", " << c.at.y();
}

// A frame drawn just before the widget grows (a panel laid out as it is
// restored) is not what its next paint shows: that paint draws one at the
// new size, so that the scene fills the view and picks find what it shows.
TEST_F(EngineTest, APaintAfterAResizeDrawsAFrameOfTheNewSize) {
    ViewportWidget widget;
    Viewport& v = ShownCube(widget);
    // Leaves a finished 64 x 48 frame behind, the one the next paint must not reuse.
    v.RenderScene();
    ASSERT_EQ(v.FrontImage().size(), QSize(64, 48));
    widget.resize(128, 96);
    const QImage shot = widget.grab().toImage();
    EXPECT_EQ(v.FrontImage().size(), QSize(128, 96));
    // The cube stands in the middle of the grown view, not of its top-left
    // quarter.
    ASSERT_EQ(shot.size(), QSize(128, 96));
    // Pixel (2, 2) is background. Were the old frame painted at the top left, (64, 48) would be
    // the first pixel outside it and show the same back colour.
    EXPECT_NE(shot.pixelColor(64, 48), shot.pixelColor(2, 2));
}

// While a job holds the program's thread its repaints show the last frame;
// one frame follows the job, unless the job's end drew one itself.
TEST_F(EngineTest, TheWidgetHoldsBackFramesWhileAJobRuns) {
    ViewportWidget widget;
    Viewport& v = ShownCube(widget);
    // UpdatePositions is sent once for a frame, so it serves as the frame counter.
    QSignalSpy frames(&v, &Viewport::UpdatePositions);
    for (bool endDraws : {false, true}) {
        frames.clear();
        // The flag is global to the program. No ASSERT stands between here and its reset, so a
        // failed check cannot leave it set for later tests.
        modProgress::blnProgressActive = true;
        widget.repaint();
        widget.repaint();
        // qWait runs the event loop, which gives a postponed frame the chance to come too early.
        QTest::qWait(120);  // the job goes on: still held
        EXPECT_EQ(frames.count(), 0) << endDraws;
        modProgress::blnProgressActive = false;
        if (endDraws) v.RenderScene();
        // Without a frame from the job's end, the held one must arrive within this wait. With one,
        // the wait shows that no second frame follows it.
        QTest::qWait(150);
        EXPECT_EQ(frames.count(), 1) << endDraws;
    }
}

// Writes the widget with a scene and the About box as pictures into the
// folder VIEWPORT_SCREENSHOTS names, for a person to look at.
TEST_F(EngineTest, ScreenshotsOfASceneAndTheAboutBox) {
    // When the variable is not set the folder is empty and no file is written; the checks below
    // run all the same.
    const QString folder = qEnvironmentVariable("VIEWPORT_SCREENSHOTS");
    ViewportWidget widget;
    widget.resize(320, 240);
    Viewport& v = widget.Core();
    v.SetClientSize(320, 240);
    v.ReadProperties(Bag({{"NavControlPrimary", true},
                          {"NavControlGlide", true},
                          {"NavControlAdvance", true},
                          {"ExposeDDSurface", true},
                          {"AntiAlias", 2}}));
    LitCube(v);
    v.SetEnabled(true);
    QImage shot = widget.grab().toImage();
    EXPECT_EQ(shot.size(), QSize(320, 240));
    // Still empty if the runner is never called, and an empty optional equals no text, so an About
    // box that does not open fails the checks.
    std::optional<QString> title, version;
    // Takes the place of running the dialog, which would wait for a person, and answers as if it
    // had been accepted.
    auto previous = win::SetModalRunner([&](QDialog& d) {
        auto* box = qobject_cast<frmVptAbout*>(&d);
        title = box->windowTitle();
        version = box->lblVersion->text();
        if (!folder.isEmpty()) box->grab().save(folder + "/about.png");
        return int(QDialog::Accepted);
    });
    v.ShowAboutBox();
    // The runner is global as well, so the previous one goes back before anything else opens a
    // dialog.
    win::SetModalRunner(previous);
    EXPECT_EQ(title, QStringLiteral("About Zintra Viewport"));
    EXPECT_EQ(version, QStringLiteral("Version 2.0.357"));
    if (!folder.isEmpty()) shot.save(folder + "/scene.png");

    auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
    // The click below opens a message box; the scripted answer closes it without a person.
    prompts->AnswerMsgBox(win::vbOK);
    win::ScopedPromptService scoped(prompts);
    frmVptAbout box;
    box.cmdSysInfo->click();
    ASSERT_EQ(prompts->Shown().size(), 1u);
    EXPECT_EQ(prompts->Shown()[0].text, "System Information Is Unavailable At This Time");
}

TEST_F(FrameTest, TheWidgetForwardsItsWindowEvents) {
    ViewportWidget widget;
    Viewport& v = widget.Core();
    EXPECT_EQ(v.hwnd(), quintptr(widget.winId()));
    v.SetClientSize(widget.width(), widget.height());
    v.ReadProperties(Bag({{"Enabled", true}}));
    // Cleared by hand so that, if it is set again, the resize below is the cause.
    Internals(v).blnRecreateDevice = false;
    widget.resize(64, 48);
    widget.show();
    QCoreApplication::processEvents();
    // Depends on whether showing the widget has already painted it: either the new device is still
    // due, or it has been made at the new size.
    EXPECT_TRUE(Internals(v).blnRecreateDevice ||
                !backend->Since(0, {"window device HAL 64x48"}).empty());
    // An expose draws a frame at the new size.
    QSignalSpy updates(&v, &Viewport::UpdatePositions);
    widget.repaint();
    EXPECT_GE(updates.count(), 1);
    EXPECT_FALSE(backend->Since(0, {"window device HAL 64x48"}).empty());
    std::vector<std::tuple<int16_t, int16_t, float, float>> downs;
    QObject::connect(&v, &Viewport::MouseDown, [&](int16_t b, int16_t s, float x, float y) {
        downs.emplace_back(b, s, x, y);
    });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 4), QPointF(10, 4), Qt::RightButton,
                      Qt::RightButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&widget, &press);
    ASSERT_EQ(downs.size(), 1u);
    // The right button arrives as 2 and Shift as 1. At 15 twips a pixel the position (10, 4)
    // becomes (150, 60).
    EXPECT_EQ(downs[0], std::make_tuple(int16_t(2), int16_t(1), 150.0f, 60.0f));  // twips
}
