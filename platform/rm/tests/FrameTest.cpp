/*
 * Checks how frames keep their place in a hierarchy, by setting a placement in one coordinate
 * system and reading it back in another. Frames hang under parents, and positions and orientations
 * are given relative to a reference frame, with a null reference meaning world coordinates.
 * Expected values follow from a left-handed layout in which an unturned frame looks along +z with
 * +y up and +x to its right. Refused calls go through ErrorOf, which yields the error number and
 * also checks the source and description. The last tests cover ownership counts, visuals and
 * lights, scene settings and the device list.
 */
#include "rm/Engine.h"
#include "rm/Errors.h"
#include "rm/Frame.h"

#include "Expect.h"

#include <cmath>
#include <numbers>

using namespace rm;
using com::Ref;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Reads back the direction half of the orientation; GetOrientation fills both vectors, so the up
// vector is fetched and dropped. With ref left null the answer is in world coordinates.
Vector Dir(const Frame& f, const Frame* ref = nullptr) {
    Vector d, u;
    f.GetOrientation(ref, d, u);
    return d;
}
Vector Up(const Frame& f, const Frame* ref = nullptr) {
    Vector d, u;
    f.GetOrientation(ref, d, u);
    return u;
}
}  // namespace

TEST(FrameTest, AddChildMovesTheFrameAndDeleteChildChecks) {
    Engine e;
    auto a = e.CreateFrame(), b = e.CreateFrame();
    auto c = e.CreateFrame(a.Get()), d = e.CreateFrame(a.Get());
    c->SetPosition(a.Get(), 1, 2, 3);

    // c was created first, so the children start as c, d. Adding c again must leave two entries in
    // the order d, c, not three.
    a->AddChild(c.Get());  // re-adding moves it to the end, once
    ASSERT_EQ(a->GetChildren().size(), 2u);
    EXPECT_TRUE(a->GetChildren()[0].Is(d.Get()));
    EXPECT_TRUE(a->GetChildren()[1].Is(c.Get()));

    b->AddChild(c.Get());  // leaves a, keeps its local placement
    EXPECT_EQ(a->GetChildren().size(), 1u);
    EXPECT_EQ(c->GetParent(), b.Get());
    EXPECT_VEC_NEAR(c->GetPosition(b.Get()), (Vector{1, 2, 3}), 1e-6f);

    // c belongs to b by now, so a must refuse to delete it, and the refusal must leave c under b.
    EXPECT_EQ(ErrorOf([&] { a->DeleteChild(c.Get()); }), err::NotChild);
    EXPECT_EQ(c->GetParent(), b.Get());
    // b is c's parent here, so putting b under c would close a loop. A frame under itself is the
    // shortest such loop, and null is refused with the same error.
    EXPECT_EQ(ErrorOf([&] { c->AddChild(b.Get()); }), err::BadValue);  // would make a cycle
    EXPECT_EQ(ErrorOf([&] { c->AddChild(c.Get()); }), err::BadValue);
    EXPECT_EQ(ErrorOf([&] { c->AddChild(nullptr); }), err::BadValue);

    b->DeleteChild(c.Get());
    EXPECT_EQ(c->GetParent(), nullptr);
    EXPECT_TRUE(b->GetChildren().empty());
}

TEST(FrameTest, OnlyParentsCountTheirChildren) {
    auto parent = com::New<Frame>();
    Ref<Frame> child = com::New<Frame>();
    parent->AddChild(child.Get());
    // The one reference is the local handle. If a child also counted its parent, the two would
    // keep each other alive and dropping the handle below would not free the parent.
    EXPECT_EQ(parent->RefCount(), 1u);  // the child does not hold its parent
    // One reference is the local handle, the other the parent's child list.
    EXPECT_EQ(child->RefCount(), 2u);
    // The scene is the topmost frame reached through the parents, so a frame without a parent is
    // its own scene, as the last check shows.
    EXPECT_EQ(child->GetScene(), parent.Get());
    parent = nullptr;  // the parent goes; the child stays, without a parent
    EXPECT_EQ(child->RefCount(), 1u);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(child->GetScene(), child.Get());
}

