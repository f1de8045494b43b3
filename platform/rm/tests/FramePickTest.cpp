// Viewport picks and ray picks through frame hierarchies.
#include <gtest/gtest.h>

#include "Expect.h"
#include "MeshFixtures.h"
#include "StageFixtures.h"
#include "rm/Errors.h"

#include <thread>

using namespace rm;

namespace {

// The cube fixture's side at z = -1 (facing the camera at -z).
int32_t NearSide(const MeshBuilder& cube) {
    for (int32_t f = 0; f < cube.GetFaceCount(); ++f)
        if (VecNear(cube.GetFace(f)->GetNormal(), {0, 0, -1}, 1e-5f)) return f;
    return -1;
}

std::vector<Frame*> Path(const std::vector<com::Ref<Frame>>& frames) {
    std::vector<Frame*> out;
    for (const auto& f : frames) out.push_back(f.Get());
    return out;
}

}  // namespace

TEST(ViewportPick, CentrePixelPicksTheFaceTowardsTheCameraWithItsFramePath) {
    Stage s;
    auto group = s.AddFrame();
    auto holder = s.AddFrame(group.Get());
    holder->SetPosition(s.scene.Get(), 0, 0, 2);
    auto cube = MakeCube();
    holder->AddVisual(cube.Get());
    // Without culling the ray crosses the far side as well: the visual is
    // still listed once, at its nearest face.
    for (CullMode cull : {CullMode::CounterClockwise, CullMode::None}) {
        s.device->SetCullMode(cull);
        auto hits = s.viewport->Pick(100, 75);
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_TRUE(hits[0].visual.Is(cube.Get()));
        EXPECT_EQ(Path(hits[0].frames),
                  (std::vector<Frame*>{s.scene.Get(), group.Get(), holder.Get()}));
        EXPECT_EQ(hits[0].description.faceIndex, NearSide(*cube));
        // A screen point: the pixel itself and the depth of z = 1 between
        // the front plane (1) and the back plane (100) of the camera at -5.
        const Vector p = hits[0].description.position;
        EXPECT_VEC_NEAR((Vector{p.x, p.y, 0}), (Vector{100, 75, 0}), 1e-3f);
        EXPECT_NEAR(p.z, (6.0 - 1) * 100 / (99 * 6.0), 1e-5);
        // Back to the world: the hit on the near side.
        EXPECT_VEC_NEAR(s.viewport->InverseTransform({p.x, p.y, p.z, 1}), (Vector{0, 0, 1}), 1e-3f);
    }
    EXPECT_TRUE(s.viewport->Pick(2, 2).empty());
    EXPECT_TRUE(s.viewport->Pick(-1, 75).empty());
    EXPECT_TRUE(s.viewport->Pick(200, 75).empty());
}

TEST(ViewportPick, ListsEveryVisualUnderThePixelNearestFirst) {
    Stage s;
    auto nearFrame = s.AddFrame(), farFrame = s.AddFrame();
    nearFrame->SetPosition(s.scene.Get(), 0, 0, 0);
    farFrame->SetPosition(s.scene.Get(), 0, 0, 6);
    auto nearCube = MakeCube(), farCube = MakeCube();
    farFrame->AddVisual(farCube.Get());  // first in the hierarchy
    nearFrame->AddVisual(nearCube.Get());
    auto hits = s.viewport->Pick(100, 75);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_TRUE(hits[0].visual.Is(nearCube.Get()));
    EXPECT_TRUE(hits[1].visual.Is(farCube.Get()));
    EXPECT_LT(hits[0].description.position.z, hits[1].description.position.z);
}

