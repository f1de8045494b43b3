#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestSupport.h"

using namespace rm::raster;
using namespace rm::raster::testing;

TEST(Pick, RayHitsComeNearestFirstWithInterpolatedDetails) {
    // Two quads at z = 5 and z = 2 (listed far first), a ray along +z.
    Mesh m;
    for (float z : {5.0f, 2.0f}) {
        Mesh q = Quad(1);
        Face f = q.faces[0];
        f.first = uint32_t(m.indices.size());
        f.color = {z / 10, 0, 0, 1};
        for (Vertex v : q.vertices) {
            v.position.z = z;
            m.indices.push_back(uint32_t(m.vertices.size()));
            m.vertices.push_back(v);
        }
        m.faces.push_back(f);
    }
    Matrix4 world = Matrix4::Translation({10, 0, 0});
    Ray ray{{10.5f, 0.5f, -1}, {0, 0, 1}};
    std::vector<RayHit> hits = RayPick(m, world, ray);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].face, 1u);
    EXPECT_NEAR(hits[0].distance, 3, 1e-5);
    EXPECT_NEAR(hits[0].position.x, 10.5f, 1e-5);
    EXPECT_NEAR(hits[0].position.z, 2, 1e-5);
    // Quad corners: (-1,1) uv (0,0), (1,1) (1,0), (1,-1) (1,1), (-1,-1) (0,1);
    // the point (0.5, 0.5) maps to u 0.75, v 0.25.
    EXPECT_NEAR(hits[0].u, 0.75f, 1e-5);
    EXPECT_NEAR(hits[0].v, 0.25f, 1e-5);
    EXPECT_NEAR(hits[0].normal.z, -1, 1e-5);
    EXPECT_NEAR(hits[0].color.r, 0.2f, 1e-6);
    EXPECT_EQ(hits[1].face, 0u);
    // The barycentrics rebuild the hit point from the fan triangle's corners.
    const RayHit& h = hits[0];
    const uint32_t* idx = &m.indices[m.faces[h.face].first];
    Vec3 p = m.vertices[idx[0]].position * (1 - h.b1 - h.b2) +
             m.vertices[idx[h.triangle + 1]].position * h.b1 +
             m.vertices[idx[h.triangle + 2]].position * h.b2;
    EXPECT_NEAR(p.x + 10, h.position.x, 1e-5);
    EXPECT_NEAR(p.y, h.position.y, 1e-5);

    // Vertex colours interpolate when the mesh takes colours from vertices.
    m.colorSource = ColorSource::Vertex;
    for (Vertex& v : m.vertices) v.color = {0, 1, 0, 1};
    EXPECT_NEAR(RayPick(m, world, ray)[0].color.g, 1, 1e-6);

    // From behind, both faces are still hit; beside or behind the ray, none.
    EXPECT_EQ(RayPick(m, world, Ray{{10.5f, 0.5f, 9}, {0, 0, -1}}).size(), 2u);
    EXPECT_TRUE(RayPick(m, world, Ray{{13, 0, -1}, {0, 0, 1}}).empty());
    EXPECT_TRUE(RayPick(m, world, Ray{{10.5f, 0.5f, 9}, {0, 0, 1}}).empty());
    // Degenerate input never hits and never crashes.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(RayPick(m, world, Ray{{nan, 0, 0}, {0, 0, 1}}).empty());
    EXPECT_TRUE(RayPick(m, world, Ray{{10.5f, 0.5f, -1}, {0, 0, 0}}).empty());
    Mesh broken = m;
    broken.faces.push_back(Face{});
    broken.indices.push_back(1000);
    Face bad;
    bad.first = uint32_t(broken.indices.size() - 1);
    bad.count = 3;
    broken.faces.push_back(bad);
    EXPECT_EQ(RayPick(broken, world, ray).size(), 2u);
}