TEST(FrameTest, ChildPlacedRelativeToItsParentReadsBackInWorld) {
    Engine e;
    auto scene = e.CreateFrame();
    auto parent = e.CreateFrame(scene.Get());
    parent->SetPosition(nullptr, 10, 0, 0);
    parent->SetOrientation(nullptr, {1, 0, 0}, {0, 1, 0});  // turned 90 degrees right about +Y
    auto child = e.CreateFrame(parent.Get());
    child->SetPosition(parent.Get(), 0, 0, 5);
    child->SetOrientation(parent.Get(), {0, 0, 2}, {0, 3, 0});  // non-unit vectors accepted

    // The parent's +z points along world +x, so 5 ahead of a parent at x = 10 is x = 15. The child
    // looks along the parent's own +z, which is world +x too.
    EXPECT_VEC_NEAR(child->GetPosition(nullptr), (Vector{15, 0, 0}), 1e-5f);
    EXPECT_VEC_NEAR(Dir(*child), (Vector{1, 0, 0}), 1e-5f);
    EXPECT_VEC_NEAR(Up(*child), (Vector{0, 1, 0}), 1e-5f);
    EXPECT_VEC_NEAR(child->GetPosition(parent.Get()), (Vector{0, 0, 5}), 1e-5f);
    EXPECT_VEC_NEAR(child->GetPosition(scene.Get()), (Vector{15, 0, 0}), 1e-5f);

    // Relative to an unrelated, tilted frame.
    auto other = e.CreateFrame(scene.Get());
    other->SetPosition(nullptr, 0, 5, 0);
    other->SetOrientation(nullptr, {0, -1, 0},
                          {0, 0, 1});  // looking down, top of view to world +Z, right to +X
    // From (0, 5, 0) to the child at (15, 0, 0) is (15, -5, 0) in world terms. The other frame's
    // right is +X, its up is +Z and its direction is -Y, so this reads as 15 right, 0 up and 5
    // ahead.
    EXPECT_VEC_NEAR(child->GetPosition(other.Get()), (Vector{15, 0, 5}), 1e-5f);
    EXPECT_VEC_NEAR(Dir(*child, other.Get()), (Vector{1, 0, 0}), 1e-5f);

    // Setting relative to a frame keeps the world result when the parent changes later.
    child->SetPosition(other.Get(), 1, 2, 3);
    // The child still hangs under its turned parent, so the setting has to be converted from the
    // other frame through world into the parent's coordinates before it is stored.
    EXPECT_VEC_NEAR(child->GetPosition(other.Get()), (Vector{1, 2, 3}), 1e-5f);
    child->SetOrientation(other.Get(), {0, 1, 0}, {0, 0, -1});
    EXPECT_VEC_NEAR(Dir(*child, other.Get()), (Vector{0, 1, 0}), 1e-5f);
    EXPECT_VEC_NEAR(Up(*child, other.Get()), (Vector{0, 0, -1}), 1e-5f);

    // A zero vector has no direction to normalize, so it is refused rather than stored.
    EXPECT_EQ(ErrorOf([&] {
                  child->SetOrientation(nullptr, {0, 0, 0}, {0, 1, 0});
              }),
              err::BadValue);
    // Up parallel to the direction still gives a proper frame.
    child->SetOrientation(nullptr, {0, 1, 0}, {0, 2, 0});
    EXPECT_VEC_NEAR(Dir(*child), (Vector{0, 1, 0}), 1e-5f);
    // A parallel up vector leaves the roll undetermined. Only a right angle between direction and
    // up is required, not a particular up.
    EXPECT_NEAR(VectorDotProduct(Dir(*child), Up(*child)), 0, 1e-6f);
}

TEST(FrameTest, SettingsRelativeToAnyFrameReadBackUnderScaledParents) {
    // Parent and reference placements, including non-uniform scale.
    const Matrix4 placements[] = {
        MatrixIdentity(),
        MatrixMultiply(MatrixRotation({1, 2, 3}, 0.7f), MatrixTranslation(4, -5, 6)),
        MatrixMultiply(MatrixScale(2, 0.5f, 3), MatrixRotation({0, 1, 1}, -1.2f)),
    };
    // Runs the nine pairings of parent and reference. The added shift of (1, 1, 1) keeps the two
    // origins apart even when both use the same placement.
    for (const auto& pm : placements)
        for (const auto& rm : placements) {
            Frame parent, ref;
            parent.SetLocalTransform(pm);
            ref.SetLocalTransform(MatrixMultiply(rm, MatrixTranslation(1, 1, 1)));
            auto f = com::New<Frame>();
            parent.AddChild(f.Get());
            f->SetPosition(&ref, 1, -2, 3);
            EXPECT_VEC_NEAR(f->GetPosition(&ref), (Vector{1, -2, 3}), 1e-4f);
            f->SetOrientation(&ref, {0, 1, 1}, {0, 1, 0});
            EXPECT_VEC_NEAR(Dir(*f, &ref), VectorNormalize({0, 1, 1}), 1e-5f);
            // The up vector is made perpendicular to the direction: (0, 1, 0) less its part along
            // (0, 1, 1), which is (0, 0.5, 0.5), leaves (0, 0.5, -0.5), and that is normalized.
            EXPECT_VEC_NEAR(Up(*f, &ref), VectorNormalize({0, 1, -1}), 1e-5f);
            EXPECT_VEC_NEAR(f->GetPosition(&ref), (Vector{1, -2, 3}),
                            1e-4f);  // turning kept the place
            // Under a non-uniformly scaled parent the way back needs a true inverse; transposing
            // the axes would undo only a pure rotation.
            Vector back = f->InverseTransform(f->Transform({7, 8, 9}));
            EXPECT_VEC_NEAR(back, (Vector{7, 8, 9}), 1e-4f);
            parent.DeleteChild(f.Get());
        }
}

