/*
 * Checks the helpers that move, orient, snap and light objects against values worked out by hand.
 * The transform, group snapping and light tests share a fixture with a root group and one child
 * group, and positions are set and read relative to the root. Several tests call a helper
 * repeatedly on the same object, so a later expectation starts from the result of the earlier
 * call. Forward and backward conversions are run in pairs, which catches a sign or axis error that
 * a single direction could hide.
 */
#include "GeometrySupport.h"

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraLight2.h>
#include <ZintraSG/ZintraSG.h>
#include <com/Variant.h>
#include <meshedit/modAlignment.h>
#include <meshedit/modLight.h>
#include <meshedit/modOrientation.h>
#include <meshedit/modTransform.h>
#include <rm/Frame.h>

namespace {

using namespace geomtest;
constexpr float kPi = meshedit::kPi;

// With normals, one face is built whose corner 1 uses the second normal; without, there are just
// three loose points, and neither a face nor a normal.
com::Ref<meshedit::Mesh> Triangle(meshedit::SceneGraph& sg, bool normals) {
    auto mesh = sg.CreateObject();
    const std::vector<ZGXVector> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<ZGXVector> n = {{0, 0, 1}, {1, 0, 0}};
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    if (normals) {
        mesh->AddFaces(3, points, 2, n, {3, 0, 0, 1, 1, 2, 0, 0}, faces);
    } else {
        for (const auto& p : points) mesh->AddPoint(p.x, p.Y, p.Z);
    }
    return mesh;
}

class TransformTest : public GeometryTest {
protected:
    void SetUp() override {
        GeometryTest::SetUp();
        scene = sg->CreateGroup(com::Nothing);
        group = sg->CreateGroup(scene);
    }
    com::Ref<ZintraSG::ZintraGroup2> scene, group;
};

TEST_F(TransformTest, NormalsFollowTheInverseTransposeAndStayUnit) {
    // Stretched along x and moved: a normal along x shrinks, so it must be
    // renormalised; a slanted normal turns towards the unstretched axes.
    group->RMFrame()->AddScale(rm::CombineType::Replace, 2, 1, 1);
    group->SetPosition(scene, 5, 6, 7);
    auto mesh = Triangle(*sg, true);
    mesh->SetNormal(1, 0.70710678f, 0.70710678f, 0);
    modTransform::TransformObject(*mesh, *group);
    auto g = Read(*mesh);
    // Point (1, 0, 0) is scaled first and moved second: (1 * 2 + 5, 0 + 6, 0 + 7) = (7, 6, 7). The
    // other order would give x = 12.
    EXPECT_TRUE(Near(g.points[1], {7, 6, 7}, 1e-5f)) << Text(g.points[1]);
    EXPECT_TRUE(Near(g.normals[0], {0, 0, 1}, 1e-5f)) << Text(g.normals[0]);
    // (1, 1, 0) through diag(1/2, 1, 1): (0.5, 1, 0), made unit.
    EXPECT_TRUE(Near(g.normals[1], {0.4472136f, 0.8944272f, 0}, 1e-5f)) << Text(g.normals[1]);
    ZGXVector position;
    group->GetPosition(scene, position);
    // Tolerance 0: the group is only read, so its position may not change even by rounding.
    EXPECT_TRUE(Near(position, {5, 6, 7}, 0));

    // The way back halves x after taking off the move, (7 - 5) / 2 = 1. The normal's x is doubled
    // instead, giving (0.894, 0.894, 0), which is (0.707, 0.707, 0) once made unit.
    modTransform::InverseTransformObject(*mesh, *group);
    g = Read(*mesh);
    EXPECT_TRUE(Near(g.points[1], {1, 0, 0}, 1e-5f)) << Text(g.points[1]);
    EXPECT_TRUE(Near(g.normals[1], {0.70710678f, 0.70710678f, 0}, 1e-5f)) << Text(g.normals[1]);
}

TEST_F(TransformTest, MeshesWithoutPointsOrNormals) {
    group->SetPosition(scene, 1, 0, 0);
    // Neither a mesh with no points nor one with points but no normals may raise an error; in the
    // second case the points still move, (0, 1, 0) to (1, 1, 0).
    auto empty = sg->CreateObject();
    EXPECT_NO_THROW(modTransform::TransformObject(*empty, *group));
    auto bare = Triangle(*sg, false);
    ASSERT_EQ(bare->GetNormalCount(), 0);
    EXPECT_NO_THROW(modTransform::TransformObject(*bare, *group));
    ZGXVector p;
    bare->GetPoint(2, p);
    EXPECT_TRUE(Near(p, {1, 1, 0}, 1e-6f));
}

// Angles are in radians, with the turn about y in Y. Facing -z has two answers, and the up vector
// picks one: up +y is half a turn about y, up -y half a turn about x. Every case is converted
// back, so the angles must reproduce both vectors.
TEST_F(GeometryTest, OrientationToAnglesAndBack) {
    struct Case {
        ZGXVector direction, up, angles;
    } cases[] = {
        {{0, 0, 1}, {0, 1, 0}, {0, 0, 0}},
        {{0, 0, -1}, {0, 1, 0}, {0, kPi, 0}},
        {{0, 0, -1}, {0, -1, 0}, {kPi, 0, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, kPi / 2, 0}},
    };
    for (const auto& c : cases) {
        const auto a = modOrientation::OrientationToAngles(*sg, c.direction, c.up);
        EXPECT_TRUE(Near(a, c.angles, 1e-5f)) << Text(c.direction) << Text(a);
        ZGXVector d, u;
        modOrientation::AnglesToOrientation(*sg, a, d, u);
        EXPECT_TRUE(Near(d, c.direction, 1e-4f)) << Text(d);
        EXPECT_TRUE(Near(u, c.up, 1e-4f)) << Text(u);
    }
    // Below 0.001 in x the whole pitch goes into X.
    const auto a =
        modOrientation::OrientationToAngles(*sg, {0.0005f, 0.6f, -0.8f}, {0, 0.8f, 0.6f});
    // Y is exactly 0 although the direction points to -z, where a turn about y would otherwise
    // come near kPi. X has the size of atan2(0.6, -0.8) = 2.498 and is negative because tilting
    // towards +y counts downwards.
    EXPECT_EQ(a.Y, 0);
    EXPECT_NEAR(a.x, -2.498f, 1e-3);
    // A slanted, rolled orientation comes back.
    ZGXVector d, u;
    // X stays within a quarter turn either way; beyond that the same orientation has a second set
    // of angles and the comparison could fail without an error in the maths.
    modOrientation::AnglesToOrientation(*sg, {0.3f, -1.1f, 0.7f}, d, u);
    const auto back = modOrientation::OrientationToAngles(*sg, d, u);
    EXPECT_TRUE(Near(back, {0.3f, -1.1f, 0.7f}, 1e-4f)) << Text(back);
}

TEST_F(GeometryTest, QuaternionOfTheReferenceOrientationIsIdentity) {
    ZGXVector d{0, 0, 1}, u{0, 1, 0};
    const auto q = modOrientation::OrientationToQuaternion(*sg, d, u);
    EXPECT_NEAR(q.s, 1, 1e-6);
    EXPECT_NEAR(std::fabs(q.x) + std::fabs(q.y) + std::fabs(q.z), 0, 1e-6);
    // The input vectors must still hold the same orientation after the call.
    EXPECT_TRUE(Near(d, {0, 0, 1}, 1e-6f) && Near(u, {0, 1, 0}, 1e-6f));
    // Facing +x: a quarter turn about y.
    d = {1, 0, 0}, u = {0, 1, 0};
    const auto r = modOrientation::OrientationToQuaternion(*sg, d, u);
    // A quaternion holds the half angle, so a turn of kPi / 2 shows as cos and sin of kPi / 4.
    // Absolute values are compared because q and -q are the same rotation.
    EXPECT_NEAR(std::fabs(r.s), std::cos(kPi / 4), 1e-5);
    EXPECT_NEAR(std::fabs(r.y), std::sin(kPi / 4), 1e-5);
}

TEST_F(GeometryTest, FaceUpVector) {
    auto mesh = sg->CreateObject();
    com::Ref<meshedit::Face> face;
    mesh->CreateFace(face);
    // A face lying flat in the xz plane has no upward direction of its own in y; the expected
    // answer is +z.
    for (ZGXVector p : {ZGXVector{0, 0, 0}, {2, 0, 0}, {2, 0, 4}, {0, 0, 4}})
        face->AddPoint(p.x, p.Y, p.Z);
    EXPECT_TRUE(Near(modOrientation::GetFaceUpVector(*sg, *face), {0, 0, 1}, 1e-6f));
    mesh->CreateFace(face);
    // A face without points gives the zero vector, not an error, so a caller has to expect a
    // vector without direction.
    EXPECT_TRUE(Near(modOrientation::GetFaceUpVector(*sg, *face), {0, 0, 0}, 0));
    mesh->CreateFace(face);
    // The first edge runs down to y = -3, yet the result must point towards +y.
    for (ZGXVector p : {ZGXVector{0, 0, 0}, {0, -3, 0}, {1, -3, 0}}) face->AddPoint(p.x, p.Y, p.Z);
    const auto up = modOrientation::GetFaceUpVector(*sg, *face);
    EXPECT_GT(up.Y, 0.9f) << Text(up);
}

// The y value comes first, as in std::atan2. The results cover -pi to pi, with the negative x axis
// at +pi, and (0, 0) gives 0 where a plain division would fail.
TEST(ArcTan2Test, Quadrants) {
    const double pi = 4 * std::atan(1.0);
    EXPECT_DOUBLE_EQ(modMath::ArcTan2(0, -1), pi);
    EXPECT_DOUBLE_EQ(modMath::ArcTan2(-1, 0), -pi / 2);
    EXPECT_DOUBLE_EQ(modMath::ArcTan2(0, 0), 0);
    EXPECT_NEAR(modMath::ArcTan2(1, -1), 3 * pi / 4, 1e-12);
    EXPECT_NEAR(modMath::ArcTan2(-1, -1), -3 * pi / 4, 1e-12);
}

// The value is divided by the interval, rounded and multiplied back. Ties go to the even multiple:
// 0.75 / 0.5 = 1.5 becomes 2 and gives 1.0, while 1.25 / 0.5 = 2.5 also becomes 2 and gives 1.0.
// Without a tie the nearest wins: 1.26 / 0.025 = 50.4 gives 50 * 0.025 = 1.25.
TEST(SnapTest, NearestMultipleWithTiesToEven) {
    struct Case {
        float value, interval, snapped;
    } cases[] = {{0.25f, 0.5f, 0},     {-0.25f, 0.5f, 0},   {0.75f, 0.5f, 1.0f},
                 {1.25f, 0.5f, 1.0f},  {1.75f, 0.5f, 2.0f}, {1.26f, 0.025f, 1.25f},
                 {-0.74f, 0.5f, -0.5f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(modAlignment::SnapToInterval(c.value, c.interval), c.snapped) << c.value;
    const auto v = modAlignment::SnapVectorToInterval({0.26f, -0.3f, 0.75f}, 0.5f);
    EXPECT_TRUE(Near(v, {0.5f, -0.5f, 1}, 0));
    // A quotient of 1e12 is reported as an overflow under the module's name and not returned as a
    // wrapped number.
    const auto e = ErrorOf([] { modAlignment::SnapToInterval(1e12f, 1); });
    EXPECT_EQ(e.Number(), com::err::Overflow);
    EXPECT_EQ(e.Source(), "modAlignment");
}

// Two opposite corners are enough, since only the bounding box is examined. The kind is stored as
// 700 + kind in the app data, and it is what decides whether SnapObjectSize touches the object.
com::Ref<meshedit::Mesh> Box(meshedit::SceneGraph& sg, ZGXVector mn, ZGXVector mx, int32_t kind) {
    auto mesh = sg.CreateObject();
    mesh->AddPoint(mn.x, mn.Y, mn.Z);
    mesh->AddPoint(mx.x, mx.Y, mx.Z);
    mesh->SetAppData(700 + kind);
    return mesh;
}

TEST_F(GeometryTest, SnapObjectSize) {
    ZintraSG::ZGXBox box;
    // Lights, bones and the camera stay as they are.
    for (int32_t kind : {60, 65, 16, 80}) {
        auto m = Box(*sg, {0.011f, 0, 0}, {0.111f, 0.01f, 0}, kind);
        // Centring is asked for as well, so this shows that these kinds skip both the snapping and
        // the centring.
        modAlignment::SnapObjectSize(*m, 0.025f, 1, true);
        m->GetBox(box);
        EXPECT_FLOAT_EQ(box.Min.x, 0.011f) << kind;
    }
    // A mesh: extents to whole intervals (at least one), its minimum corner
    // onto the grid; a flat axis keeps factor 1.
    auto m = Box(*sg, {0.011f, 0, 2}, {0.111f, 0.01f, 2}, 11);
    // In x the extent 0.1 is already 4 intervals, and the minimum 0.011 / 0.025 = 0.44 goes to 0.
    // In y the extent 0.01 is 0.4 of an interval, which would round to nothing, so it is raised to
    // one interval, 0.025. In z the extent is 0 and could not be divided by.
    modAlignment::SnapObjectSize(*m, 0.025f, 1, false);
    m->GetBox(box);
    EXPECT_NEAR(box.Min.x, 0, 1e-6);
    EXPECT_NEAR(box.Max.x, 0.1f, 1e-6);
    EXPECT_NEAR(box.Max.Y - box.Min.Y, 0.025f, 1e-6);
    EXPECT_NEAR(box.Min.Z, 2, 1e-6);
    EXPECT_NEAR(box.Max.Z, 2, 1e-6);
    // Mode 2: centred when asked, nothing else.
    auto c = Box(*sg, {1, 1, 1}, {2, 3, 4}, 11);
    modAlignment::SnapObjectSize(*c, 0.025f, 2, false);
    c->GetBox(box);
    EXPECT_TRUE(Near(box.Min, {1, 1, 1}, 0));
    // The extents are 1, 2 and 3, so centring puts the minimum at minus half of each.
    modAlignment::SnapObjectSize(*c, 0.025f, 2, true);
    c->GetBox(box);
    EXPECT_TRUE(Near(box.Min, {-0.5f, -1, -1.5f}, 1e-6f)) << Text(box.Min);
}

// The last argument is the mode. Mode 0 changes nothing, and neither does mode 2 when the box has
// practically no size. With a real box mode 2 snaps the position itself: 0.3 / 0.5 = 0.6 and 0.6 /
// 0.5 = 1.2 both round to 1, giving 0.5.
TEST_F(TransformTest, SnapGroupPosition) {
    group->SetPosition(scene, 0.3f, 0.6f, 0);
    modAlignment::SnapGroupPosition(scene, *group, {{0, 0, 0}, {1, 1, 1}}, 0.5f, 0);
    ZGXVector p;
    group->GetPosition(scene, p);
    EXPECT_TRUE(Near(p, {0.3f, 0.6f, 0}, 1e-6f));
    modAlignment::SnapGroupPosition(scene, *group, {{0, 0, 0}, {0.0001f, 0, 0}}, 0.5f, 2);
    group->GetPosition(scene, p);
    EXPECT_TRUE(Near(p, {0.3f, 0.6f, 0}, 1e-6f));
    modAlignment::SnapGroupPosition(scene, *group, {{0, 0, 0}, {1, 1, 1}}, 0.5f, 2);
    group->GetPosition(scene, p);
    EXPECT_TRUE(Near(p, {0.5f, 0.5f, 0}, 1e-6f)) << Text(p);
    // Edges: the box's minimum corner (0.1 from the origin) onto the grid.
    modAlignment::SnapGroupPosition(scene, *group, {{0.1f, 0.1f, 0.1f}, {1, 1, 1}}, 0.5f, 1);
    group->GetPosition(scene, p);
    EXPECT_TRUE(Near(p, {0.4f, 0.4f, -0.1f}, 1e-6f)) << Text(p);
}

TEST_F(TransformTest, StandardLights) {
    // Intensity 0 still has to create all the lights, merely black ones apart from the first. The
    // run at 2 is also the one that passes true as the last argument, which marks the children
    // with app data 10.
    for (float intensity : {1.0f, 0.0f, 2.0f}) {
        auto parent = sg->CreateGroup(scene);
        modLight::AddStandardLights(parent, *sg, intensity, intensity == 2.0f);
        auto children = parent->GetChildren();
        ASSERT_EQ(children->GetSize(), 5);
        // The first light stays at 0.5 whatever the intensity; the others scale with it, for
        // example 0.3 * 2 = 0.6.
        const float expected[5] = {0.5f, 0.3f * intensity, 0.3f * intensity, 0.2f * intensity,
                                   0.2f * intensity};
        const int32_t types[5] = {0, 3, 3, 1, 1};
        for (int32_t i = 0; i < 5; ++i) {
            auto child = children->GetElement(i);
            EXPECT_EQ(child->GetAppData(), intensity == 2.0f ? 10 : 0);
            auto lights = child->GetLights();
            ASSERT_EQ(lights->GetSize(), 1);
            auto light = lights->GetElement(0);
            float r = 0, g = 0, b = 0;
            light->GetColorRGB(r, g, b);
            // The tolerance is one step of an 8-bit colour channel.
            EXPECT_NEAR(r, expected[i], 1.0 / 255) << i;
            EXPECT_NEAR(b, expected[i], 1.0 / 255) << i;
            EXPECT_EQ(com::CLng(light->GetType()), types[i]);
        }
        ZGXVector p;
        children->GetElement(3)->GetPosition(parent, p);
        EXPECT_TRUE(Near(p, {6.2775f, 6.0425f, -5.9275f}, 1e-5f));
    }
    // A second call adds another five children and does not replace the first set.
    auto twice = sg->CreateGroup(scene);
    modLight::AddStandardLights(twice, *sg, 1, false);
    modLight::AddStandardLights(twice, *sg, 1, false);
    EXPECT_EQ(twice->GetChildren()->GetSize(), 10);
}

}  // namespace