TEST(Pick, RayAgainstBoxes) {
    Box b{{-1, -1, -1}, {1, 2, 3}};
    struct Case {
        Ray ray;
        bool hit;
        float distance;
    };
    const Case cases[] = {
        {{{0, 0, -5}, {0, 0, 1}}, true, 4},    // straight in
        {{{0, 0, 0}, {0, 0, 1}}, true, 0},     // starts inside
        {{{0, 0, 5}, {0, 0, 1}}, false, 0},    // box behind
        {{{5, 0, -5}, {0, 0, 1}}, false, 0},   // parallel, beside
        {{{1, 2, -5}, {0, 0, 1}}, true, 4},    // along an edge
        {{{-5, -5, -5}, {1, 1, 1}}, true, 4},  // diagonal into a corner
        {{{-5, 0, 0}, {1, 0, 0}}, true, 4},    // along x
    };
    for (const Case& c : cases) {
        float d = -1;
        EXPECT_EQ(RayBox(c.ray, b, &d), c.hit);
        if (c.hit) {
            EXPECT_NEAR(d, c.distance, 1e-5);
        }
    }
    EXPECT_FALSE(RayBox({{0, 0, -5}, {0, 0, 1}}, Bounds(Mesh{}, Matrix4{}), nullptr));
    Box cube = Bounds(Cube(1, {}), Matrix4::Translation({5, 0, 0}));
    EXPECT_FLOAT_EQ(cube.min.x, 4);
    EXPECT_FLOAT_EQ(cube.max.x, 6);
}

TEST(Pick, ViewportPickMatchesWhatIsDrawn) {
    View v;
    v.viewport = {0, 0, 80, 60};
    v.camera = Matrix4::LookTo({0, 0, -6}, {0, 0, 1}, {0, 1, 0});
    Mesh cube = Cube(1, {{1, 0, 0, 1}});
    Mesh wall = Quad(10);
    DrawItem items[2];
    items[0].mesh = &wall;
    items[0].world = Matrix4::Translation({0, 0, 5});
    items[1].mesh = &cube;
    items[1].world = Matrix4::Rotation({0, 1, 0}, 0.4f);
    for (DrawItem& it : items) it.state.lighting = false;
    Scene scene;
    scene.items = items;
    scene.itemCount = 2;
    Target t(80, 60);
    t.Clear(ClearTarget | ClearZBuffer, 0);
    Render(t, v, scene);

    for (auto [px, py] : {std::pair{40, 30}, std::pair{33, 27}, std::pair{5, 5}}) {
        std::vector<ViewportHit> hits = PickAt(v, scene, float(px), float(py));
        ASSERT_FALSE(hits.empty()) << px << "," << py;
        const ViewportHit& first = hits.front();
        EXPECT_NEAR(first.screen.x, px, 1e-3);
        EXPECT_NEAR(first.screen.y, py, 1e-3);
        // The nearest hit is what the z-buffer kept at that pixel.
        EXPECT_NEAR(first.screen.z, t.DepthAt(px, py), 1e-4);
        EXPECT_EQ(first.item, (px == 5 ? 0u : 1u));
        for (size_t i = 1; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].screen.z, hits[i].screen.z);
    }
    // The cube's back faces are culled: through the centre only its front
    // face and the wall are hit; with culling off the back face is too.
    EXPECT_EQ(PickAt(v, scene, 40, 30).size(), 2u);
    items[1].state.cull = Cull::None;
    EXPECT_EQ(PickAt(v, scene, 40, 30).size(), 3u);
    // Off every mesh: nothing.
    View away = v;
    away.camera = Matrix4::LookTo({0, 0, -6}, {0, 0, -1}, {0, 1, 0});
    EXPECT_TRUE(PickAt(away, scene, 40, 30).empty());
}

TEST(Pick, CubeFacesAreFrontFacesFromOutside) {
    // Clockwise seen from outside (left-handed): (b - a) x (c - a) points out.
    // Every lit picture and cull test built on the test cube relies on it.
    Mesh c = Cube(1, {});
    for (const Face& f : c.faces) {
        const uint32_t* idx = &c.indices[f.first];
        Vec3 a = c.vertices[idx[0]].position, b = c.vertices[idx[1]].position,
             d = c.vertices[idx[2]].position;
        EXPECT_GT(Dot(Cross(b - a, d - a), a + d), 0);
    }
}