TEST(RayPick, ThroughTwoObjectsReturnsBothNearestFirstInTheReferenceFrame) {
    Engine engine;
    auto scene = engine.CreateFrame();
    auto a = engine.CreateFrame(scene.Get()), b = engine.CreateFrame(scene.Get());
    a->SetPosition(scene.Get(), 0, 0, 5);  // the farther one first in the tree
    b->SetPosition(scene.Get(), 0, 0, 0);
    auto far = MakeCube(), near = MakeCube();
    a->AddVisual(far.Get());
    b->AddVisual(near.Get());
    near->SetColorRGB(1, 0, 0);
    const int32_t side = NearSide(*near);
    // The ray's own frame: 10 back along z and turned half a turn about y,
    // so its +z points the other way.
    auto eye = engine.CreateFrame(scene.Get());
    eye->AddRotation(CombineType::Replace, 0, 1, 0, 3.141593f);
    eye->AddTranslation(CombineType::After, 0.25f, 0.5f, -10);
    const Ray ray{{0, 0, -1}, {0, 0, 0}};

    auto every = scene->RayPick(eye.Get(), ray, 0);
    ASSERT_EQ(every.size(), 4u);  // each cube's near and far side
    EXPECT_TRUE(every[0].visual.Is(near.Get()));
    EXPECT_TRUE(every[1].visual.Is(near.Get()));
    EXPECT_TRUE(every[2].visual.Is(far.Get()));
    EXPECT_TRUE(every[3].visual.Is(far.Get()));

    auto once = scene->RayPick(eye.Get(), ray, raypick::IgnoreFurtherPrimitives);
    ASSERT_EQ(once.size(), 2u);
    EXPECT_TRUE(once[0].visual.Is(near.Get()));
    EXPECT_TRUE(once[1].visual.Is(far.Get()));
    EXPECT_EQ(Path(once[1].frames), (std::vector<Frame*>{scene.Get(), a.Get()}));
    const RayPickDescription& d = once[0].description;
    EXPECT_EQ(d.faceIndex, side);
    // World (0.25, 0.5, -1) is 9 ahead of the ray's frame, whose axes are
    // turned: x and z change sign.
    EXPECT_VEC_NEAR(d.position, (Vector{0, 0, -9}), 1e-4f);
    EXPECT_VEC_NEAR(d.normal, (Vector{0, 0, 1}), 1e-4f);
    EXPECT_EQ(d.color, CreateColorRGB(1, 0, 0));
    // In world coordinates the same hits.
    auto world = scene->RayPick(nullptr, {{0, 0, 1}, {0.25f, 0.5f, -10}}, 2);
    ASSERT_EQ(world.size(), 2u);
    EXPECT_VEC_NEAR(world[0].description.position, (Vector{0.25f, 0.5f, -1}), 1e-4f);
    EXPECT_VEC_NEAR(world[1].description.position, (Vector{0.25f, 0.5f, 4}), 1e-4f);
}

TEST(RayPick, InterpolatesTextureCoordinatesAndVertexColours) {
    Engine engine;
    auto scene = engine.CreateFrame();
    auto quad = MakeQuad(1, 1);  // u across, v down, 0..1
    quad->SetVertexColor(0, CreateColorRGB(1, 0, 0));
    quad->SetVertexColor(1, CreateColorRGB(1, 0, 0));
    quad->SetVertexColor(2, CreateColorRGB(0, 0, 1));
    quad->SetVertexColor(3, CreateColorRGB(0, 0, 1));
    scene->AddVisual(quad.Get());
    auto hits = scene->RayPick(nullptr, {{0, 0, 1}, {0.5f, 0, -1}}, 0);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].description.tu, 0.75f, 1e-5f);
    EXPECT_NEAR(hits[0].description.tv, 0.5f, 1e-5f);
    EXPECT_NEAR(ColorGetRed(hits[0].description.color), 0.5f, 0.01f);
    EXPECT_NEAR(ColorGetBlue(hits[0].description.color), 0.5f, 0.01f);
}

