// Deform through the host: the pull within the radius, the drags that
// adjust the deform vector, the version that creases, and the frame given
// back after every call.
#include <plugshift/testing/ShiftScaleSupport.h>

namespace {

using namespace sstest;
using ZintraSG::ZGXModifyMove;
using ZintraSG::ZGXModifyReapply;
using ZintraSG::ZGXModifyRotate;
using ZintraSG::ZGXModifyScale;

class DeformTest : public FramedTest {
protected:
    // Points at the centre, half-way, at the radius 2 and beyond it, along
    // the frame's X.
    com::Ref<meshedit::Mesh> Row() {
        return MakeMesh(*sg, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 1, 0}},
                        {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}});
    }
    // A layer recorded in the frame's present pose: centre at the frame's
    // origin, vector w in scene axes, radius 2.
    ModifyArgs Layer(int32_t operation, ZGXVector w, int32_t version = 300) {
        ModifyArgs a = Framed(Row(), 0, {}, operation, version);
        a.DataSingles = Orientation();
        a.DataSingles.insert(a.DataSingles.end(), {0, 0, 0, w.x, w.Y, w.Z, 2});
        return a;
    }
    std::optional<com::Error> Apply(ModifyArgs& a) { return RunKeepingPose("Deform", a); }
    static ZGXVector W(const ModifyArgs& a) {
        return {a.DataSingles[9], a.DataSingles[10], a.DataSingles[11]};
    }
    static float Length(const ZGXVector& v) { return std::sqrt(v.x * v.x + v.Y * v.Y + v.Z * v.Z); }
};

TEST_F(DeformTest, PullFallsOffToTheRadius) {
    // Version 200: no creasing, so the points keep their numbers.
    ModifyArgs a = Layer(ZGXModifyReapply, {0, 0.5f, 0}, 200);
    const auto before = ScenePoints(*a.Object);
    ASSERT_FALSE(Apply(a));
    const auto after = ScenePoints(*a.Object);
    const float moves[] = {2 * 0.5f, 1 * 0.5f, 0, 0};
    for (size_t i = 0; i < 4; ++i) {
        const ZGXVector expected{before[i].x, before[i].Y + moves[i], before[i].Z};
        EXPECT_TRUE(Near(after[i], expected, 1e-4f)) << i;
    }
    ExpectLoadsInModelTool(*a.Object, "deformed");

    // A radius of 0 or less moves nothing.
    for (float radius : {0.0f, -1.0f}) {
        ModifyArgs z = Layer(ZGXModifyReapply, {0, 0.5f, 0}, 200);
        z.DataSingles[12] = radius;
        const auto b = Points(*z.Object);
        ASSERT_FALSE(Apply(z));
        const auto e = Points(*z.Object);
        for (size_t i = 0; i < b.size(); ++i) EXPECT_TRUE(Near(e[i], b[i], 1e-5f)) << radius;
    }
}

TEST_F(DeformTest, ScaleDragsScaleTheVectorUniformly) {
    struct Case {
        ZGXVector drag;
        float factor;
    };
    const Case cases[] = {{{1, 0, -0.5f}, 3.5f / 3},
                          {{0, 0, 0}, 1},
                          {{-1, -1, -1}, 0.0001f},
                          {{-3, -3, -3}, 0.0001f}};
    for (const auto& c : cases) {
        ModifyArgs a = Layer(ZGXModifyScale, {0.3f, -0.6f, 0.9f});
        a.OperationData = {c.drag.x, c.drag.Y, c.drag.Z};
        ASSERT_FALSE(Apply(a));
        EXPECT_TRUE(Near(W(a), {0.3f * c.factor, -0.6f * c.factor, 0.9f * c.factor}, 1e-6f))
            << c.factor;
    }
}

TEST_F(DeformTest, MoveAddsAndRotateKeepsTheLength) {
    ModifyArgs m = Layer(ZGXModifyMove, {0.1f, 0.2f, 0.3f});
    m.OperationData = {1, -2, 0.5f};
    ASSERT_FALSE(Apply(m));
    EXPECT_TRUE(Near(W(m), {1.1f, -1.8f, 0.8f}, 1e-5f));

    struct Case {
        ZGXVector angles;
        ZGXVector expected;
    };
    // X turns one way, Y and Z the other.
    const float q = 1.5707964f;
    const Case cases[] = {{{0, 0, 0}, {0, 0.5f, 0}},
                          {{q, 0, 0}, {0, 0, 0.5f}},
                          {{0, 0, q}, {0.5f, 0, 0}},
                          {{0, q, 0}, {0, 0.5f, 0}}};
    for (const auto& c : cases) {
        ModifyArgs r = Layer(ZGXModifyRotate, {0, 0.5f, 0});
        r.OperationData = {c.angles.x, c.angles.Y, c.angles.Z};
        ASSERT_FALSE(Apply(r));
        EXPECT_NEAR(Length(W(r)), 0.5f, 1e-6);
        EXPECT_TRUE(Near(W(r), c.expected, 1e-5f)) << W(r).x << " " << W(r).Y << " " << W(r).Z;
    }
}

TEST_F(DeformTest, OnlyVersion300Creases) {
    // Pulled out of its plane along the frame's own Z, the row bends.
    ZGXVector origin, z;
    frame->Transform(origin, {0, 0, 0});
    frame->Transform(z, {0, 0, 0.5f});
    const ZGXVector w{z.x - origin.x, z.Y - origin.Y, z.Z - origin.Z};
    for (int32_t version : {300, 200}) {
        ModifyArgs a = Layer(ZGXModifyReapply, w, version);
        auto& mesh = *a.Object;
        std::vector<ZGXVector> before, after;
        int32_t n = mesh.GetNormalCount();
        mesh.GetNormals(0, n, before);
        ASSERT_FALSE(Apply(a));
        n = mesh.GetNormalCount();
        mesh.GetNormals(0, n, after);
        const bool same =
            after.size() == before.size() &&
            std::equal(after.begin(), after.end(), before.begin(),
                       [](const ZGXVector& p, const ZGXVector& q) { return Near(p, q, 1e-4f); });
        EXPECT_EQ(same, version != 300) << version;
    }
}

TEST_F(DeformTest, ShortArraysFailWithTheFrameGivenBack) {
    ModifyArgs a = Layer(ZGXModifyReapply, {0, 0.5f, 0});
    a.DataSingles.resize(12);
    auto error = Apply(a);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Source(), "Deform");
    ModifyArgs m = Layer(ZGXModifyMove, {0, 0.5f, 0});
    m.OperationData = {1, 2};
    EXPECT_TRUE(Apply(m));
}

}  // namespace
