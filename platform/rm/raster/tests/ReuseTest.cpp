// A Renderer that draws the same view again keeps the work done for items
// that did not change. Its pictures must be bit for bit those of a renderer
// that does everything anew.
#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport.h"

using namespace rm::raster;
using namespace rmtest;

namespace {

constexpr int W = 160, H = 120;
constexpr uint32_t kBackground = 0xff203040u;

bool SameBits(const Target& a, const Target& b) {
    const size_t n = size_t(a.Width()) * a.Height() * 4;
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.Pixels(), b.Pixels(), n) == 0 && std::memcmp(a.Depth(), b.Depth(), n) == 0;
}

// A lattice of quads in the z = 0 plane, whose points a frame can lift.
Mesh Sheet(int cells, float size) {
    Mesh m;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            Vertex v;
            v.position = {size * (float(i) / cells - 0.5f), size * (0.5f - float(j) / cells), 0};
            v.normal = {0, 0, -1};
            v.u = float(i) / cells, v.v = float(j) / cells;
            m.vertices.push_back(v);
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const uint32_t a = uint32_t(j * (cells + 1) + i), b = a + 1, c = a + cells + 2,
                           d = a + cells + 1;
            Face f;
            f.first = uint32_t(m.indices.size());
            f.count = 4;
            f.color = {0.2f + 0.6f * float(i) / cells, 0.8f, 0.3f + 0.5f * float(j) / cells, 1};
            m.faces.push_back(f);
            m.indices.insert(m.indices.end(), {a, b, c, d});
        }
    return m;
}

}  // namespace

TEST(Reuse, PicturesOfKeptAndMovedItemsMatchAFreshRenderer) {
    // Still items (lit, textured, translucent and one of unknown revision),
    // an item that moves, a mesh whose points move, then a camera move and a
    // texture changed in its place, over a target that does not always hold
    // the same before, drawn by one renderer frame after frame
    // and by a fresh one each frame.
    Mesh still = Cube(0.6f, {{0.9f, 0.4f, 0.3f, 1}, {0.3f, 0.8f, 0.4f, 1}});
    still.revision = 1;
    Mesh mover = Cube(0.4f, {{0.3f, 0.4f, 0.9f, 1}});
    mover.revision = 2;
    Mesh sheet = Sheet(12, 3);
    sheet.revision = 3;
    Texture checker = Checker(8, 0xffffffffu, 0xff404040u, 2);
    Mesh floor = Quad(2, 2);
    floor.textures.push_back(&checker);
    for (Face& f : floor.faces) f.texture = 0;
    floor.revision = 4;
    Mesh glass = Cube(0.5f, {{0.9f, 0.9f, 1, 0.4f}});
    glass.revision = 5;
    Mesh unknown = Cube(0.3f, {{1, 1, 0.2f, 1}});
    // Drawn first by a renderer of its own, as an overlay pass is: what the
    // target holds before the kept renderer draws changes in some frames.
    Mesh under = Cube(0.7f, {{0.5f, 0.5f, 0.5f, 1}});
    std::vector<DrawItem> before(1);
    before[0].mesh = &under;

    std::vector<DrawItem> items(6);
    items[0].mesh = &floor;
    items[0].world = Matrix4::Rotation({1, 0, 0}, 1.3f) * Matrix4::Translation({0, -1, 1});
    items[1].mesh = &still;
    items[1].world = Matrix4::Translation({-1, 0, 1});
    items[2].mesh = &mover;
    items[3].mesh = &sheet;
    items[3].world = Matrix4::Translation({0, 0, 2});
    items[3].state.cull = Cull::None;
    items[4].mesh = &glass;
    items[4].world = Matrix4::Translation({0.8f, 0.3f, 0.5f});
    items[5].mesh = &unknown;
    items[5].world = Matrix4::Translation({1.2f, -0.6f, 0});
    std::vector<Light> lights(2);
    lights[0].type = LightType::Ambient;
    lights[0].color = {0.2f, 0.2f, 0.2f};
    lights[1].direction = {1, -1, 1};
    RenderSettings settings;
    settings.sorted = true;
    settings.mip = MipFilter::Linear;

    View view;
    view.viewport = {0, 0, W, H};
    Renderer kept;
    for (int frame = 0; frame < 8; ++frame) {
        items[2].world = Matrix4::Translation({0.3f * float(frame % 3) - 0.3f, 0.5f, 0.2f});
        if (frame == 2 || frame == 3) {
            for (size_t i = 0; i < sheet.vertices.size(); i += 5)
                sheet.vertices[i].position.z -= 0.1f;
            sheet.revision = 10 + uint64_t(frame);
        }
        if (frame == 6) {
            checker = Checker(4, 0xffff8080u, 0xff000000u, 4);
            checker.GenerateMipMaps();
        }
        if (frame == 5) unknown.faces[0].color = {0, 1, 1, 1};
        const Vec3 eye = frame < 4 ? Vec3{0, 0.5f, -5} : Vec3{0.7f, 1, -4.5f};
        view.camera = Matrix4::LookTo(eye, Vec3{0, 0, 1} - eye, {0, 1, 0});
        const Scene scene = MakeScene(items, lights);
        before[0].world = Matrix4::Translation({frame == 3 ? 0.4f : -0.4f, 0, 0.9f});
        const Scene first = MakeScene(before);
        Target a(W, H), b(W, H);
        for (Target* t : {&a, &b}) {
            t->Clear(ClearTarget | ClearZBuffer, kBackground);
            Render(*t, view, first);
        }
        kept.Render(a, view, scene, settings);
        Renderer fresh;
        fresh.Render(b, view, scene, settings);
        EXPECT_TRUE(SameBits(a, b)) << "frame " << frame;
    }
}
