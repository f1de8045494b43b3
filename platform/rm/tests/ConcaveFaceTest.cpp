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