TEST(RayPick, BoundingBoxPickFindsAMeshWhoseFacesTheRayMisses) {
    Engine engine;
    auto scene = engine.CreateFrame();
    // Two small triangles in opposite corners: the ray passes between them.
    auto mesh = com::New<MeshBuilder>();
    std::vector<Vector> v = {{-2, -2, 0}, {-2, -1, 0}, {-1, -2, 0},
                             {2, 2, 0},   {2, 1, 0},   {1, 2, 0}};
    std::vector<int32_t> data = {3, 0, 1, 2, 3, 3, 4, 5, 0};
    mesh->AddFaces(v, {}, data);
    auto holder = engine.CreateFrame(scene.Get());
    holder->SetPosition(scene.Get(), 0, 0, 3);
    holder->AddVisual(mesh.Get());
    const Ray ray{{0, 0, 1}, {0, 0, 0}};
    EXPECT_TRUE(scene->RayPick(scene.Get(), ray, 0).empty());
    auto boxes = scene->RayPick(scene.Get(), ray, raypick::OnlyBoundingBoxes);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].visual.Is(mesh.Get()));
    EXPECT_EQ(boxes[0].description.faceIndex, -1);
    EXPECT_VEC_NEAR(boxes[0].description.position, (Vector{0, 0, 3}), 1e-5f);
    // A box behind the ray's start is not hit.
    EXPECT_TRUE(scene->RayPick(scene.Get(), {{0, 0, -1}, {0, 0, 0}}, 1).empty());
}

