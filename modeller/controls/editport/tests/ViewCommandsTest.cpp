// The view and camera commands: projections, the orthographic presets, the
// animation camera and the Look commands.
#include "CommandsFixture.h"

#include <meshedit/modBounding.h>

#include <QCoreApplication>

#include <cmath>

using namespace eptest;

namespace {

// The fixture loads a control with a known grid and listens to its signals. Grid image updates are
// counted, while undo requests and camera moves go into one shared event list, so a test can check
// their order as well as their number. The tests run a menu command and then read the camera and
// view properties back.
class ViewCommandsTest : public CommandsTestBase {
protected:
    void SetUp() override {
        CommandsTestBase::SetUp();
        // The origin differs on each axis, so a view that mixed up two axes would end at a visibly
        // wrong camera position. With size 10 the middle of the grid is (6, 7, 8).
        e.ReadProperties(Bag({{"Enabled", true},
                              {"BackColor", 0x302020},
                              {"GridSize", 10},
                              {"GridOriginX", 1},
                              {"GridOriginY", 2},
                              {"GridOriginZ", 3},
                              {"GridBottomEnable", true},
                              {"GridEnable", true}}));
        QObject::connect(&e, &Editport::evtreqUpdateGridImages, [this] { ++gridImages; });
        QObject::connect(&e, &Editport::evtAnimationCameraMoved,
                         [this] { events.push_back("moved"); });
        QObject::connect(
            &e, &Editport::evtreqAddToUndoStack,
            [this](int32_t action, const ObjectRef& mesh, const GroupRef& frame, int32_t) {
                events.push_back("undo " + std::to_string(action));
                undoMesh = mesh;
                undoFrame = frame;
            });
    }
    ZGXVector Camera() {
        ZGXVector p;
        e.GetCameraPosition(p.x, p.Y, p.Z);
        return p;
    }
    std::pair<ZGXVector, ZGXVector> CameraAxes() {
        // The direction comes first in the returned pair and the up vector second.
        ZGXVector d, u;
        e.GetCameraOrientation(d.x, d.Y, d.Z, u.x, u.Y, u.Z);
        return {d, u};
    }