TEST(FrameTest, CombineTypesActInOwnOrParentCoordinates) {
    struct Case {
        const char* name;
        CombineType combine;
        Vector position, dir;
    } cases[] = {
        {"replace", CombineType::Replace, {0, 0, 0}, {1, 0, 0}},
        {"before (own axes: turns in place)", CombineType::Before, {0, 0, 5}, {1, 0, 0}},
        {"after (parent axes: swings about the parent)", CombineType::After, {5, 0, 0}, {1, 0, 0}},
    };
    // A quarter turn about +y takes +z to +x, so the direction ends as +x in all three cases and
    // the position tells them apart: dropped by replace, kept at (0, 0, 5) by before, swung to (5,
    // 0, 0) by after.
    for (const auto& c : cases) {
        Frame f;
        f.SetPosition(nullptr, 0, 0, 5);
        f.AddRotation(c.combine, 0, 1, 0, kPi / 2);
        EXPECT_VEC_NEAR(f.GetPosition(nullptr), c.position, 1e-5f) << c.name;
        EXPECT_VEC_NEAR(Dir(f), c.dir, 1e-5f) << c.name;
    }
    // A translation before moves along the frame's own axes, after along the parent's.
    Frame f;
    f.SetOrientation(nullptr, {1, 0, 0}, {0, 1, 0});
    // The frame looks along +x, so 2 along its own z gives (2, 0, 0). The same amount along the
    // parent's z then adds to world z, giving (2, 0, 2).
    f.AddTranslation(CombineType::Before, 0, 0, 2);
    EXPECT_VEC_NEAR(f.GetPosition(nullptr), (Vector{2, 0, 0}), 1e-5f);
    f.AddTranslation(CombineType::After, 0, 0, 2);
    EXPECT_VEC_NEAR(f.GetPosition(nullptr), (Vector{2, 0, 2}), 1e-5f);
    f.AddScale(CombineType::Before, 2, 2, 2);
    // The scale acts first on the frame's own coordinates: (0, 0, 1) becomes (0, 0, 2), turns to
    // (2, 0, 0) and is added to the origin (2, 0, 2).
    EXPECT_VEC_NEAR(f.Transform({0, 0, 1}), (Vector{4, 0, 2}), 1e-5f);
    EXPECT_VEC_NEAR(Dir(f), (Vector{1, 0, 0}), 1e-5f);  // orientation reads unit vectors
}

