// A Renderer that draws the same view again keeps the work done for items
// that did not change. Its pictures must be bit for bit those of a renderer
// that does everything anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "TestSupport.h"

using namespace rm::raster;
using namespace rm::raster::testing;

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

// Whether `kept` draws what a fresh renderer does, both over a target that a
// first pass of its own (as an overlay's) drew `under` into.
bool DrawsAsFresh(Renderer& kept, const View& view, const Scene& under, const Scene& scene,
                  const RenderSettings& settings = {}) {
    Target a(W, H), b(W, H);
    for (Target* t : {&a, &b}) {
        t->Clear(ClearTarget | ClearZBuffer, kBackground);
        Render(*t, view, under);
    }
    kept.Render(a, view, scene, settings);
    Renderer fresh;
    fresh.Render(b, view, scene, settings);
    return SameBits(a, b);
}

// One lit sheet of cells x cells quads in front of the camera, drawn both
// sides.
struct LitSheet {
    Mesh sheet;
    std::vector<DrawItem> items;
    std::vector<Light> lights;
    View view;

    explicit LitSheet(int cells) : sheet(Sheet(cells, 3)), items(1), lights(2) {
        sheet.revision = 1;
        items[0].mesh = &sheet;
        items[0].state.cull = Cull::None;
        lights[0].type = LightType::Ambient;
        lights[0].color = {0.3f, 0.3f, 0.3f};
        lights[1].direction = {0.5f, -1, 1};
        view.viewport = {0, 0, W, H};
        const Vec3 eye{0.3f, 0.2f, -4};
        view.camera = Matrix4::LookTo(eye, Vec3{0, 0, 0} - eye, {0, 1, 0});
    }
    LitSheet(const LitSheet&) = delete;
    Scene Lit() const { return MakeScene(items, lights); }
};

// One frame of a sheet that moves and changes: where it is, a change made
// before the frame (with a new revision), and the threads that draw it.
struct Step {
    float x;
    std::function<void()> edit;
    int threads = 0;
};

// Frame after frame, one renderer keeps what it can; each picture must be a
// fresh renderer's.
void DrawsEachStepAsFresh(LitSheet& lit, const std::vector<Step>& steps) {
    Renderer kept;
    const std::vector<DrawItem> nothing;
    const Scene none = MakeScene(nothing);
    uint64_t revision = 1;
    for (size_t k = 0; k < steps.size(); ++k) {
        lit.items[0].world = Matrix4::Translation({steps[k].x, 0, 0});
        if (steps[k].edit) {
            steps[k].edit();
            lit.sheet.revision = ++revision;
        }
        RenderSettings settings;
        settings.threads = steps[k].threads;
        EXPECT_TRUE(DrawsAsFresh(kept, lit.view, none, lit.Lit(), settings)) << "step " << k;
    }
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
        EXPECT_TRUE(DrawsAsFresh(kept, view, first, scene, settings)) << "frame " << frame;
    }
}

TEST(Reuse, CoplanarStacksMatchAFreshRendererWhileOneItemChanges) {
    // Sheets in one plane, so their depths tie (the same lattice) or nearly
    // tie (others) pixel by pixel, with outlines over them: the changed item
    // sits first, among them or last, moves in the plane (onto the lattice
    // of two of them, off it, a cell on) and out of it, changes colour, and
    // the camera moves; in some frames a translucent item joins and what the
    // target holds before changes.
    std::vector<Mesh> sheets;
    for (int cells : {5, 7, 5, 11, 6}) sheets.push_back(Sheet(cells, 3));
    for (size_t k = 0; k < sheets.size(); ++k) {
        for (Face& f : sheets[k].faces) f.color.r = 0.15f * float(k);
        sheets[k].revision = 20 + k;
    }
    Mesh edited = Sheet(5, 3);
    edited.revision = 30;
    Mesh glass = Cube(0.4f, {{0.9f, 0.9f, 1, 0.4f}});
    glass.revision = 31;
    Mesh under = Cube(0.7f, {{0.5f, 0.5f, 0.5f, 1}});
    std::vector<DrawItem> before(1);
    before[0].mesh = &under;

    std::vector<Light> lights(1);
    lights[0].type = LightType::Ambient;
    lights[0].color = {1, 1, 1};

    View view;
    view.viewport = {0, 0, W, H};
    for (size_t at : {size_t(0), size_t(2), size_t(5)}) {
        Renderer kept;
        for (int frame = 0; frame < 9; ++frame) {
            std::vector<DrawItem> items;
            for (size_t k = 0; k < sheets.size(); ++k) {
                DrawItem it;
                it.mesh = &sheets[k];
                it.state.cull = Cull::None;
                if (k == 3) it.state.fill = Fill::Wireframe;
                items.push_back(it);
            }
            DrawItem e;
            e.mesh = &edited;
            e.state.cull = Cull::None;
            const float dz = frame == 4 ? -0.2f : frame == 5 ? 0.2f : 0;
            e.world = Matrix4::Translation({0.3f * float(frame % 3), 0, dz});
            items.insert(items.begin() + ptrdiff_t(at), e);
            if (frame == 5) {
                for (Face& f : edited.faces) f.color = {1, 0.2f, 0.2f, 1};
                edited.revision = 40;
            }
            if (frame == 6 || frame == 7) {
                DrawItem g;
                g.mesh = &glass;
                g.world = Matrix4::Translation({0.3f, 0.2f, -0.5f});
                items.push_back(g);
            }
            const Vec3 eye = frame < 7 ? Vec3{0.2f, 0.3f, -4} : Vec3{0.9f, 1, -3.5f};
            view.camera = Matrix4::LookTo(eye, Vec3{0, 0, 0} - eye, {0, 1, 0});
            const Scene scene = MakeScene(items, lights);
            before[0].world = Matrix4::Translation({frame == 2 ? 0.4f : -0.4f, 0, 0.5f});
            const Scene first = MakeScene(before);
            EXPECT_TRUE(DrawsAsFresh(kept, view, first, scene))
                << "changed item at " << at << ", frame " << frame;
        }
    }
}