// The face tree only narrows the search: over random soups of triangles and
// quads, random placements and random rays, it finds what the plain pick
// finds, in the same order, bit for bit.
TEST(Pick, TheFaceTreeFindsExactlyWhatThePlainPickFinds) {
    uint32_t seed = 12345;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    auto in = [&](float lo, float hi) { return lo + (hi - lo) * rnd(); };
    size_t checked = 0, hits = 0;
    for (int round = 0; round < 20; ++round) {
        Mesh m;
        const int faces = 50 + round * 40;
        for (int f = 0; f < faces; ++f) {
            const int corners = f % 5 == 0 ? 4 : 3;
            Face face;
            face.first = uint32_t(m.indices.size());
            face.count = uint32_t(corners);
            const Vec3 c{in(-5, 5), in(-5, 5), in(-5, 5)};
            const float r = round % 3 == 0 ? 0.05f : 0.6f;
            for (int k = 0; k < corners; ++k) {
                Vertex v;
                v.position = corners == 4 ? c + Vec3{k == 1 || k == 2 ? r : -r, k < 2 ? r : -r, 0}
                                          : c + Vec3{in(-r, r), in(-r, r), in(-r, r)};
                m.indices.push_back(uint32_t(m.vertices.size()));
                m.vertices.push_back(v);
            }
            m.faces.push_back(face);
        }
        // A face with a bad index, and a degenerate one, to be passed over.
        m.faces.push_back({uint32_t(m.indices.size()), 3});
        m.indices.insert(m.indices.end(), {0, 1, 99999});
        const Matrix4 world = Matrix4::Rotation({in(-1, 1), in(-1, 1), 1}, in(-3, 3)) *
                              Matrix4::Scale({in(0.2f, 3), in(0.2f, 3), in(0.2f, 3)}) *
                              Matrix4::Translation({in(-10, 10), in(-10, 10), in(-10, 10)});
        const FaceTree tree(m);
        for (int r = 0; r < 200; ++r) {
            // Rays aimed at a random vertex, so that many of them hit.
            const Vec3 target = TransformPoint(
                m.vertices[size_t(rnd() * float(m.vertices.size() - 1))].position, world);
            const Vec3 origin{in(-40, 40), in(-40, 40), in(-40, 40)};
            const Ray ray{origin, Normalize(target - origin + Vec3{in(-0.1f, 0.1f), 0, 0})};
            const std::vector<RayHit> plain = RayPick(m, world, ray);
            const std::vector<RayHit> fast = RayPick(m, world, ray, tree);
            ASSERT_EQ(plain.size(), fast.size()) << round << " " << r;
            for (size_t i = 0; i < plain.size(); ++i) {
                EXPECT_EQ(plain[i].face, fast[i].face);
                EXPECT_EQ(plain[i].distance, fast[i].distance);
                EXPECT_EQ(plain[i].position.x, fast[i].position.x);
            }
            ++checked;
            hits += plain.size();
        }
    }
    EXPECT_EQ(checked, 4000u);
    EXPECT_GT(hits, 2000u);  // the rays do hit
}