TEST(RayPick, EnableFlagsDecideWhatIsPickedAndDrawn) {
    Stage s;
    auto hidden = MakeCube();
    hidden->SetColorRGB(1, 1, 1);
    hidden->SetQuality(quality::ShadeFlat | quality::LightOff | quality::FillSolid);
    auto holder = s.AddFrame();
    holder->AddVisual(hidden.Get());
    const Ray ray{{0, 0, 1}, {0, 0, -5}};
    struct Case {
        int32_t flags;
        bool drawn, picked;
    } cases[] = {{enable::All, true, true},
                 {enable::Pick, false, true},  // pickable but not drawn
                 {enable::Render, true, false},
                 {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        hidden->Enable(c.flags);
        QImage img = s.Shoot();
        EXPECT_EQ(PixelAt(img, 100, 75).r > 0x80, c.drawn);
        EXPECT_EQ(!s.viewport->Pick(100, 75).empty(), c.picked);
        EXPECT_EQ(!s.scene->RayPick(nullptr, ray, 0).empty(), c.picked);
        EXPECT_EQ(!s.scene->RayPick(nullptr, ray, 1).empty(), c.picked);
    }
}

TEST(RayPick, FromASubtreeListsTheWholePathAndRejectsAZeroDirection) {
    Engine engine;
    auto scene = engine.CreateFrame();
    auto mid = engine.CreateFrame(scene.Get());
    auto leaf = engine.CreateFrame(mid.Get());
    auto cube = MakeCube();
    leaf->AddVisual(cube.Get());
    auto hits = mid->RayPick(nullptr, {{0, 0, 1}, {0, 0, -5}}, 2);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(Path(hits[0].frames), (std::vector<Frame*>{scene.Get(), mid.Get(), leaf.Get()}));
    EXPECT_EQ(ErrorOf([&] { scene->RayPick(nullptr, {{0, 0, 0}, {0, 0, -5}}, 0); }), err::BadValue);
}

TEST(RayPick, NormalsStayPerpendicularInAStretchedReferenceFrame) {
    Engine engine;
    auto scene = engine.CreateFrame();
    // A slope through the origin facing -x and -z: the plane x + z = 0.
    auto slope = com::New<MeshBuilder>();
    std::vector<Vector> v = {{-2, 2, 2}, {2, 2, -2}, {2, -2, -2}, {-2, -2, 2}};
    std::vector<int32_t> data = {4, 0, 1, 2, 3, 0};
    slope->AddFaces(v, {}, data);
    scene->AddVisual(slope.Get());
    auto stretched = engine.CreateFrame(scene.Get());
    stretched->AddScale(CombineType::Replace, 2, 1, 1);
    // In the stretched frame the plane is 2x + z = 0.
    auto hits = scene->RayPick(stretched.Get(), {{0, 0, 1}, {0.5f, 0, -5}}, 0);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_VEC_NEAR(hits[0].description.position, (Vector{0.5f, 0, -1}), 1e-4f);
    const float s5 = std::sqrt(5.0f);
    EXPECT_VEC_NEAR(hits[0].description.normal, (Vector{-2 / s5, 0, -1 / s5}), 1e-4f);
}

// Picks keep a builder's conversion from call to call: a change of the
// builder, its positions or a material is seen by the next pick.
TEST(RayPick, APickAfterAChangeSeesTheChangedMesh) {
    Engine engine;
    auto scene = engine.CreateFrame();
    auto quad = MakeQuad(1, 1);
    scene->AddVisual(quad.Get());
    const Ray ray{{0, 0, 1}, {0.5f, 0.5f, -1}};
    ASSERT_EQ(scene->RayPick(nullptr, ray, 0).size(), 1u);
    auto view = [&] { return scene->RayPick(nullptr, ray, 0); };
    for (int32_t i = 0; i < quad->GetVertexCount(); ++i) {
        const Vector p = quad->GetVertex(i);
        quad->SetVertex(i, p.x, p.y, 2);
    }
    auto moved = view();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_NEAR(moved[0].description.position.z, 2, 1e-5f);
    // Bounding boxes follow the positions too.
    auto boxes = scene->RayPick(nullptr, ray, raypick::OnlyBoundingBoxes);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NEAR(boxes[0].description.position.z, 2, 1e-5f);
    quad->SetVertexColor(0, CreateColorRGB(0, 1, 0));
    quad->SetVertexColor(1, CreateColorRGB(0, 1, 0));
    quad->SetVertexColor(2, CreateColorRGB(0, 1, 0));
    quad->SetVertexColor(3, CreateColorRGB(0, 1, 0));
    EXPECT_NEAR(ColorGetGreen(view()[0].description.color), 1, 0.01f);
    quad->Empty();
    EXPECT_TRUE(view().empty());
}

// After points of a mesh move, a pick finds what a pick of a mesh built
// afresh from the moved points finds, bit for bit, whether the kept copy
// follows the points in place or is made again (a quad turned concave, a
// normal set to zero).
TEST(RayPick, APickAfterPointsMovedMatchesAFreshMesh) {
    uint32_t seed = 99;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    auto in = [&](float lo, float hi) { return lo + (hi - lo) * rnd(); };
    constexpr int n = 24;
    std::vector<Vector> points;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            points.push_back({float(x) / n * 4 - 2, float(y) / n * 4 - 2, in(-0.05f, 0.05f)});
    std::vector<Vector> normals = {{0, 0, -1}, {0, 0.6f, -0.8f}};
    std::vector<int32_t> data;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int32_t a = y * (n + 1) + x;
            data.push_back(4);
            for (int32_t v : {a, a + n + 1, a + n + 2, a + 1}) data.insert(data.end(), {v, v % 2});
        }
    data.push_back(0);
    Engine engine;
    auto scene = engine.CreateFrame();
    auto mesh = com::New<MeshBuilder>();
    mesh->AddFaces(points, normals, data);
    scene->AddVisual(mesh.Get());
    size_t hits = 0;
    for (int edit = 0; edit < 40; ++edit) {
        const int moved = edit % 8 == 7 ? 300 : 2;
        std::vector<int32_t> touched;
        for (int k = 0; k < moved; ++k) {
            const int32_t i = int32_t(rnd() * float(points.size() - 1));
            touched.push_back(i);
            const float reach = edit % 5 == 4 ? 0.5f : 0.05f;
            points[size_t(i)] = {points[size_t(i)].x + in(-reach, reach),
                                 points[size_t(i)].y + in(-reach, reach),
                                 points[size_t(i)].z + in(-reach, reach)};
            mesh->SetVertex(i, points[size_t(i)].x, points[size_t(i)].y, points[size_t(i)].z);
        }
        if (edit % 6 == 2) {
            // A pick that misses the mesh between the move and a change of
            // normals alone: the next pick still sees the moved points.
            EXPECT_TRUE(scene->RayPick(nullptr, {{0, 0, -1}, {0, 0, -20}}, 0).empty());
            mesh->SetNormal(0, normals[0].x, normals[0].y, normals[0].z);
        }
        if (edit == 20) normals[1] = {0, 0, 0};
        if (edit == 20 || edit == 30) mesh->SetNormal(1, normals[1].x, normals[1].y, normals[1].z);
        if (edit == 30) normals[1] = {0.6f, 0, -0.8f}, mesh->SetNormal(1, 0.6f, 0, -0.8f);
        Engine other;
        auto freshScene = other.CreateFrame();
        auto fresh = com::New<MeshBuilder>();
        fresh->AddFaces(points, normals, data);
        freshScene->AddVisual(fresh.Get());
        for (int r = 0; r < 40; ++r) {
            // The first rays aim at the moved points.
            const size_t at = r < 4 && size_t(r) < touched.size()
                                  ? size_t(touched[size_t(r)])
                                  : size_t(rnd() * float(points.size() - 1));
            const Vector target = points[at];
            const Vector origin{in(-6, 6), in(-6, 6), -8};
            const Ray ray{VectorSubtract(target, origin), origin};
            const auto got = scene->RayPick(nullptr, ray, 0);
            const auto want = freshScene->RayPick(nullptr, ray, 0);
            ASSERT_EQ(got.size(), want.size()) << edit << " " << r;
            for (size_t h = 0; h < got.size(); ++h) {
                const RayPickDescription &a = got[h].description, &b = want[h].description;
                EXPECT_EQ(a.faceIndex, b.faceIndex);
                EXPECT_EQ(a.position.x, b.position.x);
                EXPECT_EQ(a.position.y, b.position.y);
                EXPECT_EQ(a.position.z, b.position.z);
                EXPECT_EQ(a.normal.x, b.normal.x);
                EXPECT_EQ(a.normal.z, b.normal.z);
            }
            hits += got.size();
        }
    }
    EXPECT_GT(hits, 800u);
}