TEST(Reuse, AMeshThatStaysWhereItIsShowsEachChangeOfItsOwn) {
    // Frame after frame one change to a mesh that does not move: points,
    // face colours, a material given and then changed, a face's corners,
    // where colours come from and back; between them frames with no change.
    LitSheet lit(40);
    Mesh& sheet = lit.sheet;
    const std::vector<std::function<void()>> changes = {
        [] {},
        [&] {
            for (size_t i = 0; i < sheet.vertices.size(); i += 37)
                sheet.vertices[i].position.z -= 0.2f;
        },
        [] {},
        [&] {
            for (size_t f = 100; f < 140; ++f) sheet.faces[f].color = {1, 0.1f, 0.1f, 1};
        },
        [&] {
            Material m;
            m.specular = {1, 1, 1};
            m.power = 8;
            sheet.materials = {m};
            for (size_t f = 1200; f < 1300; ++f) sheet.faces[f].material = 0;
        },
        [&] {
            sheet.materials[0].specular = {0.2f, 1, 0.2f};
        },
        [&] {
            uint32_t* c = &sheet.indices[sheet.faces[500].first];
            std::rotate(c, c + 1, c + 4);
            std::swap(sheet.indices[sheet.faces[900].first], sheet.indices[sheet.faces[901].first]);
        },
        [] {},
        [&] {
            sheet.colorSource = ColorSource::Vertex;
            for (size_t i = 0; i < sheet.vertices.size(); i += 3)
                sheet.vertices[i].color = {0, 0, 1, 1};
        },
        [&] { sheet.colorSource = ColorSource::Face; },
    };
    Renderer kept;
    const std::vector<DrawItem> nothing;
    const Scene none = MakeScene(nothing);
    for (size_t k = 0; k < changes.size(); ++k) {
        changes[k]();
        sheet.revision = 10 + k;
        EXPECT_TRUE(DrawsAsFresh(kept, lit.view, none, lit.Lit())) << "change " << k;
    }
}

TEST(Reuse, AMeshThatStopsMovingShowsTheChangesMadeWhileAndAfterItMoved) {
    // A sheet that moves frame after frame at one revision (as in play), then
    // stands still while its points, face colours and corners change; some
    // frames are drawn on the caller's thread alone, which keeps nothing.
    LitSheet lit(30);
    Mesh& sheet = lit.sheet;
    // Lowered and raised back: a point that returns to where it was before
    // the sheet stopped must not be taken for unchanged since then.
    auto lift = [&](float dz) {
        return [&sheet, dz] {
            for (size_t i = 0; i < sheet.vertices.size(); i += 29)
                sheet.vertices[i].position.z += dz;
        };
    };
    auto colours = [&] {
        for (size_t f = 200; f < 260; ++f) sheet.faces[f].color = {1, 0.1f, 0.1f, 1};
    };
    auto corners = [&] {
        uint32_t* c = &sheet.indices[sheet.faces[400].first];
        std::rotate(c, c + 1, c + 4);
    };
    const std::vector<Step> steps = {
        {0.0f, {}},          {0.1f, {}},         {0.2f, {}},          {0.2f, lift(-0.2f)},
        {0.2f, colours},     {0.2f, lift(0.2f)}, {0.3f, {}},          {0.3f, corners},
        {0.3f, lift(-0.2f)}, {0.4f, {}, 1},      {0.4f, lift(0.2f)},  {0.4f, {}},
        {0.5f, {}},          {0.5f, colours, 1}, {0.5f, lift(-0.2f)}, {0.5f, lift(0.2f)},
    };
    DrawsEachStepAsFresh(lit, steps);
}