// A tree refit after vertices moved finds what a tree built anew finds, and
// what the plain pick finds, bit for bit: over random moves of a few points,
// of many, and of all of them, and random rays.
TEST(Pick, ARefitFaceTreeFindsWhatATreeBuiltAnewFinds) {
    uint32_t seed = 777;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    auto in = [&](float lo, float hi) { return lo + (hi - lo) * rnd(); };
    // A bumpy 40 x 40 grid of quads and triangles sharing their corners.
    constexpr int n = 40;
    Mesh m;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) {
            Vertex v;
            v.position = {float(x) / n * 4 - 2, float(y) / n * 4 - 2, in(-0.05f, 0.05f)};
            m.vertices.push_back(v);
        }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const uint32_t a = uint32_t(y * (n + 1) + x), b = a + 1, c = a + n + 2, d = a + n + 1;
            if ((x + y) % 3 == 0) {
                m.faces.push_back({uint32_t(m.indices.size()), 3});
                m.indices.insert(m.indices.end(), {a, b, c});
                m.faces.push_back({uint32_t(m.indices.size()), 3});
                m.indices.insert(m.indices.end(), {a, c, d});
            } else {
                m.faces.push_back({uint32_t(m.indices.size()), 4});
                m.indices.insert(m.indices.end(), {a, b, c, d});
            }
        }
    m.faces.push_back({uint32_t(m.indices.size()), 3});  // a bad index, passed over
    m.indices.insert(m.indices.end(), {0, 1, 99999});
    const Matrix4 world =
        Matrix4::Rotation({0.3f, 1, 0.2f}, 0.7f) * Matrix4::Translation({1, -2, 6});
    // One tree refit whole, one told which points moved.
    FaceTree refit(m), partial(m);
    size_t checked = 0, hits = 0, refits = 0, partialRefits = 0;
    for (int edit = 0; edit < 40; ++edit) {
        // Mostly a few points nudged (now and then out past the others),
        // sometimes many points far.
        const int moved = edit % 10 == 9 ? int(m.vertices.size()) : edit % 4 == 3 ? 200 : 3;
        const float reach = edit % 10 == 9 ? 0.4f : edit % 4 == 3 ? 0.8f : 0.3f;
        std::vector<uint32_t> which;
        for (int k = 0; k < moved; ++k) {
            which.push_back(uint32_t(rnd() * float(m.vertices.size() - 1)));
            Vec3& p = m.vertices[which.back()].position;
            p = p + Vec3{in(-reach, reach), in(-reach, reach), in(-reach, reach)};
            if (edit % 7 == 5 && k == 0) p.z += 3;
        }
        if (refit.Refit(m))
            ++refits;
        else
            refit = FaceTree(m);
        if (partial.Refit(m, which))
            ++partialRefits;
        else
            partial = FaceTree(m);
        const FaceTree fresh(m);
        for (int r = 0; r < 100; ++r) {
            const Vec3 target = TransformPoint(
                m.vertices[size_t(rnd() * float(m.vertices.size() - 1))].position, world);
            const Vec3 origin{in(-20, 20), in(-20, 20), in(-20, 0)};
            const Ray ray{origin, Normalize(target - origin)};
            const std::vector<RayHit> built = RayPick(m, world, ray, fresh);
            for (const FaceTree* tree : {&refit, &partial}) {
                const std::vector<RayHit> kept = RayPick(m, world, ray, *tree);
                ASSERT_EQ(built.size(), kept.size()) << edit << " " << r;
                for (size_t i = 0; i < built.size(); ++i) {
                    EXPECT_EQ(built[i].face, kept[i].face);
                    EXPECT_EQ(built[i].distance, kept[i].distance);
                    EXPECT_EQ(built[i].position.x, kept[i].position.x);
                }
            }
            const std::vector<RayHit> kept = RayPick(m, world, ray, partial);
            if (r % 10 == 0) {
                const std::vector<RayHit> plain = RayPick(m, world, ray);
                ASSERT_EQ(plain.size(), kept.size()) << edit << " " << r;
                for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(plain[i].face, kept[i].face);
            }
            ++checked;
            hits += built.size();
        }
    }
    EXPECT_EQ(checked, 4000u);
    EXPECT_GT(hits, 2000u);
    EXPECT_GT(refits, 30u);  // small moves are refit, not built anew
    EXPECT_GT(partialRefits, 30u);
}

// A face that loses its box (every corner not a number) or gains one leaves
// the refit to a new build; so does another mesh's face count.
TEST(Pick, ARefitGivesWayWhereTheTreeWouldBeWrong) {
    Mesh m = Quad(1);
    m.faces.push_back(m.faces[0]);
    const FaceTree tree(m);
    FaceTree kept = tree;
    EXPECT_TRUE(kept.Refit(m));
    Mesh lost = m;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Vertex& v : lost.vertices) v.position = {nan, nan, nan};
    EXPECT_FALSE(kept.Refit(lost));
    FaceTree fromLost(lost);
    EXPECT_FALSE(fromLost.Refit(m));
    Mesh fewer = m;
    fewer.faces.pop_back();
    kept = tree;
    EXPECT_FALSE(kept.Refit(fewer));
}

