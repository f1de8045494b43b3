#include "scene/testing/SceneFixture.h"

#include <com/testing/ErrorOf.h>

#include <filesystem>

namespace scene::testing {
namespace {

using ZintraSG::ZGXBox;
using ZintraSG::ZGXVector;

ZGXBox BoxOf(const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    ZGXBox box;
    mesh->GetBox(box);
    return box;
}

// The templates as the scene database prepared them, through a bone mesh of
// size 1 without ranges (its only piece is the template).
TEST(SceneTemplates, BoneShapesAreUnitLongOrWide) {
    auto scene = com::New<clsSceneDataBase>(TemplateFolder());
    for (int32_t type : {0, 1}) {
        ZGXBox b = BoxOf(scene->CreateBoneMesh(type, 1, 0, 0, 0, true, 0, 0, 0, false, 0, 0, 0, 0));
        EXPECT_NEAR(b.Min.Z, 0.0f, 1e-6f) << type;
        EXPECT_NEAR(b.Max.Z, 1.0f, 1e-6f) << type;
    }
    ZGXBox b = BoxOf(scene->CreateBoneMesh(2, 1, 0, 0, 0, true, 0, 0, 0, false, 0, 0, 0, 0));
    EXPECT_NEAR(b.Max.x - b.Min.x, 1.0f, 1e-6f);
    EXPECT_NEAR(b.Min.x + b.Max.x, 0.0f, 1e-6f);
    EXPECT_NEAR(b.Min.Y + b.Max.Y, 0.0f, 1e-6f);
    EXPECT_NEAR(b.Min.Z + b.Max.Z, 0.0f, 1e-6f);
}

struct Span {
    float minZ, maxZ, radius;
};

// The extent along z and the greatest radius of the points of `mesh` whose
// z lies in [from, to].
Span SpanOf(const com::Ref<ZintraSG::ZintraObject2>& mesh, float from, float to) {
    Span s{1e9f, -1e9f, 0};
    for (int32_t i = 0; i < mesh->GetPointCount(); ++i) {
        ZGXVector p;
        mesh->GetPoint(i, p);
        if (p.Z < from - 1e-4f || p.Z > to + 1e-4f) continue;
        s.minZ = std::min(s.minZ, p.Z);
        s.maxZ = std::max(s.maxZ, p.Z);
        s.radius = std::max(s.radius, std::hypot(p.x, p.Y));
    }
    return s;
}

TEST(SceneTemplates, BoneMeshExampleOfTypeZero) {
    auto scene = com::New<clsSceneDataBase>(TemplateFolder());
    // Size 2, ranges 0.5 and 0.25, extent 1.5: h = 0.5.
    auto mesh = scene->CreateBoneMesh(0, 2, 0.5f, 0.25f, 1.5f, false, 0, 0, 0, false, 0, 0, 0, 0);
    ZGXBox box = BoxOf(mesh);
    EXPECT_NEAR(box.Min.Z, -1.0f, 1e-5f);
    EXPECT_NEAR(box.Max.Z, 2.75f, 1e-5f);
    Span start = SpanOf(mesh, -1.0f, -0.5001f);
    EXPECT_NEAR(start.radius, 0.5f, 1e-5f);
    // The tube's wall narrows from 0.5 at its start to 0.25 at its end.
    Span tubeStart = SpanOf(mesh, -0.5f, -0.5f);
    EXPECT_NEAR(tubeStart.radius, 0.5f, 1e-5f);
    Span tubeEnd = SpanOf(mesh, 2.5f, 2.5f);
    EXPECT_NEAR(tubeEnd.radius, 0.25f, 1e-5f);
    Span end = SpanOf(mesh, 2.5001f, 2.75f);
    EXPECT_NEAR(end.maxZ, 2.75f, 1e-5f);
    EXPECT_LE(end.radius, 0.25f + 1e-5f);
}

TEST(SceneTemplates, BoneMeshPiecesByType) {
    auto scene = com::New<clsSceneDataBase>(TemplateFolder());
    // Type 1: the tube only, from -h to size + h.
    ZGXBox one =
        BoxOf(scene->CreateBoneMesh(1, 2, 0.5f, 0.25f, 1.5f, false, 0, 0, 0, false, 0, 0, 0, 0));
    EXPECT_NEAR(one.Min.Z, -0.5f, 1e-5f);
    EXPECT_NEAR(one.Max.Z, 2.5f, 1e-5f);
    // Type 2: the caps only, the end cap not moved by the size.
    ZGXBox two =
        BoxOf(scene->CreateBoneMesh(2, 2, 0.5f, 0.25f, 1.5f, false, 0, 0, 0, false, 0, 0, 0, 0));
    EXPECT_NEAR(two.Min.Z, -1.0f, 1e-5f);
    EXPECT_NEAR(two.Max.Z, 0.75f, 1e-5f);
    // Offsets move the range pieces, never the bone.
    ZGXBox moved =
        BoxOf(scene->CreateBoneMesh(1, 2, 0.5f, 0.25f, 1.5f, false, 0, 0, 1, false, 0, 0, 0, 0));
    EXPECT_NEAR(moved.Min.Z, 0.5f, 1e-5f);
    // The sphere: diameter irregular extent x size / 100, shown only above 1.
    auto sphere = scene->CreateBoneMesh(0, 2, 0.5f, 0.5f, 1.0f, false, 10, 0, 0, true, 5, 0, 0, 50);
    ZGXBox s = BoxOf(sphere);
    // The sphere's widest ring is a polygon, a little inside the radius.
    EXPECT_NEAR(s.Max.x, 15.5f, 0.01f);
    auto none = scene->CreateBoneMesh(0, 2, 0.5f, 0.5f, 1.0f, false, 10, 0, 0, true, 5, 0, 0, 1);
    EXPECT_LT(BoxOf(none).Max.x, 11.0f);
    // Origin range 0 and no bone: an empty mesh.
    EXPECT_EQ(scene->CreateBoneMesh(0, 2, 0, 0.5f, 1.5f, false, 0, 0, 0, true, 0, 0, 0, 50)
                  ->GetPointCount(),
              0);
}

TEST(SceneTemplates, MissingTemplateFailsConstruction) {
    com::testing::TempDir dir("scene-templates");
    for (const auto& entry : std::filesystem::directory_iterator(TemplateFolder()))
        if (entry.is_regular_file() && entry.path().filename() != "rangeend.x")
            std::filesystem::copy_file(entry.path(), dir.path() / entry.path().filename());
    std::string source;
    EXPECT_NE(com::testing::ErrorOf([&] { clsSceneDataBase scene(dir.path().string()); }, &source),
              0);
    EXPECT_EQ(source, kSceneSource);
}

}  // namespace
}  // namespace scene::testing