    int gridImages = 0;
    ObjectRef undoMesh;
    GroupRef undoFrame;
};

TEST_F(ViewCommandsTest, EachOrthographicViewLooksAlongItsAxisAtTheGrid) {
    // On the two axes across the view the camera takes the middle of the grid, for example x = 1 +
    // 10 / 2 = 6 and z = 3 + 10 / 2 = 8 from the top. Along the viewing axis it stands at plain
    // 1000 or -1000, with the grid origin not added.
    struct Case {
        const char* item;
        int32_t orientation;
        ZGXVector camera, dir, up;
    } cases[] = {
        // The grid (origin (1, 2, 3), size 10) shows its back plane in the
        // front and rear views and its left plane in the side views.
        {"mnuViewOrthographicTop", ztrTopView, {6, 1000, 8}, {0, -1, 0}, {0, 0, 1}},
        {"mnuViewOrthographicBottom", ztrBottomView, {6, -1000, 8}, {0, 1, 0}, {0, 0, 1}},
        {"mnuViewOrthographicFront", ztrFrontView, {6, 7, -1000}, {0, 0, 1}, {0, 1, 0}},
        {"mnuViewOrthographicRear", ztrRearView, {6, 7, 1000}, {0, 0, -1}, {0, 1, 0}},
        {"mnuViewOrthographicRight", ztrRightView, {1000, 7, 8}, {-1, 0, 0}, {0, 1, 0}},
        {"mnuViewOrthographicLeft", ztrLeftView, {-1000, 7, 8}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        // Going back to perspective first makes each view set projection, field of view and
        // shadows itself, instead of inheriting them from the case before.
        e.mnuViewPerspective_Click();
        e.SetBackgroundTexture("sky.bmp");
        // The perspective command also raises the grid image signal, so the count is cleared after
        // it and covers the tested command alone.
        gridImages = 0;
        ASSERT_EQ(Run(c.item), 0) << c.item;
        EXPECT_EQ(e.ProjectionType(), 1) << c.item;
        EXPECT_EQ(e.Orientation(), c.orientation) << c.item;
        EXPECT_TRUE(Near(Camera(), c.camera)) << c.item;
        const auto [dir, up] = CameraAxes();
        EXPECT_TRUE(Near(dir, c.dir) && Near(up, c.up)) << c.item;
        EXPECT_EQ(e.FieldOfView(), 7.0f) << c.item;
        EXPECT_EQ(e.FrontClippingPlane(), 1.0f) << c.item;
        EXPECT_EQ(e.BackClippingPlane(), 10000.0f) << c.item;
        EXPECT_FALSE(e.Shadows()) << c.item;
        // The texture is taken off the hosted viewport only. The control's own property keeps the
        // name.
        EXPECT_EQ(e.HostedViewport().BackgroundTexture(), "") << c.item;
        EXPECT_EQ(e.BackgroundTexture(), "sky.bmp") << c.item;
        EXPECT_EQ(e.MouseNavigationMethod(), ztrAdvance) << c.item;
        EXPECT_EQ(gridImages, 1) << c.item;
    }
}

TEST_F(ViewCommandsTest, PerspectiveLooksAcrossTheGridFromItsCorner) {
    e.SetGridOriginX(0);
    e.SetGridOriginY(0);
    e.SetGridOriginZ(0);
    // Starting from the top view gives the perspective command something to undo: projection,
    // field of view, shadows and navigation all differ there.
    e.mnuViewOrthographicTop_Click();
    gridImages = 0;
    e.mnuViewPerspective_Click();
    EXPECT_EQ(e.ProjectionType(), 0);
    EXPECT_EQ(e.Orientation(), ztrFrontView);
    // With the grid at zero and size 10, the camera stands at three quarters of the width, a
    // quarter of the size up, and on the z = 0 edge.
    EXPECT_TRUE(Near(Camera(), {7.5f, 2.5f, 0}));
    // The camera aims at the middle of the grid floor, (5, 0, 5). The vector (-2.5, -2.5, 5) is
    // about 6.12 long, so the expected direction is roughly (-0.41, -0.41, 0.82).
    const ZGXVector toCentre{5 - 7.5f, -2.5f, 5};
    const float length =
        std::sqrt(toCentre.x * toCentre.x + toCentre.Y * toCentre.Y + toCentre.Z * toCentre.Z);
    EXPECT_TRUE(
        Near(CameraAxes().first, {toCentre.x / length, toCentre.Y / length, toCentre.Z / length}));
    EXPECT_EQ(e.FieldOfView(), 0.5f);
    EXPECT_EQ(e.BackClippingPlane(), 10000.0f);
    EXPECT_TRUE(e.Shadows());
    EXPECT_EQ(e.MouseNavigationMethod(), ztrGlide);
    EXPECT_EQ(e.NavMouseX(), ztrRotateY);
    EXPECT_EQ(e.NavMouseY(), ztrMoveZ);
    EXPECT_EQ(e.NavMouseShiftY(), ztrNavigationDisable);
    EXPECT_EQ(gridImages, 1);
    ZGXVector grid;
    e.Grid()->GridFrame()->GetPosition(e.Scene(), grid);
    EXPECT_TRUE(Near(grid, {0, 0, 0}));
}

// The orthographic camera stands 1000 units out: the view has to reach that
// far for the scene to show at all.
TEST_F(ViewCommandsTest, AnOrthographicViewShowsTheScene) {
    ObjectRef cube = modBounding::CreateBoxMesh(*e.csZGX(), {{2, 0, 4}, {4, 2, 6}});
    cube->SetColorRGB(1, 0, 0);
    GroupRef frame = e.csZGX()->CreateGroup(e.Scene());
    frame->AddObject(cube);
    // Grid lines would count as drawn pixels too, and the test could then pass without the cube
    // being visible.
    e.SetGridEnable(false);
    for (const char* item :
         {"mnuViewOrthographicTop", "mnuViewOrthographicFront", "mnuViewOrthographicRight"}) {
        ASSERT_EQ(Run(item), 0);
        e.RenderScene();
        const QImage shot = e.HostedViewport().FrontImage().convertToFormat(QImage::Format_RGB32);
        int drawn = 0;
        // BackColor keeps red in its low byte, while the image keeps blue there, so the background
        // 0x302020 reads as 0x202030. The mask drops the top byte, which holds no colour.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if ((shot.pixel(x, y) & 0xFFFFFF) != 0x202030) ++drawn;
        EXPECT_GT(drawn, 20) << item;
    }
}

TEST_F(ViewCommandsTest, LookAtSelectionSlidesAnOrthographicCameraOntoTheFrame) {
    Item it = ItemOf(11, {2, 3, 4});
    MakeActive(it);
    e.mnuViewOrthographicRight_Click();
    const auto before = CameraAxes();
    Internals(e).mnuLookAt_Click();
    // The camera slides from (1000, 7, 8) to the frame's y and z. Its x stays, because that is the
    // axis it looks along.
    EXPECT_TRUE(Near(Camera(), {1000, 3, 4}));
    EXPECT_TRUE(Near(CameraAxes().first, before.first));
    e.ReleaseActive();
    // Without an active frame the command fails, and Run hands the error number back.
    EXPECT_EQ(Run("mnuLookAt"), com::err::ObjectVariableNotSet);
}

TEST_F(ViewCommandsTest, LookWithSelectionCarriesTheAnimationCameraAlongOnce) {
    GroupRef camera = e.csZGX()->CreateGroup(e.Scene());
    ObjectRef cameraMesh = e.csZGX()->CreateObject();
    host.animationCamera = camera;
    menuHost.animationCamera = camera;
    menuHost.animationMesh = cameraMesh;
    Item it = ItemOf(11, {1, 2, 3});
    it.frame->SetOrientation(e.Scene(), 1, 0, 0, 0, 1, 0);
    MakeActive(it);
    // The view itself goes to the frame at (1, 2, 3) in all four cases. The animation camera
    // follows only in perspective, with the animation camera in use, and when it is not already
    // there. The undo request comes before the moved signal.
    struct Case {
        const char* name;
        ZGXVector cameraAt;
        int32_t projection;
        bool animation;
        std::vector<std::string> events;
        ZGXVector cameraAfter;
    } cases[] = {
        {"elsewhere", {9, 9, 9}, 0, true, {"undo 4", "moved"}, {1, 2, 3}},
        {"within 0.0001", {1.00005f, 2, 3}, 0, true, {}, {1.00005f, 2, 3}},
        {"orthographic", {9, 9, 9}, 1, true, {}, {9, 9, 9}},
        {"layout camera", {9, 9, 9}, 0, false, {}, {9, 9, 9}},
    };
    for (const Case& c : cases) {
        e.SetProjectionType(c.projection);
        e.SetUseAnimationCamera(c.animation);
        camera->SetPosition(e.Scene(), c.cameraAt.x, c.cameraAt.Y, c.cameraAt.Z);
        // The camera gets the same orientation as the frame, so position alone decides whether it
        // has to move: 1.00005 is only 0.00005 away from 1, and the camera stays.
        camera->SetOrientation(e.Scene(), 1, 0, 0, 0, 1, 0);
        // Setting up the case may raise signals as well, so the list is emptied right before the
        // command.
        events.clear();
        undoMesh = {};
        Internals(e).mnuLookWith_Click();
        EXPECT_EQ(events, c.events) << c.name;
        EXPECT_TRUE(Near(Camera(), {1, 2, 3})) << c.name;
        ZGXVector at;
        camera->GetPosition(e.Scene(), at);
        // The tolerance has to be this tight to tell 1.00005 from 1. With 0.0001 a camera that was
        // moved after all would still pass.
        EXPECT_TRUE(Near(at, c.cameraAfter, 1e-6f)) << c.name;
        if (!c.events.empty()) EXPECT_TRUE(undoMesh == cameraMesh && undoFrame == camera);
    }
}

TEST_F(ViewCommandsTest, CameraEntriesSwitchTheAnimationCamera) {
    e.mnuViewOrthographicTop_Click();
    const ZGXVector before = Camera();
    // In an orthographic view the switch leaves the camera position and the field of view of 7
    // alone.
    Internals(e).mnuCameraAnimation_Click();
    EXPECT_TRUE(e.UseAnimationCamera());
    EXPECT_TRUE(Near(Camera(), before));
    EXPECT_EQ(e.FieldOfView(), 7.0f);
    e.mnuViewPerspective_Click();
    // Switching back while in perspective keeps that view's field of view of 0.5.
    Internals(e).mnuCameraLayout_Click();
    EXPECT_FALSE(e.UseAnimationCamera());
    EXPECT_EQ(e.FieldOfView(), 0.5f);
}

}  // namespace