TEST(FrameTest, QuaternionRotationVelocityAndMove) {
    Engine e;
    auto root = e.CreateFrame();
    auto f = e.CreateFrame(root.Get());
    f->SetQuaternion(nullptr, QuaternionFromRotation({0, 1, 0}, kPi / 2));
    EXPECT_VEC_NEAR(Dir(*f), (Vector{1, 0, 0}), 1e-5f);
    Quaternion q = f->GetQuaternion(nullptr), want = QuaternionFromRotation({0, 1, 0}, kPi / 2);
    // q and -q describe the same rotation, so the test takes the absolute dot product, which is 1
    // when two unit quaternions agree up to sign.
    EXPECT_NEAR(std::fabs(q.s * want.s + q.x * want.x + q.y * want.y + q.z * want.z), 1, 1e-5f);

    f->SetPosition(nullptr, 3, 0, 0);
    auto child = e.CreateFrame(f.Get());
    child->SetPosition(f.Get(), 0, 0, 1);
    f->SetRotation(nullptr, {0, 2, 0}, kPi / 4);  // per unit of Move, about its own origin
    Vector axis;
    float theta;
    f->GetRotation(nullptr, axis, theta);
    // The axis was given with length 2 and reads back with length 1, while the angle is unchanged:
    // the axis length does not affect the speed.
    EXPECT_VEC_NEAR(axis, (Vector{0, 1, 0}), 1e-6f);
    EXPECT_FLOAT_EQ(theta, kPi / 4);

    // Two units at a quarter of pi each turn f by 90 degrees, taking its direction from +x to -z.
    // f spins about its own origin and stays at (3, 0, 0), while the child, 1 ahead of it, is
    // carried to (3, 0, -1).
    root->Move(2);  // moves the whole subtree: 90 more degrees
    EXPECT_VEC_NEAR(f->GetPosition(nullptr), (Vector{3, 0, 0}), 1e-5f);
    EXPECT_VEC_NEAR(Dir(*f), (Vector{0, 0, -1}), 1e-5f);
    EXPECT_VEC_NEAR(child->GetPosition(nullptr), (Vector{3, 0, -1}), 1e-5f);
}

TEST(FrameTest, LookAtWithConstraints) {
    struct Case {
        LookAtConstraint constraint;
        Vector dir;
    } cases[] = {
        {LookAtConstraint::ConstrainZ, VectorNormalize({3, 4, 0})},
        {LookAtConstraint::ConstrainX, {1, 0, 0}},  // no tilt: stays level
        {LookAtConstraint::ConstrainY, {0, 1, 0}},  // no turn: only tilts
    };
    Frame target;
    target.SetPosition(nullptr, 3, 4, 0);
    // The target lies at (3, 4, 0). Constraining z keeps the full direction (0.6, 0.8, 0),
    // constraining x drops the height and leaves +x, and constraining y drops the sideways part
    // and leaves +y.
    for (const auto& c : cases) {
        Frame f;
        f.LookAt(&target, nullptr, c.constraint);
        EXPECT_VEC_NEAR(Dir(f), c.dir, 1e-5f) << int(c.constraint);
        EXPECT_NEAR(VectorDotProduct(Dir(f), Up(f)), 0, 1e-6f);
    }
    Frame f, same;
    f.SetOrientation(nullptr, {0, 0, 1}, {0, 1, 0});
    // Both frames sit at the origin, so there is no direction to look in. The tolerance of 0 below
    // demands that the orientation stays exactly as it was.
    f.LookAt(&same, nullptr, LookAtConstraint::ConstrainZ);  // target on top of it: unchanged
    EXPECT_VEC_NEAR(Dir(f), (Vector{0, 0, 1}), 0);
    EXPECT_EQ(ErrorOf([&] { f.LookAt(nullptr, nullptr, LookAtConstraint::ConstrainZ); }),
              err::BadValue);
}

TEST(FrameTest, TransformsBetweenCoordinatesAndMatrixLayout) {
    Engine e;
    auto parent = e.CreateFrame();
    parent->SetPosition(nullptr, 1, 2, 3);
    auto f = e.CreateFrame(parent.Get());
    f->SetPosition(parent.Get(), 0, 0, 1);
    f->SetOrientation(parent.Get(), {1, 0, 0}, {0, 1, 0});

    // f's origin is (1, 2, 4) in world and its z axis points along +x, so 2 ahead of it is (3, 2,
    // 4).
    EXPECT_VEC_NEAR(f->Transform({0, 0, 2}), (Vector{3, 2, 4}), 1e-5f);
    EXPECT_VEC_NEAR(f->InverseTransform({3, 2, 4}), (Vector{0, 0, 2}), 1e-5f);

    Vector src[2] = {{0, 0, 2}, {1, 0, 0}}, dst[2];
    f->TransformVectors(parent.Get(), 2, dst, src);
    EXPECT_VEC_NEAR(dst[0], (Vector{2, 0, 1}), 1e-5f);
    // f's right is the parent's -z, so one step right from its origin (0, 0, 1) lands on the
    // parent's origin.
    EXPECT_VEC_NEAR(dst[1], (Vector{0, 0, 0}), 1e-5f);
    Vector back[2];
    f->InverseTransformVectors(parent.Get(), 2, back, dst);
    EXPECT_VEC_NEAR(back[1], src[1], 1e-5f);

    // Row vectors: rows 0-2 are the frame's axes, row 3 its origin.
    Matrix4 m = f->GetTransform(nullptr);
    EXPECT_VEC_NEAR((Vector{m.m[2][0], m.m[2][1], m.m[2][2]}), (Vector{1, 0, 0}), 1e-6f);
    EXPECT_VEC_NEAR((Vector{m.m[3][0], m.m[3][1], m.m[3][2]}), (Vector{1, 2, 4}), 1e-6f);
    EXPECT_FLOAT_EQ(m.m[3][3], 1);
    Matrix4 r = f->GetTransform(parent.Get());
    EXPECT_VEC_NEAR((Vector{r.m[3][0], r.m[3][1], r.m[3][2]}), (Vector{0, 0, 1}), 1e-6f);
}