// Trees of meshes large enough that their build splits across the worker
// pool find what the plain pick finds, bit for bit: a flat grid, degenerate
// faces among good ones, faces sharing one centre, tiny and huge coordinates
// and a dense cluster beside a far outlier; and so do they once refit.
TEST(Pick, FaceTreesOfLargeMeshesFindWhatThePlainPickFinds) {
    uint32_t seed = 4242;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    auto in = [&](float lo, float hi) { return lo + (hi - lo) * rnd(); };
    auto addFace = [](Mesh& m, std::initializer_list<Vec3> corners) {
        m.faces.push_back({uint32_t(m.indices.size()), uint32_t(corners.size())});
        for (const Vec3& p : corners) {
            m.indices.push_back(uint32_t(m.vertices.size()));
            Vertex v;
            v.position = p;
            m.vertices.push_back(v);
        }
    };
    constexpr int n = 150;  // 22500 faces: more than one chunk and part
    auto grid = [&](float scale, Vec3 at) {
        Mesh m;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const Vec3 a = at + Vec3{float(x), float(y), 0} * scale;
                addFace(m, {a, a + Vec3{scale, 0, 0}, a + Vec3{scale, scale, 0},
                            a + Vec3{0, scale, 0}});
            }
        return m;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Mesh mesh;
    };
    std::vector<Case> cases;
    cases.push_back({"flat grid", grid(1, {-100, -100, 0})});
    {
        Mesh m = grid(1, {-100, -100, 0});
        for (int i = 0; i < 5000; ++i) {
            const Vec3 c{in(-100, 100), in(-100, 100), in(-1, 1)};
            switch (i % 4) {
                case 0:  // no area
                    addFace(m, {c, c, c});
                    break;
                case 1:  // corners on a line
                    addFace(m, {c, c + Vec3{1, 0, 0}, c + Vec3{2, 0, 0}});
                    break;
                case 2:  // a corner not a number
                    addFace(m, {c, c + Vec3{1, 0, 0}, Vec3{nan, 0, 0}});
                    break;
                default:  // a bad index, and too few corners
                    m.faces.push_back({uint32_t(m.indices.size()), 3});
                    m.indices.insert(m.indices.end(), {0, 1, 9999999});
                    m.faces.push_back({0, 2});
            }
        }
        cases.push_back({"degenerate faces", std::move(m)});
    }
    {
        Mesh m;  // triangles turned about one centre
        for (int i = 0; i < 30000; ++i) {
            const float a = float(i) * 0.001f, r = 1 + float(i % 7);
            const Vec3 u{std::cos(a) * r, std::sin(a) * r, float(i % 5) * 0.1f};
            addFace(m, {u, Vec3{0, 0, 0} - u + Vec3{0, 0, 0.2f}, Vec3{-u.y, u.x, -u.z}});
        }
        cases.push_back({"equal centres", std::move(m)});
    }
    // As far as the exact test's products stay finite and above zero.
    cases.push_back({"tiny", grid(1e-15f, {0, 0, 1e-15f})});
    cases.push_back({"huge", grid(1e9f, {-1e11f, 0, 0})});
    {
        Mesh m = grid(1e-3f, {0, 0, 0});
        addFace(m, {{1e6f, 0, 0}, {1e6f + 1, 0, 0}, {1e6f, 1, 0}});
        cases.push_back({"cluster and outlier", std::move(m)});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh& m = c.mesh;
        const FaceTree tree(m);
        FaceTree refit = tree;
        size_t hits = 0;
        auto check = [&](const FaceTree& t, int rays) {
            for (int r = 0; r < rays; ++r) {
                // At a point of a random face, from a random side.
                const Face& f = m.faces[size_t(rnd() * float(m.faces.size() - 1))];
                if (f.count < 3 || f.first + 2 >= m.indices.size() ||
                    m.indices[f.first + 2] >= m.vertices.size())
                    continue;
                const Vec3 a = m.vertices[m.indices[f.first]].position;
                const Vec3 b = m.vertices[m.indices[f.first + 2]].position;
                const Vec3 target = a + (b - a) * in(0.1f, 0.9f);
                const Vec3 dir = Normalize(Vec3{in(-1, 1), in(-1, 1), in(0.2f, 1)});
                const float reach = Length(b - a) * 50;
                const Ray ray{target - dir * reach, dir};
                const std::vector<RayHit> plain = RayPick(m, Matrix4{}, ray);
                const std::vector<RayHit> fast = RayPick(m, Matrix4{}, ray, t);
                ASSERT_EQ(plain.size(), fast.size()) << r;
                for (size_t i = 0; i < plain.size(); ++i) {
                    EXPECT_EQ(plain[i].face, fast[i].face) << r;
                    EXPECT_EQ(plain[i].distance, fast[i].distance) << r;
                }
                hits += plain.size();
            }
        };
        check(tree, 40);
        // A few points nudged, then all moved: refit whole and in part.
        std::vector<uint32_t> moved;
        for (int k = 0; k < 50; ++k) {
            moved.push_back(uint32_t(rnd() * float(m.vertices.size() - 1)));
            Vec3& p = m.vertices[moved.back()].position;
            p = p * 0.999f;
        }
        FaceTree partial = tree;
        if (!partial.Refit(m, moved)) partial = FaceTree(m);
        check(partial, 20);
        for (Vertex& v : m.vertices) v.position = v.position * 1.001f;
        if (!refit.Refit(m)) refit = FaceTree(m);
        check(refit, 20);
        EXPECT_GT(hits, 40u);
    }
}