TEST(Reuse, AMeshTooLargeToKeepItsVerticesShowsEveryChangeAndMove) {
    // Past half a million vertices an item keeps only its primitives: frames
    // that change nothing, move the sheet, lift points, recolour faces or
    // draw on the caller's thread alone all match a fresh renderer.
    LitSheet lit(730);
    Mesh& sheet = lit.sheet;
    ASSERT_GT(sheet.vertices.size(), size_t(1) << 19);
    auto lift = [&] {
        for (size_t i = 0; i < sheet.vertices.size(); i += 4099)
            sheet.vertices[i].position.z -= 0.3f;
    };
    auto colours = [&] {
        for (size_t f = 0; f < sheet.faces.size(); f += 997) sheet.faces[f].color = {1, 0, 0, 1};
    };
    const std::vector<Step> steps = {{0, {}},       {0, {}},      {0.2f, {}},
                                     {0.2f, lift},  {0.2f, {}},   {0.2f, colours},
                                     {0.2f, {}, 1}, {0.2f, lift}, {0.3f, {}}};
    DrawsEachStepAsFresh(lit, steps);
}

TEST(Reuse, ALargeMeshDrawsAsTheCallersThreadAloneWhereverItsFacesReach) {
    // Face jobs of a mesh too large to keep its vertices make the vertices
    // they use themselves while those lie close together. Faces that reach
    // across the mesh, corners out of range, vertices in scattered order,
    // flat and specular light and outlines all give the picture the
    // caller's thread draws alone, in the first frame and after a move.
    struct Case {
        const char* name;
        std::function<void(Mesh&, DrawState&)> edit;
    };
    const Case cases[] = {
        {"as made", [](Mesh&, DrawState&) {}},
        {"a face reaching across",
         [](Mesh& m, DrawState&) { m.indices[4 * 1000 + 2] = uint32_t(m.vertices.size() - 1); }},
        {"corners out of range",
         [](Mesh& m, DrawState&) {
             for (size_t f = 0; f < m.faces.size(); f += 5003)
                 m.indices[m.faces[f].first + 1] = uint32_t(m.vertices.size() + f);
         }},
        {"scattered vertices",
         [](Mesh& m, DrawState&) {
             // Vertex i moves to i * step modulo the count (step prime to it).
             const size_t n = m.vertices.size(), step = 7919;
             std::vector<Vertex> moved(n);
             for (size_t i = 0; i < n; ++i) moved[i * step % n] = m.vertices[i];
             m.vertices.swap(moved);
             for (uint32_t& i : m.indices) i = uint32_t(i * step % n);
         }},
        {"flat light and highlights",
         [](Mesh& m, DrawState& st) {
             st.shade = Shade::Flat;
             m.materials.push_back({{}, {0.8f, 0.8f, 0.8f}, 12});
             for (size_t f = 0; f < m.faces.size(); f += 2) m.faces[f].material = 0;
         }},
        {"outlines", [](Mesh&, DrawState& st) { st.fill = Fill::Wireframe; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LitSheet lit(730);
        ASSERT_GT(lit.sheet.vertices.size(), size_t(1) << 19);
        c.edit(lit.sheet, lit.items[0].state);
        Renderer many, one;
        RenderSettings alone;
        alone.threads = 1;
        for (float x : {0.0f, 0.25f}) {
            lit.items[0].world = Matrix4::Translation({x, 0.1f, 0});
            Target a(W, H), b(W, H);
            for (Target* t : {&a, &b}) t->Clear(ClearTarget | ClearZBuffer, kBackground);
            many.Render(a, lit.view, lit.Lit());
            one.Render(b, lit.view, lit.Lit(), alone);
            EXPECT_TRUE(SameBits(a, b)) << "at x = " << x;
        }
    }
}

// A parallel point light aims at each item's own origin, as a directional
// light along the line from the light to that origin does; the lights of a
// scene without one serve all its items as one set.
TEST(Reuse, AParallelPointLightAimsAtEachItemsOwnOrigin) {
    Mesh cube = Cube(0.6f, {{0.8f, 0.8f, 0.8f, 1}});
    const Vec3 origins[] = {{-1, 0, 1}, {1.2f, 0.4f, 0.5f}};
    std::vector<DrawItem> items(2);
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].mesh = &cube;
        items[i].world = Matrix4::Translation(origins[i]);
    }
    std::vector<Light> aimed(2);
    aimed[0].type = LightType::Ambient;
    aimed[0].color = {0.2f, 0.2f, 0.2f};
    aimed[1].type = LightType::ParallelPoint;
    aimed[1].position = {0.5f, 3, -2};
    View view;
    view.viewport = {0, 0, W, H};
    const Vec3 eye{0.3f, 0.2f, -4};
    view.camera = Matrix4::LookTo(eye, Vec3{0, 0, 0} - eye, {0, 1, 0});

    Target together(W, H), apart(W, H);
    together.Clear(ClearTarget | ClearZBuffer, kBackground);
    Render(together, view, MakeScene(items, aimed));
    // Each item alone, under the directional light it meets.
    apart.Clear(ClearTarget | ClearZBuffer, kBackground);
    for (size_t i = 0; i < items.size(); ++i) {
        std::vector<Light> met = aimed;
        met[1].type = LightType::Directional;
        met[1].direction = origins[i] - aimed[1].position;
        Render(apart, view, MakeScene({items[i]}, met));
    }
    EXPECT_TRUE(SameBits(together, apart));
}
