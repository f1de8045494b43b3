// Faces as exporters write them, L- and U-shaped: drawn and picked as their
// outlines are, not as fans from their first corners.
#include <gtest/gtest.h>

#include <rm/testing/XFileFixtures.h>
#include "Expect.h"
#include "StageFixtures.h"
#include "rm/XFile.h"

#include <QFile>
#include <QTemporaryDir>

using namespace rm;

namespace {

// The exporter fixture loaded through the split into frames below the stage's
// scene, unlit, with a two-colour checker as its texture.
struct Model {
    explicit Model(Stage& s) {
        EXPECT_TRUE(
            Checker(4, 0xffc08040u, 0xfff0e0c0u, 2).save(dir.filePath(rmtest::kTextureName)));
        QFile f(dir.filePath("model.x"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(rmtest::ExporterText()));
        f.close();
        xfile::Split split = xfile::SplitFile(f.fileName().toStdString());
        for (const auto& sf : split.frames) {
            Frame* parent = sf.parent >= 0 ? frames[size_t(sf.parent)].Get() : s.scene.Get();
            auto frame = s.AddFrame(parent);
            frame->SetLocalTransform(sf.transform);
            frames.push_back(frame);
        }
        for (const auto& sm : split.meshes) {
            sm.mesh->SetQuality(quality::ShadeFlat | quality::LightOff | quality::FillSolid);
            frames[size_t(sm.frame)]->AddVisual(sm.mesh.Get());
            meshes.push_back(sm.mesh);
        }
        s.Look({0, 0.125f, -6}, {0, 0, 1});
    }
    QTemporaryDir dir;
    std::vector<com::Ref<Frame>> frames;
    std::vector<com::Ref<MeshBuilder>> meshes;  // the L, then the square and the U
};

// The pixel that shows a point of the scene.
std::pair<int32_t, int32_t> PixelOf(const Stage& s, const Vector& p) {
    Vector4 v = s.viewport->Transform(p);
    return {int32_t(v.x / v.w), int32_t(v.y / v.w)};
}

}  // namespace

TEST(ConcaveFaces, DrawnWithTheirNotchesOpen) {
    // On the left a U (open upwards) with a small square on its left arm, on
    // the right an L; both checkered in brown and cream on the dark
    // background, which shows through both notches.
    Stage s;
    Model m(s);
    const QImage picture = s.Shoot();
    EXPECT_EQ(CompareGolden(picture, "concave_faces"), "");
    const Rgb background = PixelAt(picture, 0, 0);
    for (const Vector& notch : {Vector{-1.5f, 0.25f, 0}, Vector{1.75f, 0.25f, 0}}) {
        auto [x, y] = PixelOf(s, notch);
        const Rgb c = PixelAt(picture, x, y);
        EXPECT_EQ(c.r, background.r) << x << ", " << y;
        EXPECT_EQ(c.g, background.g) << x << ", " << y;
    }
}

TEST(ConcaveFaces, PicksThroughTheNotchFindNothingAndFacesKeepTheFileIndexes) {
    Stage s;
    Model m(s);
    for (const Vector& notch : {Vector{-1.5f, 0.25f, 0}, Vector{1.75f, 0.25f, 0}}) {
        auto [x, y] = PixelOf(s, notch);
        EXPECT_TRUE(s.viewport->Pick(x, y).empty()) << x << ", " << y;
        EXPECT_TRUE(s.scene->RayPick(nullptr, {{0, 0, 1}, {notch.x, notch.y, -5}}, 0).empty());
    }
    // The U's right arm: the U is face 1 of its mesh, after the square.
    auto [x, y] = PixelOf(s, {-0.75f, 0.25f, 0});
    auto hits = s.viewport->Pick(x, y);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].visual.Get(), m.meshes[1].Get());
    EXPECT_EQ(hits[0].description.faceIndex, 1);
    auto rays = s.scene->RayPick(nullptr, {{0, 0, 1}, {1.25f, -0.75f, -5}}, 0);  // the L's foot
    ASSERT_EQ(rays.size(), 1u);
    EXPECT_EQ(rays[0].visual.Get(), m.meshes[0].Get());
    EXPECT_EQ(rays[0].description.faceIndex, 0);
    EXPECT_VEC_NEAR(rays[0].description.position, (Vector{1.25f, -0.75f, 0}), 1e-5f);
}

