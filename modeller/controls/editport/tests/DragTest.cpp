// The drag operations, one step at a time, from a known start.
#include "MouseEditFixture.h"

#include <rm/Math.h>

using namespace eptest;

namespace {

constexpr float kPi = 3.141593f;

class DragTest : public MouseEditTestBase {
protected:
    void SetUp() override {
        MouseEditTestBase::SetUp();
        e.SetSnapToMode(ZintraSG::ZGXSnapToNever);
        cube = MakeItem(11);
        MakeActive(cube);
    }
    // Edit axes: X, up and forward, in scene coordinates.
    void SetAxes(ZGXVector x, ZGXVector up, ZGXVector dir) {
        float* c = e.udtActiveSelection().CoordinateData;
        for (auto [first, v] : {std::pair{ZintraSG::ZGXWorldAffectXDirX, x},
                                std::pair{ZintraSG::ZGXWorldAffectUpX, up},
                                std::pair{ZintraSG::ZGXWorldAffectDirX, dir},
                                std::pair{ZintraSG::ZGXScreenAffectDirX, dir}}) {
            c[first] = v.x;
            c[first + 1] = v.Y;
            c[first + 2] = v.Z;
        }
    }
    std::vector<ZGXVector> Points(const ObjectRef& m) {
        int32_t n = m->GetPointCount();
        std::vector<ZGXVector> p;
        m->GetPoints(0, n, p);
        return p;
    }
    Item cube;
};

// ---- move ----

TEST_F(DragTest, LightsThatShineEverywhereAndBVHMeshesStayPut) {
    SetAxes({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    e.SetCoordinateMode(ZintraSG::ZGXCoordinateWorld);
    for (auto [kind, moves] :
         {std::pair{60, false}, std::pair{63, false}, std::pair{18, false}, std::pair{61, true},
          std::pair{62, true}, std::pair{64, true}, std::pair{80, true}, std::pair{11, true}}) {
        Item it = MakeItem(kind, {1, 1, 1});
        MakeActive(it);
        StartDrag();
        events.clear();
        Internals(e).MoveActiveFrame(2, 0, 0, false, true, false);
        EXPECT_EQ(Near(PositionOf(it.frame), {3, 1, 1}), moves) << kind;
        EXPECT_EQ(Count("evtActiveFrameMoving"), moves ? 1 : 0) << kind;
    }
}

TEST_F(DragTest, ConstraintsKeepSceneCoordinatesWhateverTheAxes) {
    // Tilted edit axes: every offset would change all three coordinates.
    SetAxes({0.6f, 0.8f, 0}, {-0.8f, 0.6f, 0}, {0, 0, 1});
    e.SetCoordinateMode(ZintraSG::ZGXCoordinateWorld);
    e.SetConstrainX(true);
    e.SetConstrainZ(true);
    StartDrag();
    Internals(e).MoveActiveFrame(1, 1, 1, false, false, false);
    const ZGXVector p = PositionOf(cube.frame);
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.Z, 0);
    EXPECT_NEAR(p.Y, 0.8f + 0.6f, 1e-5f);
    EXPECT_TRUE(DragState(e).blnActiveFrameMoved);
}

TEST_F(DragTest, ObjectModeMovesAlongTheFramesOwnAxes) {
    // The frame's X axis is the scene's -Z after a quarter turn about Y.
    cube.frame->AddRotation(ZintraSG::ZGXCombineBefore, 0, 1, 0, kPi / 2);
    ZGXVector ownX, ownZ, origin;
    cube.frame->Transform(ownX, {1, 0, 0});
    cube.frame->Transform(ownZ, {0, 0, 1});
    cube.frame->Transform(origin, {0, 0, 0});
    e.SetCoordinateMode(ZintraSG::ZGXCoordinateObject);
    e.SetConstrainY(true);
    StartDrag();
    Internals(e).MoveActiveFrame(1, 5, 2, false, false, false);
    const ZGXVector expected{ownX.x - origin.x + 2 * (ownZ.x - origin.x), 0,
                             ownX.Z - origin.Z + 2 * (ownZ.Z - origin.Z)};
    EXPECT_TRUE(Near(PositionOf(cube.frame), expected));
}

TEST_F(DragTest, AZeroOffsetPutsTheStartBackAndSetsNoFlag) {
    SetAxes({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    e.SetCoordinateMode(ZintraSG::ZGXCoordinateWorld);
    StartDrag();
    cube.frame->SetPosition(e.Scene(), 4, 4, 4);
    Internals(e).MoveActiveFrame(0, 0, 0, false, false, false);
    EXPECT_TRUE(Near(PositionOf(cube.frame), {0, 0, 0}));
    EXPECT_FALSE(DragState(e).blnActiveFrameMoved);
}

TEST_F(DragTest, StandardPerspectiveDepthMovesLevel) {
    e.SetCoordinateMode(ZintraSG::ZGXCoordinateStandard);
    SetAxes({1, 0, 0}, {0, 1, 0}, {0, -0.6f, 0.8f});
    StartDrag();
    Internals(e).MoveActiveFrame(0, 0, 2, false, false, false);
    EXPECT_TRUE(Near(PositionOf(cube.frame), {0, 0, 2}));
}

TEST_F(DragTest, ABoxSnapWithoutAMeshSnapsTheOrigin) {
    Item group;
    group.frame = e.csZGX()->CreateGroup(e.Scene());
    MakeActive(group);
    e.SetSnapToMode(ZintraSG::ZGXSnapToEdges);
    e.SetSnapToInterval(1);
    SetAxes({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    e.SetCoordinateMode(ZintraSG::ZGXCoordinateWorld);
    StartDrag();
    Internals(e).MoveActiveFrame(1.2f, 0, 0, false, true, false);
    EXPECT_TRUE(Near(PositionOf(group.frame), {1, 0, 0}));
    EXPECT_EQ(Count("evtActiveFrameMoving"), 1);
    e.SetSnapToInterval(0);
    Internals(e).MoveActiveFrame(1.2f, 0, 0, false, true, false);
    EXPECT_TRUE(Near(PositionOf(group.frame), {1.2f, 0, 0})) << "an interval of 0 snaps nothing";
}

TEST_F(DragTest, AnIKJointMovesByTheSolverUnlessTold) {
    e.SetProjectionType(1);
    host.jointStatus[cube.frame.Get()] = 1;
    SetAxes({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    e.SetCoordinateMode(ZintraSG::ZGXCoordinateWorld);
    DragState(e).udtIKEffectorLocal = {0, 1, 0};
    Internals(e).udtPickedWorldPoint = {0, 1, 0};
    StartDrag();
    Internals(e).MoveActiveFrame(2, 0, 0, false, true, false);
    EXPECT_TRUE(Near(PositionOf(cube.frame), {0, 0, 0})) << "turned, not moved";
    ZGXVector tip;
    cube.frame->Transform(tip, {0, 1, 0});
    EXPECT_FALSE(Near(tip, {0, 1, 0}));
    Internals(e).MoveActiveFrame(2, 0, 0, true, true, false);
    EXPECT_TRUE(Near(PositionOf(cube.frame), {2, 0, 0}));
}

// ---- inverse kinematics ----

class IKTest : public DragTest {
protected:
    // Scene > base (no joint) > three joints, each 1 up from its parent; the
    // effector is the top joint's point 1 above it, at (0, 3, 0).
    void SetUp() override {
        DragTest::SetUp();
        e.SetProjectionType(1);
        base = e.csZGX()->CreateGroup(e.Scene());
        GroupRef parent = base;
        for (int i = 0; i < 3; ++i) {
            joints[i] = e.csZGX()->CreateGroup(parent);
            joints[i]->SetPosition(parent, 0, i == 0 ? 0.0f : 1.0f, 0);
            host.jointStatus[joints[i].Get()] = 1;
            Free(i);
            parent = joints[i];
        }
        Item top{joints[2], modBounding::CreateBoxMesh(*e.csZGX(), {{0, 0, 0}, {1, 1, 1}})};
        top.mesh->SetAppData(7711);
        joints[2]->AddObject(top.mesh);
        MakeActive(top);
        DragState(e).udtIKEffectorLocal = {0, 1, 0};
        Internals(e).udtPickedWorldPoint = {0, 3, 0};
        DragState(e).udtIKJointAngles.assign(3, ZGXVector{});
    }
    void Free(int i) {
        host.jointLimits[joints[i].Get()] = {-6.283186f, 6.283186f,  -6.283186f,
                                             6.283186f,  -6.283186f, 6.283186f};
    }
    void Limit(int i, std::array<float, 6> l) { host.jointLimits[joints[i].Get()] = l; }
    ZGXVector Effector() {
        ZGXVector p;
        joints[2]->Transform(p, {0, 1, 0});
        return p;
    }
    ZGXVector UpInParent(int i) {
        ZGXVector d, u;
        joints[i]->GetOrientation(i ? joints[i - 1] : base, d, u);
        return u;
    }
    GroupRef base;
    GroupRef joints[3];
};

TEST_F(IKTest, AReachableGoalIsReachedWithinTheTolerance) {
    for (ZGXVector offset : {ZGXVector{2, -2, 0}, ZGXVector{-1, -3, 2}, ZGXVector{0, -4, -2}}) {
        for (auto& j : joints) j->SetOrientation(j->GetParent(), 0, 0, 1, 0, 1, 0);
        Internals(e).DragIKChain(offset.x, offset.Y, offset.Z);
        const ZGXVector goal{offset.x / 2, 3 + offset.Y / 2, offset.Z / 2};
        EXPECT_TRUE(Near(Effector(), goal, 0.01f))
            << offset.x << " " << offset.Y << " " << offset.Z;
        EXPECT_TRUE(Near(PositionOf(joints[0]), {0, 0, 0})) << "joints turn, never move";
    }
    EXPECT_TRUE(DragState(e).blnActiveFrameMoved);
}

TEST_F(IKTest, AnOrthographicOffsetMovesTheGoalByHalf) {
    // Only the top joint (at (0, 2, 0)) turns: its arm points at the goal.
    host.jointStatus[joints[1].Get()] = 0;
    Internals(e).DragIKChain(2, 0, 0);  // goal (1, 3, 0): along X from the start
    ZGXVector reach = Effector();
    ZGXVector arm{reach.x, reach.Y - 2, reach.Z};
    e.csZGX()->VectorNormalize(arm);
    EXPECT_TRUE(Near(arm, {0.7071f, 0.7071f, 0}, 2e-3f)) << arm.x << " " << arm.Y;
}

TEST_F(IKTest, AZeroRangeAboutXNeverTurnsAboutX) {
    for (int i = 0; i < 3; ++i) Limit(i, {0, 0, -3, 3, -3, 3});
    Internals(e).DragIKChain(0, -2, 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(UpInParent(i).Z, 0, 1e-5f) << "joint " << i;
        EXPECT_FLOAT_EQ(DragState(e).udtIKJointAngles[size_t(2 - i)].x, 0);
    }
    Internals(e).DragIKChain(2, -2, 0);
    EXPECT_GT(std::fabs(DragState(e).udtIKJointAngles[0].Z) +
                  std::fabs(DragState(e).udtIKJointAngles[1].Z) +
                  std::fabs(DragState(e).udtIKJointAngles[2].Z),
              0.01f)
        << "the other axes still turn";
}

TEST_F(IKTest, AFullTurnWrapsToZero) {
    // Only the top joint turns; it has already turned 359 degrees about Z.
    host.jointStatus[joints[1].Get()] = 0;
    Limit(2, {-7, 7, -7, 7, -7, 7});
    DragState(e).udtIKJointAngles[0].Z = 3590 / 10.0f * kPi / 180;
    // A goal 5 degrees further about Z, around the top joint at (0, 2, 0).
    const float turn = 5 * kPi / 180;
    const ZGXVector goal{-std::sin(turn), 2 + std::cos(turn), 0};
    Internals(e).DragIKChain(2 * goal.x, 2 * (goal.Y - 3), 0);
    EXPECT_NEAR(DragState(e).udtIKJointAngles[0].Z, 4 * kPi / 180, 2e-3f);
    EXPECT_TRUE(Near(Effector(), goal, 0.01f));
}

TEST_F(IKTest, AFixedJointIsPassedOverAndTheTopmostFrameNeverTurns) {
    host.jointStatus[joints[1].Get()] = 2;
    host.jointStatus[base.Get()] = 1;
    host.jointStatus[e.Scene().Get()] = 1;
    host.jointLimits[base.Get()] = {-7, 7, -7, 7, -7, 7};
    DragState(e).udtIKJointAngles.assign(5, ZGXVector{});
    Internals(e).DragIKChain(2, -2, 0);
    EXPECT_TRUE(Near(UpInParent(1), {0, 1, 0}, 1e-5f)) << "the fixed joint";
    EXPECT_TRUE(Near(Effector(), {1, 2, 0}, 0.01f));
    // Far out of reach: every pass runs, up to the base; the root stays.
    Internals(e).DragIKChain(40, 0, 0);
    ZGXVector d, u;
    e.Scene()->GetOrientation(com::Nothing, d, u);
    EXPECT_TRUE(Near(d, {0, 0, 1}) && Near(u, {0, 1, 0}));
}

// ---- rotation ----

TEST_F(DragTest, OmnidirectionalLightsRefuseToTurn) {
    SetAxes({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    e.SetCoordinateMode(ZintraSG::ZGXCoordinateWorld);
    for (auto [kind, turns] : {std::pair{60, false}, std::pair{61, false}, std::pair{62, true},
                               std::pair{63, true}, std::pair{64, true}, std::pair{18, true}}) {
        Item it = MakeItem(kind);
        MakeActive(it);
        StartDrag();
        events.clear();
        Internals(e).RotateActiveFrame(0, kPi / 2, 0);
        ZGXVector d, u;
        it.frame->GetOrientation(e.Scene(), d, u);
        EXPECT_EQ(!Near(d, {0, 0, 1}), turns) << kind;
        EXPECT_EQ(Count("evtActiveFrameRotating"), turns ? 1 : 0) << kind;
    }
}

TEST_F(DragTest, ObjectModeTurnsAboutTheFramesNegativeYInPlace) {
    // In a turned, moved parent: the position in the scene stays.
    GroupRef parent = e.csZGX()->CreateGroup(e.Scene());
    parent->SetPosition(e.Scene(), 3, 0, 0);
    parent->AddRotation(ZintraSG::ZGXCombineBefore, 0, 0, 1, 0.4f);
    Item it = MakeItem(11, {1, 2, 0}, parent);
    MakeActive(it);
    const ZGXVector before = PositionOf(it.frame);
    ZGXVector ownY, origin;
    it.frame->Transform(ownY, {0, 1, 0});
    it.frame->Transform(origin, {0, 0, 0});
    const ZGXVector negY{origin.x - ownY.x, origin.Y - ownY.Y, origin.Z - ownY.Z};
    ZGXVector dir0, up0, expected;
    it.frame->GetOrientation(e.Scene(), dir0, up0);
    e.csZGX()->VectorRotate(expected, dir0, negY, 0.7f);
    e.SetCoordinateMode(ZintraSG::ZGXCoordinateObject);
    StartDrag();
    Internals(e).RotateActiveFrame(0, 0.7f, 0);
    ZGXVector d, u;
    it.frame->GetOrientation(e.Scene(), d, u);
    EXPECT_TRUE(Near(d, expected)) << d.x << " " << d.Y << " " << d.Z;
    EXPECT_TRUE(Near(PositionOf(it.frame), before));
    EXPECT_TRUE(DragState(e).blnActiveFrameRotated);
}

TEST_F(DragTest, ZeroAnglesStillSnapAndReport) {
    cube.frame->SetPosition(e.Scene(), 0.3f, 0, 0);
    e.SetSnapToMode(ZintraSG::ZGXSnapToEdges);
    e.SetSnapToInterval(1);
    StartDrag();
    std::vector<float> angles;
    QObject::connect(&e, &Editport::evtActiveFrameRotating, [&](float x, float y, float z) {
        angles = {x, y, z};
    });
    Internals(e).RotateActiveFrame(0, 0, 0);
    EXPECT_EQ(angles, (std::vector<float>{0, 0, 0}));
    EXPECT_TRUE(Near(PositionOf(cube.frame), {0, 0, 0}));
    EXPECT_FALSE(DragState(e).blnActiveFrameRotated);
}

TEST_F(DragTest, TheRotationAxisFollowsTheViewAndKeepsItsAngle) {
    GroupRef manipulation = e.csZGX()->CreateGroup(cube.frame);
    e.SetManipulationFrame(manipulation);
    DragState(e).udtDragStartDirection = {0, 0, 1};
    DragState(e).udtDragStartUp = {0, 1, 0};
    cube.frame->SetRotation(cube.frame, 0, 1, 0, 0.3f);
    // Straight down: the view axis becomes +Z.
    e.SetCameraOrientation(0, -1, 0, 0, 0, 1);
    Internals(e).RotateRotationAxis(0, 0, kPi / 2);
    ZGXVector expected, d, u, axis;
    e.csZGX()->VectorRotate(expected, {0, 1, 0}, {0, 0, 1}, kPi / 2);
    manipulation->GetOrientation(e.Scene(), d, u);
    EXPECT_TRUE(Near(u, expected)) << u.x << " " << u.Y << " " << u.Z;
    float theta = 0;
    cube.frame->GetRotation(cube.frame, axis, theta);
    EXPECT_NEAR(theta, 0.3f, 1e-5f);
    EXPECT_TRUE(Near(axis, expected));
    EXPECT_TRUE(DragState(e).blnActiveFrameRotated);

    // A point light has no axis: the manipulation frame goes back only.
    DragState(e).blnActiveFrameRotated = false;
    Item light = MakeItem(61);
    e.SetActiveMeshBuilder(light.mesh);
    Internals(e).RotateRotationAxis(0, 0, kPi / 2);
    manipulation->GetOrientation(e.Scene(), d, u);
    EXPECT_TRUE(Near(u, {0, 1, 0}));
    EXPECT_FALSE(DragState(e).blnActiveFrameRotated);
}

// ---- scale ----

TEST_F(DragTest, MeshFactorsNeverCollapseAndStartFromTheStartShape) {
    cube.frame->SetPosition(e.Scene(), 5, 0, 0);
    const std::vector<ZGXVector> local = Points(cube.mesh);
    Hover(cube);
    Press(1, 0);  // stores the start points
    EndPress();
    std::vector<std::vector<float>> sent;
    QObject::connect(&e, &Editport::evtreqScaleMeshBuilder,
                     [&](int32_t, int32_t, float x, float y, float z, bool write) {
                         sent.push_back({x, y, z, float(write)});
                         // The host's preview: stretch along X.
                         auto p = Points(cube.mesh);
                         for (auto& v : p) v.x *= x;
                         cube.mesh->SetPoints(0, int32_t(p.size()), p);
                     });
    Internals(e).ScaleActiveItem(-1.5f, 0, 0.5f, 0, 0, 0);
    Internals(e).ScaleActiveItem(-1.5f, 0, 0.5f, 0, 0, 0);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (std::vector<float>{0.001f, 1, 1.5f, 0}));
    EXPECT_EQ(sent[1], sent[0]);
    Internals(e).ScaleActiveItem(0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(Near(Points(cube.mesh)[1], local[1])) << "back in the frame's own coordinates";
    EXPECT_TRUE(DragState(e).blnMeshScaled);
}

TEST_F(DragTest, ABoneKeepsTheSnapLengthAtLeast) {
    Item bone = MakeItem(16);
    bone.mesh = modBounding::CreateBoxMesh(*e.csZGX(), {{0, 0, 0}, {1, 1, 2}});
    bone.mesh->SetAppData(8816);
    bone.frame->AddObject(bone.mesh);
    MakeActive(bone);
    e.SetManipulationFrame(e.csZGX()->CreateGroup(bone.frame));
    e.SetSnapToMode(ZintraSG::ZGXSnapToEdges);
    e.SetSnapToInterval(0.5f);
    float f = 0;
    QObject::connect(&e, &Editport::evtreqScaleSkeletal,
                     [&](int32_t, int32_t, float factor, bool) { f = factor; });
    Internals(e).ScaleActiveItem(0, 0, 0, -0.5f, -0.4f, 0);
    EXPECT_FLOAT_EQ(f, 0.25f);
    EXPECT_FLOAT_EQ(DragState(e).sngLastScaleFactorZ, 0.25f);
    Internals(e).ScaleActiveItem(0, 0, 0, 0.1f, 0, 0);
    Internals(e).ScaleActiveItem(0, 0, 0, 0.1f, 0, 0);
    EXPECT_EQ(e.ManipulationFrame()->GetObjects()->GetSize(), 1) << "one box";
    EXPECT_TRUE(DragState(e).blnBoneScaled);
}

TEST_F(DragTest, HandlesSkinnedAndBVHMeshesDoNothing) {
    for (int32_t kind : {30, 17, 18}) {
        Item it = MakeItem(kind);
        MakeActive(it);
        Internals(e).ResetDragState();
        int raised = 0;
        auto c =
            QObject::connect(&e, &Editport::evtreqScaleMeshBuilder, [&](auto&&...) { ++raised; });
        Internals(e).ScaleActiveItem(1, 1, 1, 1, 1, 1);
        QObject::disconnect(c);
        EXPECT_EQ(raised, 0) << kind;
        EXPECT_FALSE(DragState(e).blnMeshScaled || DragState(e).blnBoneScaled ||
                     DragState(e).blnLightModified)
            << kind;
    }
}

TEST_F(DragTest, ALightDimsEvenlyAndAGroupOfTwoIsLeftAlone) {
    Item lamp = MakeItem(61);
    auto light = e.csZGX()->CreateLightRGB(rm::LightType::Point, 1, 1, 1);
    lamp.frame->AddLight(light);
    MakeActive(lamp);
    Internals(e).ScaleActiveItem(0, 0, 0, 1, 0, 0);
    float r, g, b;
    light->GetColorRGB(r, g, b);
    EXPECT_EQ(std::vector<float>({r, g, b}), std::vector<float>({1, 1, 1})) << "white stays white";
    Internals(e).ScaleActiveItem(0, 0, 0, -1, 0, 0);
    light->GetColorRGB(r, g, b);
    EXPECT_NEAR(r, 0.75f, 0.01f);
    EXPECT_FLOAT_EQ(r, g);
    EXPECT_FLOAT_EQ(g, b);
    EXPECT_TRUE(DragState(e).blnLightModified);

    DragState(e).blnLightModified = false;
    lamp.frame->AddLight(e.csZGX()->CreateLightRGB(rm::LightType::Point, 0.5f, 0.5f, 0.5f));
    Internals(e).ScaleActiveItem(0, 0, 0, -1, 0, 0);
    light->GetColorRGB(r, g, b);
    EXPECT_NEAR(r, 0.75f, 0.01f) << "kept; no message box (the prompt service would fail)";
    EXPECT_FALSE(DragState(e).blnLightModified);
}

TEST_F(DragTest, TheCameraRequestWritesEveryStep) {
    Item camera = MakeItem(80);
    MakeActive(camera);
    std::vector<std::pair<float, bool>> sent;
    QObject::connect(&e, &Editport::evtreqScaleCamera,
                     [&](float a, bool write) { sent.emplace_back(a, write); });
    Internals(e).ScaleActiveItem(0, 0, 0, 0.4f, 0, 0);
    Internals(e).ScaleActiveItem(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(sent, (std::vector<std::pair<float, bool>>{{0.1f, true}, {0, true}}));
}

// ---- origin adjust ----

TEST_F(DragTest, OriginAdjustSignFollowsCtrlAndTheHostMode) {
    e.SetManipulationFrame(e.csZGX()->CreateGroup(cube.frame));
    struct Case {
        int16_t shift;
        int32_t hostMode;
        float sign;
        bool translate;
    };
    const Case cases[] = {{2, 0, -1, false}, {2, 1, 1, true}, {3, 0, 1, true}, {0, 0, 1, true}};
    for (const Case& c : cases) {
        host.mode = c.hostMode;
        std::vector<float> v;
        bool translate = false;
        auto conn = QObject::connect(&e, &Editport::evtreqAdjustMeshBuilder,
                                     [&](int32_t, int32_t, float x, float y, float z, float tx,
                                         float, float, bool, int32_t, bool t) {
                                         v = {x, y, z, tx};
                                         translate = t;
                                     });
        Internals(e).DragAdjustMeshMove(1, 2, 3, c.shift);
        QObject::disconnect(conn);
        EXPECT_EQ(v, (std::vector<float>{c.sign, 2 * c.sign, 3 * c.sign, 0})) << c.shift;
        EXPECT_EQ(translate, c.translate) << c.shift;
        EXPECT_EQ(e.ManipulationFrame()->GetObjects()->GetSize(), 1);
    }
}

// The host's answer to a mesh adjust step is the vector the step tests and
// keeps; without one the step keeps what it sent.
TEST_F(DragTest, OriginAdjustGoesOnWithTheHostsAnswer) {
    e.SetManipulationFrame(e.csZGX()->CreateGroup(cube.frame));
    struct Case {
        bool rotate;
        std::optional<ZGXVector> answer;
        float keptX;
        bool flagged;
    };
    const Case cases[] = {{false, std::nullopt, 1, true},
                          {false, ZGXVector{0.00005f, 0, 0}, 0.00005f, false},
                          {false, ZGXVector{4, 5, 6}, 4, true},
                          {true, ZGXVector{0, 0, 0}, 0, false},
                          {true, ZGXVector{0, 0, 3}, 0, true}};
    for (const Case& c : cases) {
        std::vector<AdjustRequest> asked;
        e.SetAdjustAnswer([&](const AdjustRequest& r) {
            asked.push_back(r);
            return c.answer;
        });
        Internals(e).ResetDragState();
        if (c.rotate)
            Internals(e).DragAdjustMeshRotate(1, 2, 3, 0);
        else
            Internals(e).DragAdjustMeshMove(1, 2, 3, 0);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].kind, c.rotate ? AdjustRequest::MeshRotate : AdjustRequest::MeshMove);
        EXPECT_EQ(asked[0].vector.Z, 3);
        EXPECT_EQ(asked[0].lngMeshBuilderID, cube.mesh->GetAppData());
        EXPECT_FLOAT_EQ(DragState(e).sngLastAdjustX, c.keptX) << c.rotate;
        EXPECT_EQ(c.rotate ? DragState(e).blnMeshAdjustRotated : DragState(e).blnMeshAdjustMoved,
                  c.flagged)
            << c.rotate << " " << c.keptX;
    }
}

TEST_F(DragTest, AHairMoveSetsNoFlagButAHairTurnDoes) {
    e.SetManipulationFrame(e.csZGX()->CreateGroup(cube.frame));
    Internals(e).DragAdjustMeshMove(0.00005f, 0, 0, 0);
    EXPECT_FALSE(DragState(e).blnMeshAdjustMoved);
    EXPECT_FLOAT_EQ(DragState(e).sngLastAdjustX, 0.00005f);
    Internals(e).DragAdjustMeshRotate(0.00005f, 0, 0, 0);
    EXPECT_TRUE(DragState(e).blnMeshAdjustRotated);
}

}  // namespace

namespace {

TEST_F(DragTest, AFailedStepShowsTheCursorAgainAtThePressPoint) {
    cursor->pos = {320, 240};
    Hover(cube);
    Press(1, 0);
    ASSERT_FALSE(cursor->Visible());
    QObject::connect(&e, &Editport::evtActiveFrameMoving, [] { com::Raise(5, "host"); });
    SetAxes({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    StartDrag();
    EXPECT_THROW(Internals(e).MoveActiveFrame(1, 0, 0, false, false, false), com::Error);
    EXPECT_TRUE(cursor->Visible());
    EXPECT_EQ(cursor->pos, QPoint(320, 240));
    Internals(e).RestoreDragCursor();
    EXPECT_EQ(cursor->shows, cursor->hides) << "shown once only";
}

}  // namespace
