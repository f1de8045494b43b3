// The vertex stage eight at a time against the plain one: random vertices,
// including ones behind the camera, beyond the guard band, at a light or
// not finite, under random placements and lights, give the same bits.
#include <com/testing/RequireTool.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "../src/Vertices.h"
#include "rm/raster/View.h"

using namespace rm::raster;
using namespace rm::raster::detail;

namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

std::vector<Vertex> RandomVertices(std::mt19937& rng, size_t count, Vec3 lightAt) {
    std::uniform_real_distribution<float> near(-4, 4), far(-5e4f, 5e4f), unit(0, 1);
    std::vector<Vertex> out(count);
    for (size_t i = 0; i < count; ++i) {
        Vertex& v = out[i];
        const bool wide = i % 7 == 0;
        auto pick = [&] { return wide ? far(rng) : near(rng); };
        v.position = {pick(), pick(), pick()};
        v.normal = {near(rng), near(rng), near(rng)};
        v.u = unit(rng) * 9 - 3, v.v = unit(rng);
        if (i % 11 == 3) v.normal = {};
        if (i % 13 == 5) v.position = lightAt;
        if (i % 17 == 8) v.position.y = std::numeric_limits<float>::infinity();
        if (i % 19 == 2) v.normal.x = std::numeric_limits<float>::quiet_NaN();
        if (i % 23 == 9) v.u = std::numeric_limits<float>::quiet_NaN();
    }
    return out;
}

Matrix4 RandomPlacement(std::mt19937& rng, bool projective) {
    std::uniform_real_distribution<float> r(-2, 2);
    Matrix4 m = Matrix4::Rotation({r(rng), r(rng), r(rng)}, r(rng)) *
                Matrix4::Scale({1 + r(rng) * 0.4f, 1 + r(rng) * 0.4f, 1 + r(rng) * 0.4f}) *
                Matrix4::Translation({r(rng), r(rng), r(rng)});
    if (projective) m.m[0][3] = 0.1f, m.m[2][3] = -0.05f;
    return m;
}

struct Case {
    const char* name;
    bool gouraud, pointLights, projective;
    Projection projection;
};

}  // namespace

TEST(Vertices, EightAtATimeGiveThePlainStagesBits) {
    __builtin_cpu_init();
    REQUIRE_OUTSIDE(__builtin_cpu_supports("avx2"), "AVX2 on this processor");
    const Case cases[] = {
        {"unlit", false, false, false, Projection::Perspective},
        {"directional lights", true, false, false, Projection::Perspective},
        {"point lights", true, true, false, Projection::Perspective},
        {"projective placement", true, true, true, Projection::Perspective},
        {"orthographic", true, true, false, Projection::Orthographic},
    };
    // A fixed seed: a drawn one now and then gave too few clipped vertices
    // for the check at the end, failing a run by chance.
    const unsigned seed = 3011;
    std::mt19937 rng(seed);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
        View view;
        view.projection = c.projection;
        view.viewport = {3, -7, 640, 480};
        view.camera = Matrix4::LookTo({1, 2, -9}, {-0.1f, -0.2f, 1}, {0, 1, 0});
        view.front = 0.5f;
        view.back = 60;
        std::vector<Light> lights(4);
        lights[0].type = LightType::Ambient;
        lights[1].direction = {0.3f, -1, 0.5f};
        lights[2].type = c.pointLights ? LightType::Point : LightType::ParallelPoint;
        lights[2].position = {0.5f, 1, 0.25f};
        lights[2].linear = 0.3f, lights[2].quadratic = 0.05f;
        lights[3].type = c.pointLights ? LightType::Point : LightType::Directional;
        lights[3].position = {-2, 0, 3};
        lights[3].direction = {0, 0, 1};
        lights[3].range = 5;
        lights[3].constant = 0, lights[3].linear = -1;  // no attenuation where it is not positive
        const LightSet set = PrepareLights(lights.data(), lights.size(), {});
        const Fog fog;
        VertexTransform t;
        t.world = RandomPlacement(rng, c.projective);
        t.worldToCamera = view.camera.Inverse();
        t.viewProjection = t.worldToCamera * view.ProjectionMatrix();
        t.normalMatrix = t.world.NormalMatrix();
        t.viewport = view.viewport;
        t.guardX = 1 + 8192.0f / 320, t.guardY = 1 + 8192.0f / 240;
        t.lights = &set;
        t.fog = &fog;
        t.gouraud = c.gouraud;

        const std::vector<Vertex> in = RandomVertices(rng, 4003, lights[2].position);
        std::vector<VertexOut> plain(in.size()), simd(in.size());
        std::vector<VertexWorld> plainWorld(in.size()), simdWorld(in.size());
        TransformVerticesPlain(t, in.data(), in.size(), plain.data(), plainWorld.data());
        const size_t done =
            TransformVerticesAvx2(t, in.data(), in.size(), simd.data(), simdWorld.data());
        ASSERT_EQ(done, in.size() & ~size_t(7));
        size_t differ = 0, projected = 0, clipped = 0;
        for (size_t i = 0; i < done; ++i) {
            const VertexOut &a = plain[i], &b = simd[i];
            bool same = a.finite == b.finite && SameBits(a.clip, b.clip) && SameBits(a.u, b.u) &&
                        SameBits(a.v, b.v) &&
                        SameBits(plainWorld[i].position, simdWorld[i].position);
            if (a.finite) {
                same = same && a.code == b.code && a.projected == b.projected;
                if (a.projected)
                    same = same && SameBits(a.q, b.q) && SameBits(a.sx, b.sx) &&
                           SameBits(a.sy, b.sy) && a.fx == b.fx && a.fy == b.fy;
                if (c.gouraud)
                    same = same && SameBits(a.diffuse, b.diffuse) &&
                           SameBits(plainWorld[i].normal, simdWorld[i].normal);
                projected += a.projected;
                clipped += a.code != 0;
            }
            differ += !same;
        }
        EXPECT_EQ(differ, 0u);
        // The input reaches every path: on screen, clipped, behind the camera.
        EXPECT_GT(projected, done / 4);
        EXPECT_GT(clipped, done / 100);
    }
}