// A view drawing a mesh on one thread while another view picks it on
// another: the picks read the renderer's copy only while no draw changes it,
// and find what picks of a mesh never drawn find, round after round of moved
// points.
TEST(ViewportPick, PicksWhileAnotherViewDrawsTheSameMeshFindWhatTheyWouldAlone) {
    constexpr int n = 60;
    std::vector<Vector> points;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            points.push_back({float(x) / n * 4 - 2, float(y) / n * 3 - 1.5f, 0});
    std::vector<int32_t> data;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int32_t a = y * (n + 1) + x;
            data.push_back(4);
            for (int32_t v : {a, a + n + 1, a + n + 2, a + 1}) data.insert(data.end(), {v, 0});
        }
    data.push_back(0);
    const std::vector<Vector> normals = {{0, 0, -1}};
    auto mesh = com::New<MeshBuilder>();
    mesh->AddFaces(points, normals, data);
    Stage drawn, picked;
    drawn.scene->AddVisual(mesh.Get());
    picked.scene->AddVisual(mesh.Get());
    for (int round = 0; round < 4; ++round) {
        for (size_t i = 0; i < points.size(); i += 7) {
            points[i].z = float(round % 3) * 0.1f - float(i % 5) * 0.05f;
            mesh->SetVertex(int32_t(i), points[i].x, points[i].y, points[i].z);
        }
        Stage fresh;
        auto never = com::New<MeshBuilder>();
        never->AddFaces(points, normals, data);
        fresh.scene->AddVisual(never.Get());
        // The nearest face and its depth at a grid of pixels.
        auto nearest = [](Viewport& view) {
            std::vector<std::pair<int32_t, float>> out;
            for (int y = 0; y < 150; y += 7)
                for (int x = 0; x < 200; x += 7) {
                    const auto hits = view.Pick(x, y);
                    out.push_back(hits.empty() ? std::pair{-1, 0.0f}
                                               : std::pair{hits[0].description.faceIndex,
                                                           hits[0].description.position.z});
                }
            return out;
        };
        const auto want = nearest(*fresh.viewport);
        std::thread draw([&] {
            for (int k = 0; k < 6; ++k) drawn.Shoot();
        });
        for (int pass = 0; pass < 3; ++pass)
            EXPECT_EQ(nearest(*picked.viewport), want) << "round " << round << ", pass " << pass;
        draw.join();
    }
}