TEST(FrameTest, VisualsAreAMultisetAndLightsAreListed) {
    Frame f;
    auto mesh = com::New<MeshBuilder>(), other = com::New<MeshBuilder>();
    f.AddVisual(mesh.Get());
    f.AddVisual(other.Get());
    f.AddVisual(mesh.Get());
    EXPECT_EQ(f.GetVisuals().size(), 3u);
    // The local handle plus one reference for each of the two entries in the list.
    EXPECT_EQ(mesh->RefCount(), 3u);
    // One call removes one entry, the earliest: mesh, other, mesh becomes other, mesh.
    f.DeleteVisual(mesh.Get());
    ASSERT_EQ(f.GetVisuals().size(), 2u);
    EXPECT_TRUE(f.GetVisuals()[0].Is(other.Get()));
    EXPECT_TRUE(f.GetVisuals()[1].Is(mesh.Get()));
    f.DeleteVisual(mesh.Get());
    f.DeleteVisual(mesh.Get());  // no longer there: nothing changes
    EXPECT_EQ(f.GetVisuals().size(), 1u);
    EXPECT_EQ(mesh->RefCount(), 1u);

    auto light = com::New<Light>(LightType::Point, 0xFFFFFFFF);
    f.AddLight(light.Get());
    EXPECT_EQ(f.GetLights().size(), 1u);
    EXPECT_TRUE(f.GetVisuals().size() == 1u);  // lights are not visuals
    f.DeleteLight(light.Get());
    EXPECT_TRUE(f.GetLights().empty());
}

TEST(FrameTest, AppDataAndSceneSettings) {
    Frame f;
    EXPECT_EQ(f.GetAppData(), 0);
    f.SetAppData(-150);
    EXPECT_EQ(f.GetAppData(), -150);

    EXPECT_EQ(f.GetZBufferMode(), ZBufferMode::FromParent);
    EXPECT_FALSE(f.GetSceneFogEnable());
    f.SetZBufferMode(ZBufferMode::Enable);
    f.SetSceneFogMode(FogMode::Exponential);
    f.SetSceneFogColor(0xFF102030);
    f.SetSceneFogParams(2, 50, 0.5f);
    f.SetSceneFogEnable(true);
    f.SetSceneBackgroundRGB(1, 0, 0.5f);
    float s, en, d;
    f.GetSceneFogParams(s, en, d);
    EXPECT_EQ(f.GetZBufferMode(), ZBufferMode::Enable);
    EXPECT_EQ(f.GetSceneFogMode(), FogMode::Exponential);
    EXPECT_EQ(f.GetSceneFogColor(), 0xFF102030u);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(en, 50);
    EXPECT_EQ(d, 0.5f);
    EXPECT_TRUE(f.GetSceneFogEnable());
    // The colour is packed as alpha, red, green, blue with alpha full; a blue of 0.5 comes out as
    // 0x80.
    EXPECT_EQ(f.GetSceneBackground(), 0xFFFF0080u);
}

TEST(FrameTest, DevicesAreListed) {
    auto devices = Engine::EnumerateDevices();
    // At least two, not exactly two, because a GL entry may follow the two fixed ones.
    ASSERT_GE(devices.size(), 2u);
    EXPECT_EQ(devices[0].name, "RGB");
    EXPECT_EQ(devices[1].name, "HAL");
    // After the first GL device (which makes the context) the GL kind is
    // listed exactly when that worked.
    Engine engine;
    const int32_t made =
        ErrorOf([&] { engine.CreateDeviceFromClipper(8, 8, Engine::kGlDevice); });
    EXPECT_TRUE(made == 0 || made == err::BadValue) << made;
    devices = Engine::EnumerateDevices();
    // The size is tested first, so the third entry is read only when it exists.
    const bool listed = devices.size() == 3 && devices[2].name == Engine::kGlDevice;
    EXPECT_EQ(listed, made == 0);
}