// Picks of a drawn mesh read the renderer's copy of it while that copy is
// of the mesh as it is and cut as a new copy would be. The copy keeps its
// cuts while points move; picks then find, bit for bit, what picks of a mesh
// never drawn find: after moves that change the cuts of faces that are not
// convex, and after the copy is made again.
TEST(ConcaveFaces, PicksOfADrawnMeshFindWhatPicksOfAMeshNeverDrawnFind) {
    uint32_t seed = 31;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    auto in = [&](float lo, float hi) { return lo + (hi - lo) * rnd(); };
    // Squares out of sight, enough that the U's come in a later part of the
    // checks that spread over threads; then a row of U outlines (open
    // upwards) and a square, in the z = 0 plane.
    std::vector<Vector> points;
    std::vector<int32_t> data;
    for (int q = 0; q < 20000; ++q) {
        const int32_t first = int32_t(points.size());
        const float x = 1000 + float(q % 100) * 2, y = float(q / 100) * 2;
        for (Vector p :
             {Vector{x, y, 0}, Vector{x + 1, y, 0}, Vector{x + 1, y - 1, 0}, Vector{x, y - 1, 0}})
            points.push_back(p);
        data.push_back(4);
        for (int32_t k = 0; k < 4; ++k) data.insert(data.end(), {first + k, 0});
    }
    const int32_t firstU = int32_t(points.size());
    for (int u = 0; u < 4; ++u) {
        const float x = -4 + 2 * float(u);
        const int32_t first = int32_t(points.size());
        for (auto [px, py] : {std::pair{0.0f, 0.0f},
                              {0.0f, 1.5f},
                              {0.5f, 1.5f},
                              {0.5f, 0.5f},
                              {1.0f, 0.5f},
                              {1.0f, 1.5f},
                              {1.5f, 1.5f},
                              {1.5f, 0.0f}})
            points.push_back({x + px, py - 0.75f, 0});
        data.push_back(8);
        for (int32_t k = 0; k < 8; ++k) data.insert(data.end(), {first + k, 0});
    }
    const int32_t square = int32_t(points.size());
    for (Vector p :
         {Vector{4, 0.5f, 0}, Vector{5, 0.5f, 0}, Vector{5, -0.5f, 0}, Vector{4, -0.5f, 0}})
        points.push_back(p);
    data.push_back(4);
    for (int32_t k = 0; k < 4; ++k) data.insert(data.end(), {square + k, 0});
    data.push_back(0);
    const std::vector<Vector> normals = {{0, 0, -1}};

    Stage s;
    s.Look({0.5f, 0, -9}, {0, 0, 1});
    auto mesh = com::New<MeshBuilder>();
    mesh->AddFaces(points, normals, data);
    s.scene->AddVisual(mesh.Get());
    size_t hits = 0;
    for (int edit = 0; edit < 24; ++edit) {
        if (edit > 0) {
            // Corners of the U's moved, far enough now and then to turn a
            // notch inside out or shut it.
            for (int k = 0; k < 6; ++k) {
                const int32_t i = firstU + int32_t(rnd() * float(square - firstU - 1));
                const float reach = edit % 3 == 0 ? 0.6f : 0.15f;
                points[size_t(i)].x += in(-reach, reach);
                points[size_t(i)].y += in(-reach, reach);
                mesh->SetVertex(i, points[size_t(i)].x, points[size_t(i)].y, 0);
            }
        }
        // A change beside the points: the copy is made again.
        if (edit % 8 == 5) mesh->SetColorRGB(in(0, 1), 0.5f, 0.5f);
        s.Shoot();
        Stage fresh;
        fresh.Look({0.5f, 0, -9}, {0, 0, 1});
        auto never = com::New<MeshBuilder>();
        never->AddFaces(points, normals, data);
        fresh.scene->AddVisual(never.Get());
        for (int y = 0; y < 150; y += 5)
            for (int x = 0; x < 200; x += 3) {
                const auto got = s.viewport->Pick(x, y);
                const auto want = fresh.viewport->Pick(x, y);
                ASSERT_EQ(got.size(), want.size()) << edit << " at " << x << ", " << y;
                for (size_t h = 0; h < got.size(); ++h) {
                    EXPECT_EQ(got[h].description.faceIndex, want[h].description.faceIndex);
                    EXPECT_EQ(got[h].description.position.x, want[h].description.position.x);
                }
                hits += got.size();
            }
        for (int r = 0; r < 40; ++r) {
            const Ray ray{{0, 0, 1}, {in(-4.5f, 5.5f), in(-1.2f, 1.2f), -5}};
            const auto got = s.scene->RayPick(nullptr, ray, 0);
            const auto want = fresh.scene->RayPick(nullptr, ray, 0);
            ASSERT_EQ(got.size(), want.size()) << edit << " ray " << r;
            for (size_t h = 0; h < got.size(); ++h) {
                EXPECT_EQ(got[h].description.faceIndex, want[h].description.faceIndex);
                EXPECT_EQ(got[h].description.position.x, want[h].description.position.x);
                EXPECT_EQ(got[h].description.tu, want[h].description.tu);
            }
            hits += got.size();
        }
    }
    EXPECT_GT(hits, 5000u);
}
