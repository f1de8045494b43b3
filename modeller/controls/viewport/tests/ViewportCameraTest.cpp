// The camera interface, the position constraints and the placement of the
// on-screen controls, picking, and the collision probe, over the engine.
#include "NavigationFixture.h"

#include <QSignalSpy>

using namespace ZintraViewport;
using vptest::Near;
using vptest::PoseOf;
using ZintraSG::ZGXVector;

namespace {

// The three fixtures add nothing to the base and serve to group the tests by subject. The base's
// SetUp gives each test a new fake clock and selects the engine's renderer.
class CameraTest : public vptest::NavigationTestBase {};
class PickTest : public vptest::NavigationTestBase {};
class CollisionTest : public vptest::NavigationTestBase {};

// Half the square root of two, the part along each axis of a unit vector at 45 degrees. A move of
// 2 along such a view therefore shows up as 2 * kRoot2, about 1.414, on both axes.
constexpr float kRoot2 = 0.70710678f;

}  // namespace

TEST_F(CameraTest, GlideMovesOverTheGroundAndAdvanceAlongTheView) {
    // The two pitched forward cases show the difference between the methods. With the view raised
    // 45 degrees, a glide of 2 forward stays level and ends at (0, 0, 2), while an advance of 2
    // follows the view to (0, 1.414, 1.414).
    struct Case {
        const char* name;
        ZGXVector dir, up, move;
        int32_t method;
        ZGXVector expected;
    } cases[] = {
        // Looking straight down, forward runs halfway between +X and +Z.
        {"glide down, forward", {0, -1, 0}, {0, 0, 1}, {0, 0, 1}, ztrGlide, {kRoot2, 0, kRoot2}},
        {"glide down, up", {0, -1, 0}, {0, 0, 1}, {0, 1, 0}, ztrGlide, {0, 1, 0}},
        {"glide pitched, forward", {0, 1, 1}, {0, 1, -1}, {0, 0, 2}, ztrGlide, {0, 0, 2}},
        {"glide upside down, up", {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, ztrGlide, {0, -1, 0}},
        {"advance pitched, forward",
         {0, 1, 1},
         {0, 1, -1},
         {0, 0, 2},
         ztrAdvance,
         {0, 2 * kRoot2, 2 * kRoot2}},
        {"method 5 advances", {0, 1, 1}, {0, 1, -1}, {0, 0, 2}, 5, {0, 2 * kRoot2, 2 * kRoot2}},
        {"advance, right", {0, 0, 1}, {0, 1, 0}, {3, 0, 0}, ztrAdvance, {3, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Viewport v;
        Open(v);
        v.SetCameraOrientation(c.dir.x, c.dir.Y, c.dir.Z, c.up.x, c.up.Y, c.up.Z);
        // The reference pose is read back from the control, not taken from the case, because
        // directions such as (0, 1, 1) are not of unit length and may not be returned as they were
        // given.
        const vptest::Pose before = PoseOf(v);
        QSignalSpy moved(&v, &Viewport::CameraMoved);
        // The case is const, and AddCameraMovement takes its three amounts by reference and may
        // change them, so it gets a copy.
        ZGXVector m = c.move;
        v.AddCameraMovement(m.x, m.Y, m.Z, c.method);
        const vptest::Pose after = PoseOf(v);
        EXPECT_TRUE(Near(after.p, c.expected));
        EXPECT_TRUE(Near(after.d, before.d));  // the levelling is undone
        EXPECT_TRUE(Near(after.u, before.u));
        // Levelling the camera for a glide and turning it back must not raise events of their own:
        // one call gives one CameraMoved.
        EXPECT_EQ(moved.count(), 1);
    }
}

TEST_F(CameraTest, RotationsOrbitTheOriginOrTurnInPlace) {
    Viewport v;
    Open(v);
    v.SetCameraPosition(0, 0, -15);
    // Half a turn about Y around the origin carries the camera from z = -15 to z = 15 and turns
    // its view from +Z to -Z, so it still faces the origin.
    v.AddCameraRotation(0, 3.141593f, 0, 0, 0, 0, ztrGlide);
    vptest::Pose p = PoseOf(v);
    EXPECT_TRUE(Near(p.p, {0, 0, 15}));
    EXPECT_TRUE(Near(p.d, {0, 0, -1}));

    // About its own position the camera turns without moving.
    v.SetCameraPosition(2, 0, 0);
    v.SetCameraOrientation(0, 0, 1, 0, 1, 0);
    // The angle is a quarter turn and the centre (2, 0, 0) is where the camera stands, so the
    // position stays and the view swings from +Z to +X.
    v.AddCameraRotation(0, 1.5707965f, 0, 2, 0, 0, ztrGlide);
    p = PoseOf(v);
    EXPECT_TRUE(Near(p.p, {2, 0, 0}));
    EXPECT_TRUE(Near(p.d, {1, 0, 0}));

    // Advance turns in place whatever the origin.
    std::vector<vptest::Pose> results;
    // The same three angles are applied from the same pose with two unrelated centres. Equal
    // results show that Advance ignores the centre.
    for (ZGXVector origin : {ZGXVector{0, 0, 0}, ZGXVector{40, -3, 7}}) {
        v.SetCameraPosition(1, 2, 3);
        v.SetCameraOrientation(0, 0, 1, 0, 1, 0);
        v.AddCameraRotation(0.3f, 0.5f, 0.2f, origin.x, origin.Y, origin.Z, ztrAdvance);
        results.push_back(PoseOf(v));
    }
    EXPECT_TRUE(Near(results[0].p, {1, 2, 3}));
    EXPECT_TRUE(Near(results[0].d, results[1].d));
    EXPECT_TRUE(Near(results[0].u, results[1].u));
    EXPECT_TRUE(Near(results[1].p, {1, 2, 3}));
    // Without this check, a rotation that did nothing at all would satisfy the comparisons above.
    EXPECT_FALSE(Near(results[0].d, {0, 0, 1}));
}

TEST_F(CameraTest, ZoomHasAFloorByProjection) {
    struct Case {
        int32_t projection;
        // The zoom is subtracted from a field of 0.5, and then a floor applies: 0.05 for
        // projection 1 and 0.1 for projection 0. So 0.47 gives 0.03, raised to 0.05; 0.43 gives
        // 0.07, which stands for projection 1 but is raised to 0.1 for projection 0. A zoom of -1
        // widens the field to 1.5.
        float zoom, expected;
    } cases[] = {{1, 0.47f, 0.05f}, {1, 0.43f, 0.07f}, {0, 0.43f, 0.1f}, {0, -1, 1.5f}};
    for (const Case& c : cases) {
        Viewport v;
        Open(v);
        v.SetProjectionType(c.projection);
        v.SetFieldOfView(0.5f);
        QSignalSpy moved(&v, &Viewport::CameraMoved);
        v.AddCameraZoom(c.zoom);
        EXPECT_NEAR(v.FieldOfView(), c.expected, 1e-6) << c.projection << " " << c.zoom;
        EXPECT_EQ(moved.count(), 1);
    }
}

TEST_F(CameraTest, StandardViewsPlaceTheCameraAndKeepTheOrientationNumber) {
    struct Case {
        // The camera is placed 15 units out for projection 0 and 1000 units out for projection 1,
        // looking back at the origin. The number 7 is placed on -X and must be kept as 7, not
        // replaced by another view's number.
        int32_t orientation, projection;
        ZGXVector position, dir, up;
    } cases[] = {
        {ztrTopView, 0, {0, 15, 0}, {0, -1, 0}, {0, 0, 1}},
        {ztrRightView, 1, {1000, 0, 0}, {-1, 0, 0}, {0, 1, 0}},
        {7, 0, {-15, 0, 0}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        Viewport v;
        Open(v);
        v.SetProjectionType(c.projection);
        std::vector<std::pair<ZGXVector, ZGXVector>> events;
        QObject::connect(
            &v, &Viewport::CameraMoved,
            [&](float x, float y, float z, float dx, float dy, float dz, float, float, float) {
                events.push_back({{x, y, z}, {dx, dy, dz}});
            });
        v.InitializeCameraPositionAndOrientation(c.orientation);
        const vptest::Pose p = PoseOf(v);
        // Floats near 1000 are about 0.00006 apart, so the default tolerance of 0.0001 would leave
        // room for hardly more than one step of rounding.
        EXPECT_TRUE(Near(p.p, c.position, 1e-3f));
        EXPECT_TRUE(Near(p.d, c.dir));
        EXPECT_TRUE(Near(p.u, c.up));
        EXPECT_EQ(Internals(v).ViewOrientation, c.orientation);
        // Position and orientation are set in turn and both raise CameraMoved. The count is
        // asserted, not just expected, because the lines below index into the list.
        ASSERT_EQ(events.size(), 2u);
        // The first event has the new position and the old orientation.
        EXPECT_TRUE(Near(events[0].first, c.position, 1e-3f));
        // Open left the camera looking along +Z, so that is the old orientation the first event
        // must still carry.
        EXPECT_TRUE(Near(events[0].second, {0, 0, 1}));
    }
}

TEST_F(CameraTest, TheCacheIsWhatTheHostAnswersAfterCameraMoved) {
    struct PoseHost : vptest::Host {
        // The host is handed the pose the control reports and may answer with another. Changing X
        // alone to 99 makes its answer easy to tell from the real camera's position.
        std::optional<CameraPose> ReportedCameraPose(const CameraPose& reported) const override {
            CameraPose pose = reported;
            pose.Position.x = 99;
            return pose;
        }
    } host;
    // The control is declared after the host and so is destroyed before it, which keeps the host
    // pointer valid for the control's whole life.
    Viewport v;
    v.SetHost(&host);
    Open(v);
    float a = 1, b = 0, c = 0;
    v.AddCameraMovement(a, b, c, ztrAdvance);
    float x, y, z;
    v.GetCameraPosition(x, y, z);
    EXPECT_EQ(x, 99);
    // The camera in the scene graph has really moved by 1 along X. The host's 99 changes what
    // GetCameraPosition returns, not where the camera stands.
    ZGXVector live;
    v.Camera()->GetPosition(v.Scene(), live);
    EXPECT_TRUE(Near(live, {1, 0, 0}));
    // Detaches the host before the control is destroyed, so that its teardown has no host to call.
    v.SetHost(nullptr);
}

TEST_F(CameraTest, AHaltedControlRaisesAndWritesNothing) {
    Viewport v;
    Open(v);
    v.Terminate();
    // These serve as outputs of the calls below and start at 7, so that a write made before the
    // error was raised would show.
    float x = 7, y = 7, z = 7;
    int32_t face = 7;
    GroupRef frame;
    ObjectRef mesh;
    // The calls run one after another on the same halted control, and the outputs are not reset
    // between them. A stray write therefore fails its own entry and those that follow.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"GetCameraPosition", [&] { v.GetCameraPosition(x, y, z); }},
        {"SetCameraPosition", [&] { v.SetCameraPosition(1, 2, 3); }},
        {"GetCameraVelocity", [&] { v.GetCameraVelocity(x, y, z, face); }},
        {"AddCameraMovement", [&] { v.AddCameraMovement(x, y, z, ztrGlide); }},
        {"AddCameraZoom", [&] { v.AddCameraZoom(1); }},
        {"ViewportTransform", [&] { v.ViewportTransform(1, 1, 1, x, y, z, x); }},
        {"Pick", [&] { v.Pick(ztrScene, 10, 10, true, true, frame, mesh, face, x, y, z); }},
        {"PickFixScrewyD3DBug",
         [&] { v.PickFixScrewyD3DBug(ztrAll, 10, 10, true, true, frame, mesh, face, x, y, z); }},
        {"InitializeCameraPositionAndOrientation",
         [&] { v.InitializeCameraPositionAndOrientation(1); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        const com::Error error = com::testing::RaisedError(call);
        EXPECT_EQ(error.Number(), -2147221503);
        EXPECT_EQ(error.Source(), "vptPlexionViewport");
        EXPECT_EQ(std::make_tuple(x, y, z, face), std::make_tuple(7.0f, 7.0f, 7.0f, 7));
        // The last call asks for view 1. The number staying 0 shows that the halted state is
        // tested before the view is stored.
        EXPECT_EQ(Internals(v).ViewOrientation, 0);
    }
}

TEST_F(CameraTest, PositionConstraintsPullTheCameraBackWithoutAnEvent) {
    struct Case {
        const char* name;
        int32_t kind;
        float minX, maxX, maxDistance;
        // The lower limit is applied before the upper one: with 5 and 2, an X of 0 is raised to 5
        // and then cut to 2. By distance, (0, 0, -15) is drawn in to length 10. A negative
        // distance gives the origin; plain scaling of (0, 3, 4) to -4 would have thrown the camera
        // across to (0, -2.4, -3.2).
        ZGXVector set, expected;
    } cases[] = {
        {"min above max ends at max", ztrBoundaries, 5, 2, 0, {0, 0, 0}, {2, 0, 0}},
        {"on a limit stays", ztrBoundaries, -3, 3, 0, {3, 0, 0}, {3, 0, 0}},
        {"distance", ztrDistance, 0, 0, 10, {0, 0, -15}, {0, 0, -10}},
        {"default distance pins to the origin", ztrDistance, 0, 0, 0, {1, 2, 3}, {0, 0, 0}},
        {"negative distance pins to the origin", ztrDistance, 0, 0, -4, {0, 3, 4}, {0, 0, 0}},
        {"unknown kind", 3, 0, 0, 0, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Viewport v;
        Open(v);
        v.SetPositionConstraints(c.kind);
        v.SetCameraMinX(c.minX);
        v.SetCameraMaxX(c.maxX);
        // Y and Z get wide limits because their default of 0 would pin those axes too and hide
        // what the case tests on X.
        v.SetCameraMinY(-100);
        v.SetCameraMaxY(100);
        v.SetCameraMinZ(-100);
        v.SetCameraMaxZ(100);
        v.SetCameraMaxDistance(c.maxDistance);
        QSignalSpy moved(&v, &Viewport::CameraMoved);
        v.SetCameraPosition(c.set.x, c.set.Y, c.set.Z);
        EXPECT_TRUE(Near(PoseOf(v).p, c.expected));
        // The position is checked twice, as the control reports it and as the scene graph holds
        // it, since a correction applied to just one would leave the two apart.
        ZGXVector live;
        v.Camera()->GetPosition(v.Scene(), live);
        EXPECT_TRUE(Near(live, c.expected));
        EXPECT_EQ(moved.count(), 0);
    }
    // All six limits at their default 0.
    Viewport v;
    Open(v);
    // With lower and upper limits both 0 on each axis, the single allowed position is the origin.
    v.SetPositionConstraints(ztrBoundaries);
    v.SetCameraPosition(3, -4, 5);
    EXPECT_TRUE(Near(PoseOf(v).p, {0, 0, 0}));
}

TEST_F(CameraTest, OnScreenControlsSitInTheLowerLeftCornerTurnedForWideViews) {
    struct Case {
        int w, h;
        // The factor s is 1.5 times height over width: 0.75 at 800 x 400 and 1.5 at 400 x 400. The
        // tilt appears when the width is over 1.5 times the height; at a ratio of 2 it is -0.5 *
        // pi / 25, about -0.063 radians.
        float s, tilt;
    } cases[] = {{800, 400, 0.75f, (1.5f - 2) * 3.141593f / 25}, {400, 400, 1.5f, 0}};
    for (const Case& c : cases) {
        Viewport v;
        Open(v, c.w, c.h, {{"NavControlPrimary", true}});
        // The position does not change, but setting it is a camera change and so runs the
        // placement with the pose that Open left.
        v.SetCameraPosition(0, 0, 0);
        ZGXVector anchor;
        // The anchor is the world point behind the pixel 6 from the left and 8 up from the bottom
        // edge. The controls' frame is placed relative to it.
        v.ViewportInverseTransform(1, 6, float(c.h - 8), 0, anchor.x, anchor.Y, anchor.Z);
        ZGXVector pos, dir, up;
        Internals(v).NavControlFrame->GetPosition(Internals(v).NavControlScene, pos);
        Internals(v).NavControlFrame->GetOrientation(Internals(v).NavControlScene, dir, up);
        // Turned about its own Y by pi/20, then tilted about its own X.
        EXPECT_NEAR(up.Y, std::cos(c.tilt), 1e-5) << c.w;
        // A turn about Y leaves the height of both vectors alone, so their Y parts depend on the
        // tilt: its cosine for up and its sine for the direction. Absolute values are compared, so
        // the sign of the tilt is left open.
        EXPECT_NEAR(std::fabs(dir.Y), std::sin(std::fabs(c.tilt)), 1e-5) << c.w;
        // The frame is pushed away from the anchor along its own direction. At 800 x 400 the push
        // is 0.0195 + 0.00375 = 0.02325, and at 400 x 400, where the extra term is zero, it is
        // 0.039.
        const float push =
            0.026f * c.s + (c.w > 1.5f * c.h ? (c.w / float(c.h) - 1.5f) * 0.0075f : 0);
        const ZGXVector offset{pos.x - anchor.x, pos.Y - anchor.Y, pos.Z - anchor.Z};
        EXPECT_TRUE(Near(offset, {dir.x * push, dir.Y * push, dir.Z * push}, 1e-6f)) << c.w;
    }
    // Pure arithmetic that pins the push for the 800 x 400 case to a number; the control is not
    // involved.
    EXPECT_NEAR(0.026f * 0.75f + 0.5f * 0.0075f, 0.02325f, 1e-7);

    // Orthographic rear view: 60 pixels in, 4 up, on the plane z = 90.
    Viewport ortho;
    Open(ortho, 200, 100, {{"NavControlPrimary", true}, {"ProjectionType", 1}});
    ortho.InitializeCameraPositionAndOrientation(ztrRearView);
    // The view's number is kept last: the next camera change places by it.
    ortho.SetCameraPosition(0, 0, 1000);
    ZGXVector anchor, pos;
    // In a window 100 pixels high, 4 up from the bottom is row 96. X and Y of the controls come
    // from this point, while Z is fixed at 90.
    ortho.ViewportInverseTransform(1, 60, 96, 0, anchor.x, anchor.Y, anchor.Z);
    Internals(ortho).NavControlFrame->GetPosition(Internals(ortho).NavControlScene, pos);
    EXPECT_TRUE(Near(pos, {anchor.x, anchor.Y, 90}, 5e-3f));

    // A view without size keeps the controls where they are.
    ortho.SetClientSize(0, 0);
    // A camera change normally places the controls again. With a window of 0 x 0 there is no
    // aspect ratio to place by, so the earlier position must survive.
    ortho.SetCameraPosition(0, 0, 1000);
    ZGXVector same;
    Internals(ortho).NavControlFrame->GetPosition(Internals(ortho).NavControlScene, same);
    EXPECT_TRUE(Near(same, pos));
}

// ---- picking ----

TEST_F(PickTest, PickTakesThePixelThatHoldsThePointAndTheOtherTheNearest) {
    Viewport v;
    Open(v);
    // A wall across the view, so that the tested columns hit something and the X of the hit tells
    // which column was used.
    vptest::NavigationTestBase::Plate(v, v.Scene(), -100, 100, -100, 100, 10);
    // The hit point of a pick at a whole pixel column.
    auto worldX = [&](bool fix, float pixels) {
        GroupRef frame;
        ObjectRef mesh;
        int32_t face = -1;
        float x = 0, y = 0, z = 0;
        if (fix)
            v.PickFixScrewyD3DBug(ztrScene, pixels * 15, 50 * 15, false, false, frame, mesh, face,
                                  x, y, z);
        else
            v.Pick(ztrScene, pixels * 15, 50 * 15, false, false, frame, mesh, face, x, y, z);
        EXPECT_TRUE(frame);
        return x;
    };
    // Pick drops the fraction, so 10.7 picks column 10 and 11.5 picks 11. The other call rounds to
    // the nearest column and takes halves to the even one: 10.7 gives 11, 10.5 gives 10 and 11.5
    // gives 12. The expected value comes from a pick at that whole column.
    struct Case {
        float converted;
        int pick, fix;
    } cases[] = {{10.7f, 10, 11}, {10.5f, 10, 10}, {11.5f, 11, 12}, {10.3f, 10, 10}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(worldX(false, c.converted), worldX(true, float(c.pick))) << c.converted;
        EXPECT_FLOAT_EQ(worldX(true, c.converted), worldX(true, float(c.fix))) << c.converted;
    }
    // Neighbouring columns must give different hits, or the comparisons above could pass with the
    // wrong column.
    EXPECT_NE(worldX(true, 10), worldX(true, 11));
}

TEST_F(PickTest, TheFirstAcceptableMeshWins) {
    Viewport v;
    Open(v);
    // Three plates of equal size stand behind one another on the centre ray. The one at depth 5 is
    // wireframe, the one at 6 has app data 1500, and the one at 8 is acceptable whatever the
    // flags.
    const int32_t wire = rm::quality::ShadeGouraud | rm::quality::FillWireframe;
    GroupRef wireFrame, zeroFrame, solidFrame;
    Plate(v, v.Scene(), -5, 5, -5, 5, 5, 1511, wire, false, &wireFrame);
    Plate(v, v.Scene(), -5, 5, -5, 5, 6, 1500, rm::quality::Default, false, &zeroFrame);
    Plate(v, v.Scene(), -5, 5, -5, 5, 8, 1511, rm::quality::Default, false, &solidFrame);
    // With both flags off, the plates at 5 and 6 are passed over and the pick reaches 8. Allowing
    // wireframe stops it at 5, and allowing the app data alone stops it at 6. With both on, the
    // nearest wins.
    struct Case {
        bool wireframe, zeroAppData;
        GroupRef* expected;
        float z;
    } cases[] = {{false, false, &solidFrame, 8},
                 {true, false, &wireFrame, 5},
                 {false, true, &zeroFrame, 6},
                 {true, true, &wireFrame, 5}};
    for (const Case& c : cases) {
        GroupRef frame;
        ObjectRef mesh;
        int32_t face = -1;
        float x = 1, y = 1, z = 1;
        v.Pick(ztrScene, 50 * 15, 50 * 15, c.wireframe, c.zeroAppData, frame, mesh, face, x, y, z);
        EXPECT_TRUE(frame.Is(c.expected->Get())) << c.wireframe << c.zeroAppData;
        EXPECT_EQ(face, 0);
        EXPECT_NEAR(z, c.z, 1e-4);
        EXPECT_FALSE(Internals(v).blnPickFallback);
    }
    // Every entry rejected: frame and mesh end null, face and point are the
    // last rejected entry's.
    Viewport only;
    Open(only);
    Plate(only, only.Scene(), -5, 5, -5, 5, 4, 1511, wire);
    // The frame starts non-null, so a null afterwards shows that the pick cleared it and did not
    // just leave it alone.
    GroupRef frame = only.Scene();
    ObjectRef mesh;
    int32_t face = -1;
    float x = 1, y = 1, z = 1;
    only.PickFixScrewyD3DBug(ztrScene, 750, 750, false, false, frame, mesh, face, x, y, z);
    EXPECT_FALSE(frame);
    EXPECT_FALSE(mesh);
    EXPECT_EQ(face, 0);
    EXPECT_NEAR(z, 4, 1e-4);
}

TEST_F(PickTest, AHitTheSceneGraphCannotNameIsLookedThrough) {
    Viewport v;
    Open(v);
    // A bare engine mesh in front: no mesh object of the scene graph wraps it.
    GroupRef bare = Internals(v).SceneGraph->CreateGroup(v.Scene());
    auto builder = com::New<rm::MeshBuilder>();
    const std::vector<rm::Vector> corners = {{-5, -5, 3}, {-5, 5, 3}, {5, 5, 3}, {5, -5, 3}};
    // One face: the count of corners, their four indexes into the list above, and a zero that ends
    // the data.
    const std::vector<int32_t> data = {4, 0, 1, 2, 3, 0};
    builder->AddFaces(corners, {}, data);
    // The mesh goes straight onto the engine frame under the group, bypassing AddObject, which is
    // why no scene graph object stands for it.
    bare->RMFrame()->AddVisual(builder.Get());
    GroupRef behind;
    Plate(v, v.Scene(), -5, 5, -5, 5, 8, 101, rm::quality::Default, false, &behind);
    GroupRef frame;
    ObjectRef mesh;
    int32_t face = -1;
    float x = 0, y = 0, z = 0;
    // Both flags are on, so neither wireframe fill nor app data can reject a mesh. The front one
    // is passed over because it has no object to return.
    v.Pick(ztrScene, 750, 750, true, true, frame, mesh, face, x, y, z);
    EXPECT_TRUE(frame.Is(behind.Get()));
    EXPECT_NEAR(z, 8, 1e-4);
}

TEST_F(PickTest, BackgroundMissesAndOtherMethodsWriteNothing) {
    Viewport v;
    Open(v);
    // The plate lies in the upper right of the view, while pixel (10, 90) is in the lower left, so
    // the ray meets nothing.
    Plate(v, v.Scene(), 2, 5, 2, 5, 10);
    for (int32_t method : {int32_t(ztrScene), 3}) {
        GroupRef frame = v.Scene();
        ObjectRef mesh;
        int32_t face = 42;
        float x = 1, y = 2, z = 3;
        v.Pick(method, 10 * 15, 90 * 15, false, false, frame, mesh, face, x, y, z);
        EXPECT_TRUE(frame.Is(v.Scene().Get()));
        EXPECT_EQ(face, 42);
        // A miss in the scene resets the point to zero but leaves the frame and face as they were.
        // Method 3 leaves the point alone as well.
        EXPECT_EQ(std::make_tuple(x, y, z), method == 3 ? std::make_tuple(1.0f, 2.0f, 3.0f)
                                                        : std::make_tuple(0.0f, 0.0f, 0.0f));
        EXPECT_FALSE(Internals(v).blnPickFallback);
    }
    GroupRef frame;
    ObjectRef mesh;
    // 100000000 is the distance that stands for no hit. Callers can compare it with real distances
    // without a separate test.
    EXPECT_EQ(Internals(v).ProbePixelRay(10, 90, frame, mesh), 100000000.0f);
    EXPECT_FALSE(frame);
}

TEST_F(PickTest, ARayThroughABoxBetweenFacesFallsBackToTheViewportPickInPickAlone) {
    for (bool fix : {false, true}) {
        Viewport v;
        Open(v);
        // Two corners of a box around the view's centre: the centre ray
        // crosses the box and misses both.
        ObjectRef corners = Plate(v, v.Scene(), -3, -1, -3, -1, 10);
        // A second face in the same mesh stretches its bounding box from -3 to 3 on X and Y. With
        // two separate meshes the boxes would not cover the centre.
        com::Ref<ZintraSG::ZintraFace2> other;
        corners->CreateFace(other);
        for (auto [px, py] : {std::pair{1, 1}, {1, 3}, {3, 3}, {3, 1}})
            other->AddPoint(float(px), float(py), 10);
        GroupRef frame;
        ObjectRef mesh;
        int32_t face = 42;
        float x = 1, y = 1, z = 1;
        if (fix)
            v.PickFixScrewyD3DBug(ztrScene, 750, 750, true, true, frame, mesh, face, x, y, z);
        else
            v.Pick(ztrScene, 750, 750, true, true, frame, mesh, face, x, y, z);
        EXPECT_FALSE(frame);
        EXPECT_EQ(face, 42);
        EXPECT_EQ(std::make_tuple(x, y, z), std::make_tuple(0.0f, 0.0f, 0.0f));
        // Both calls end with the same outputs here, so the flag is what tells them apart: Pick
        // went on to the viewport pick, and the other call stopped after the ray.
        EXPECT_EQ(Internals(v).blnPickFallback, !fix);
    }
}

TEST_F(PickTest, AllTakesInTheOverlayAndOverlayPicksThroughTheViewport) {
    Viewport v;
    Open(v);
    GroupRef sceneFrame, overlayFrame;
    Plate(v, v.Scene(), -5, 5, -5, 5, 10, 101, rm::quality::Default, false, &sceneFrame);
    // The overlay is created without a parent, and that is also the state the picks must return it
    // to.
    GroupRef overlay = Internals(v).SceneGraph->CreateGroup(com::Nothing);
    Plate(v, overlay, -1, 1, -1, 1, 4, 202, rm::quality::Default, false, &overlayFrame);
    v.SetSceneOverlay(overlay);
    struct Case {
        // Both plates lie on the centre ray, the overlay's at 4 and the scene's at 10. Taking in
        // both finds the overlay because it is nearer; the scene alone must see past it to 10.
        int32_t method;
        GroupRef* expected;
    } cases[] = {
        {ztrAll, &overlayFrame}, {ztrScene, &sceneFrame}, {ztrSceneOverlay, &overlayFrame}};
    for (const Case& c : cases) {
        GroupRef frame;
        ObjectRef mesh;
        int32_t face = -1;
        float x = 0, y = 0, z = 0;
        v.Pick(c.method, 50 * 15, 50 * 15, false, false, frame, mesh, face, x, y, z);
        EXPECT_TRUE(frame.Is(c.expected->Get())) << c.method;
        EXPECT_NEAR(z, c.method == ztrScene ? 10 : 4, 1e-3) << c.method;
        EXPECT_FALSE(overlay->GetParent());
        // The camera must hang under the scene again after a pick that looked into the overlay, or
        // later camera positions would be measured from the wrong parent.
        EXPECT_TRUE(v.Camera()->GetParent().Is(v.Scene().Get()));
    }
}

namespace {

// Ray and viewport picks that fail.
class FailingPicks : public vptest::RecordingBackend {
public:
    // Derives from the recording view and keeps its constructors, so the control can start
    // normally and fails when it picks.
    struct FailingView : View {
        using View::View;
        com::Ref<ZintraSG::RMPickedArray> Pick(int32_t, int32_t) override {
            com::Raise(5, "rm", "pick failed");
        }
    };
    com::Ref<ZintraSG::RMViewport> CreateViewport(ZintraSG::RMDevice&, rm::Frame*, int32_t, int32_t,
                                                  int32_t, int32_t) override {
        return com::New<FailingView>(this);
    }
    // Ray picks and viewport picks take separate paths, so both raise; otherwise one of the two
    // methods tested below would succeed.
    com::Ref<ZintraSG::RMPicked2Array> RayPick(rm::Frame&, const rm::Frame*, const rm::Vector&,
                                               const rm::Vector&, int32_t) override {
        com::Raise(5, "rm", "pick failed");
    }
};

}  // namespace

TEST_F(PickTest, AFailedPickStillPutsOverlayAndCameraBack) {
    // Replaces the engine backend chosen by SetUp. It has to come before Start, which makes the
    // viewport that the failing backend supplies.
    ZintraSG::SetRenderBackend(std::make_shared<FailingPicks>());
    Viewport v;
    Start(v, {});
    GroupRef overlay = Internals(v).SceneGraph->CreateGroup(com::Nothing);
    v.SetSceneOverlay(overlay);
    for (int32_t method : {int32_t(ztrAll), int32_t(ztrSceneOverlay)}) {
        GroupRef frame;
        ObjectRef mesh;
        int32_t face = 0;
        float x = 0, y = 0, z = 0;
        const com::Error error = com::testing::RaisedError(
            [&] { v.Pick(method, 150, 150, true, true, frame, mesh, face, x, y, z); });
        EXPECT_EQ(error.Number(), 5) << method;
        // The number 5 passes through unchanged, but the source is the control's own and not the
        // "rm" that the backend raised with.
        EXPECT_EQ(error.Source(), "Viewport");
        EXPECT_FALSE(overlay->GetParent());
        EXPECT_TRUE(v.Camera()->GetParent().Is(v.Scene().Get()));
    }
}

// ---- collision ----

TEST_F(CollisionTest, MovementStopsShortOfTheObstacleAlongEachAxis) {
    // The allowed move is the wall's distance less CollisionDistance: 5 - 0.1 = 4.9 for a wanted
    // 10, while a wanted 4 fits and passes unchanged. At 0.05 from the wall the result is -0.05, a
    // step back. To the left the same sum is made on lengths and the sign put back, giving -4.9.
    struct Case {
        const char* name;
        float wallX;  // a wall across +X (or -X when negative)
        int32_t samples;
        float distance, dx;
        float expectedDx;
        int collisions;
    } cases[] = {
        {"cut short", 5, 5, 0.1f, 10, 4.9f, 1},
        {"room enough", 5, 5, 0.1f, 4, 4, 0},
        {"too close backs off", 0.05f, 5, 0.1f, 1, -0.05f, 1},
        {"left stays negative", -5, 5, 0.1f, -10, -4.9f, 1},
        {"one sample through the middle", 5, 1, 0.1f, 10, 4.9f, 1},
        {"no samples, no probe", 5, 0, 0.1f, 10, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Viewport v;
        Open(v, 100, 100,
             {{"CollisionDetection", true},
              {"CollisionSamples", c.samples},
              {"CollisionDistance", c.distance}});
        GroupRef wallFrame;
        // The wall is made in the plane x = wallX, across the direction of movement. The camera
        // looks along +Z, so the probe has to look sideways to find it.
        ObjectRef wall = Plate(v, v.Scene(), -50, 50, -50, 50, c.wallX, 101, rm::quality::Default,
                               true, &wallFrame);
        std::vector<std::pair<GroupRef, ObjectRef>> hits;
        QObject::connect(&v, &Viewport::Collision, [&](const GroupRef& f, const ObjectRef& m) {
            hits.push_back({f, m});
        });
        for (int32_t method : {int32_t(ztrGlide), int32_t(ztrAdvance)}) {
            hits.clear();
            v.SetCameraPosition(0, 0, 0);
            // These are inputs and outputs: the call replaces dx with the distance really moved,
            // which the next checks compare with the camera's position.
            float dx = c.dx, dy = 0, dz = 0;
            v.AddCameraMovement(dx, dy, dz, method);
            EXPECT_NEAR(dx, c.expectedDx, 1e-4) << method;
            EXPECT_NEAR(PoseOf(v).p.x, c.expectedDx, 1e-4) << method;
            // Checked before hits[0] is read, so that a missing event ends the test without an
            // access past the end.
            ASSERT_EQ(int(hits.size()), c.collisions) << method;
            if (!hits.empty()) {
                EXPECT_TRUE(hits[0].first.Is(wallFrame.Get()));
                EXPECT_TRUE(hits[0].second.Is(wall.Get()));
            }
        }
    }
}

// The way to the right is free, since the plate lies beside the path and not across it. After
// moving 5 the camera has the plate 0.3 ahead, closer than the 0.5 demanded, so the glide goes
// back to its start and is not merely shortened.
TEST_F(CollisionTest, AGlideThatEndsTooCloseIsUndoneWhole) {
    Viewport v;
    Open(v, 100, 100,
         {{"CollisionDetection", true}, {"CollisionSamples", 3}, {"CollisionDistance", 0.5f}});
    // A wall 0.3 ahead of where the camera ends after moving right.
    Plate(v, v.Scene(), 4, 6, -1, 1, 0.3f);
    int collisions = 0;
    QObject::connect(&v, &Viewport::Collision,
                     [&](const GroupRef&, const ObjectRef&) { ++collisions; });
    float dx = 5, dy = 0, dz = 0;
    v.AddCameraMovement(dx, dy, dz, ztrGlide);
    EXPECT_TRUE(Near(PoseOf(v).p, {0, 0, 0}));
    EXPECT_EQ(collisions, 1);
    EXPECT_TRUE(Near(PoseOf(v).d, {0, 0, 1}));
    // Advance makes no final check.
    v.AddCameraMovement(dx, dy, dz, ztrAdvance);
    // The same dx is passed again, so reaching x = 5 also shows that the undone glide left the
    // argument at 5.
    EXPECT_TRUE(Near(PoseOf(v).p, {5, 0, 0}));
}

TEST_F(CollisionTest, ARotationIntoAnObstacleIsUndoneWhole) {
    for (int32_t method : {int32_t(ztrGlide), int32_t(ztrAdvance)}) {
        Viewport v;
        Open(v, 100, 100,
             {{"CollisionDetection", true}, {"CollisionSamples", 5}, {"CollisionDistance", 0.1f}});
        // The plate is just 0.04 wide and 0.05 in front of the origin on +Z. It is too close when
        // the camera faces it, but out of sight after a quarter turn.
        Plate(v, v.Scene(), -0.02f, 0.02f, -0.02f, 0.02f, 0.05f);
        v.SetCameraOrientation(0, 0, -1, 0, 1, 0);
        int collisions = 0;
        QObject::connect(&v, &Viewport::Collision,
                         [&](const GroupRef&, const ObjectRef&) { ++collisions; });
        v.AddCameraRotation(0, 3.141593f, 0, 0, 0, 0, method);
        // Half a turn would face the plate at 0.05, inside the limit of 0.1. The old view along -Z
        // has to come back together with the position.
        EXPECT_TRUE(Near(PoseOf(v).d, {0, 0, -1})) << method;
        EXPECT_TRUE(Near(PoseOf(v).p, {0, 0, 0})) << method;
        EXPECT_EQ(collisions, 1) << method;
        // Turning away from it stands.
        v.AddCameraRotation(0, 1.5707965f, 0, 0, 0, 0, method);
        EXPECT_NEAR(PoseOf(v).d.Z, 0, 1e-4) << method;
        // The count is still 1 from the half turn, so the quarter turn raised no collision.
        EXPECT_EQ(collisions, 1) << method;
    }
}

TEST_F(CollisionTest, TiesKeepTheFirstSampleColumnByColumn) {
    Viewport v;
    Open(v, 100, 100);
    // Lower left and upper right at the same depth; the upper left corner
    // sees nothing.
    GroupRef lowerLeft, upperRight;
    Plate(v, v.Scene(), -50, 0, -50, 0, 5, 101, rm::quality::Default, false, &lowerLeft);
    Plate(v, v.Scene(), 0, 50, 0, 50, 5, 101, rm::quality::Default, false, &upperRight);
    GroupRef frame;
    ObjectRef mesh;
    // Two samples per side look through the four corners. The left column is tried first and
    // yields the lower left plate at 5; the upper right one, also at 5, is not nearer and does not
    // replace it. Going along rows from the top would have met the upper right first.
    EXPECT_NEAR(Internals(v).ProbeCollisionDistance(2, ztrDirForward, frame, mesh), 5, 1e-4);
    EXPECT_TRUE(frame.Is(lowerLeft.Get()));
    GroupRef none;
    // With no samples there is no ray, so the result is the no-hit distance and the frame stays
    // null.
    EXPECT_EQ(Internals(v).ProbeCollisionDistance(0, ztrDirForward, none, mesh), 100000000.0f);
    EXPECT_FALSE(none);
}

TEST_F(CollisionTest, ProbesTurnTheCameraEachWayAndBack) {
    struct Case {
        int32_t direction;
        ZGXVector wallAt;  // the plate's plane: x, y or z = value
    } cases[] = {{ztrDirRight, {3, 0, 0}}, {ztrDirLeft, {-3, 0, 0}}, {ztrDirUp, {0, 3, 0}},
                 {ztrDirDown, {0, -3, 0}}, {ztrDirBack, {0, 0, -3}}, {ztrDirForward, {0, 0, 3}}};
    for (const Case& c : cases) {
        Viewport v;
        Open(v);
        auto& sg = *Internals(v).SceneGraph;
        GroupRef g = sg.CreateGroup(v.Scene());
        // The plate is made at depth 0 inside its parent group, so the group's position alone
        // decides how far it is from the camera.
        Plate(v, g, -20, 20, -20, 20, 0);
        // Turn the plate (made across Z) to face the camera along the axis.
        const ZGXVector& w = c.wallAt;
        // The direction runs from the camera through the plate, so the plate shows the same side
        // as one placed straight ahead. Up must not be parallel to it: walls above and below use
        // Z, the others Y.
        ZGXVector dir{w.x, w.Y, w.Z}, up{0, w.Y == 0 ? 1.0f : 0, w.Y == 0 ? 0 : 1.0f};
        g->SetOrientation(v.Scene(), dir.x, dir.Y, dir.Z, up.x, up.Y, up.Z);
        g->SetPosition(v.Scene(), w.x, w.Y, w.Z);
        GroupRef frame;
        ObjectRef mesh;
        EXPECT_NEAR(Internals(v).ProbeCollisionDistance(3, c.direction, frame, mesh), 3, 1e-3)
            << c.direction;
        ZGXVector d, u;
        // Read from the camera itself and not through the control's interface, so a probe that
        // left the camera turned could not be hidden by a stored pose.
        v.Camera()->GetOrientation(v.Scene(), d, u);
        EXPECT_TRUE(Near(d, {0, 0, 1})) << c.direction;
        EXPECT_TRUE(Near(u, {0, 1, 0})) << c.direction;
    }
}
