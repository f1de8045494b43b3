// The SIMD triangle loop against the plain one: random triangles, every
// shading path, the same colour and depth bits.
#include <com/testing/RequireTool.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "../src/Pipeline.h"
#include "TestSupport.h"

using namespace rm::raster;
using namespace rm::raster::testing;

namespace {

struct Case {
    const char* name;
    bool textured, alphaTexture, mipmaps, bilinear, fog, translucentFaces, blended, zTest, zWrite;
    bool stacked;  // one small triangle over and over, each copy nearer
};

// Triangles from subpixel slivers to ones far beyond the viewport, some
// facing away, with random colours and texture coordinates. Stacked: copies
// of one small triangle from far to near, so each redraws the pixels of the
// ones before it.
Mesh RandomTriangles(std::mt19937& rng, int count, bool translucent, bool stacked) {
    std::uniform_real_distribution<float> unit(0, 1), wide(-3, 3), depth(1.5f, 12);
    Mesh m;
    for (int t = 0; t < count; ++t) {
        const float size = t % 5 == 0 ? 4.0f : (t % 3 == 0 ? 0.02f : 0.4f);
        const Vec3 centre = stacked ? Vec3{0.2f, 0.1f, 12 - 10.0f * float(t) / float(count)}
                                    : Vec3{wide(rng), wide(rng), depth(rng)};
        Face f;
        f.first = uint32_t(m.indices.size());
        f.count = 3;
        f.color = {unit(rng), unit(rng), unit(rng), translucent ? unit(rng) : 1.0f};
        f.texture = 0;
        for (int k = 0; k < 3; ++k) {
            Vertex v;
            const Vec3 corner[3] = {{-1, -1, 0}, {0, 1, 0}, {1, -0.5f, 0}};
            v.position = stacked ? Vec3{centre.x + 0.03f * centre.z * corner[k].x,
                                        centre.y + 0.03f * centre.z * corner[k].y, centre.z}
                                 : Vec3{centre.x + size * wide(rng), centre.y + size * wide(rng),
                                        centre.z + size * wide(rng)};
            v.normal = Normalize({wide(rng), wide(rng), -1});
            v.u = 4 * wide(rng);
            v.v = 4 * wide(rng);
            m.indices.push_back(uint32_t(m.vertices.size()));
            m.vertices.push_back(v);
        }
        m.faces.push_back(f);
    }
    return m;
}

}  // namespace

TEST(Spans, SimdLoopDrawsTheSameBitsAsThePlainLoop) {
    REQUIRE_OUTSIDE(detail::SimdSpans(), "AVX2 on this processor");
    const Case cases[] = {
        {"lit", false, false, false, true, false, false, true, true, true, false},
        {"textured bilinear", true, false, false, true, false, false, true, true, true, false},
        {"textured nearest", true, false, false, false, false, false, true, true, true, false},
        {"mip-mapped", true, false, true, true, false, false, true, true, true, false},
        {"fogged textured", true, false, false, true, true, false, true, true, true, false},
        {"blended faces", false, false, false, true, false, true, true, true, true, false},
        {"stippled faces", false, false, false, true, false, true, false, true, true, false},
        {"texture with alpha", true, true, false, true, false, false, true, true, true, false},
        {"no depth test", false, false, false, true, false, false, true, false, true, false},
        {"no depth write", true, false, false, true, true, false, true, true, false, false},
        {"stacked textured", true, false, false, true, false, false, true, true, true, true},
    };
    std::vector<uint32_t> texels(64 * 32);
    std::mt19937 rng(97);
    for (uint32_t& t : texels) t = rng() | 0xff000000u;
    std::vector<uint32_t> alphaTexels = texels;
    for (uint32_t& t : alphaTexels) t &= 0x7fffffffu;

    View view;
    view.viewport = {3, 2, 173, 119};
    view.camera = Matrix4::LookTo({0.3f, 0.2f, -2}, {0, 0, 1}, {0, 1, 0});
    std::vector<Light> lights(2);
    lights[0].type = LightType::Ambient;
    lights[0].color = {0.3f, 0.3f, 0.3f};
    lights[1].direction = {0.3f, -0.5f, 1};
    Fog fog;
    fog.enabled = true;
    fog.color = {0.2f, 0.5f, 0.9f};
    fog.start = 2;
    fog.end = 12;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texture tex(64, 32, c.alphaTexture ? alphaTexels : texels);
        if (c.mipmaps) tex.GenerateMipMaps();
        Mesh mesh = RandomTriangles(rng, 300, c.translucentFaces, c.stacked);
        if (c.textured) mesh.textures.push_back(&tex);
        DrawItem item;
        item.mesh = &mesh;
        item.state.cull = Cull::None;
        item.state.zTest = c.zTest;
        item.state.zWrite = c.zWrite;
        RenderSettings rs;
        rs.threads = 1;
        rs.blended = c.blended;
        rs.filter = c.bilinear ? TextureFilter::Bilinear : TextureFilter::Nearest;
        rs.mip = c.mipmaps ? MipFilter::Linear : MipFilter::None;
        const std::vector<DrawItem> items{item};
        const Fog sceneFog = c.fog ? fog : Fog{};
        const Scene scene = MakeScene(items, lights, sceneFog);
        Target plain(180, 125);
        detail::SetSimdSpans(false);
        plain.Clear(ClearTarget | ClearZBuffer, 0xff102030u, 0.9f);
        Render(plain, view, scene, rs);
        detail::SetSimdSpans(true);
        // One thread draws the whole target in one batch; the pool draws
        // tiles, whose edges cut groups of eight.
        for (int threads : {1, 0}) {
            SCOPED_TRACE(threads == 1 ? "one thread" : "pool");
            rs.threads = threads;
            Target simd(180, 125);
            simd.Clear(ClearTarget | ClearZBuffer, 0xff102030u, 0.9f);
            Render(simd, view, scene, rs);
            const size_t n = size_t(plain.Width()) * plain.Height();
            size_t colours = 0, depths = 0, drawn = 0;
            for (size_t i = 0; i < n; ++i) {
                drawn += simd.Pixels()[i] != 0xff102030u;
                colours += plain.Pixels()[i] != simd.Pixels()[i];
                depths += std::memcmp(&plain.Depth()[i], &simd.Depth()[i], sizeof(float)) != 0;
            }
            EXPECT_EQ(colours, 0u);
            EXPECT_EQ(depths, 0u);
            EXPECT_GT(drawn, c.stacked ? 20 : n / 2);
        }
    }
    detail::SetSimdSpans(true);
}
