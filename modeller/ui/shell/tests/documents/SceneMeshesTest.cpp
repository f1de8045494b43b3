#include "DocumentFixture.h"

#include "documents/SceneMeshes.h"

#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>
#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>

#include <QImage>

#include <cmath>

namespace doctest {
namespace {

using Vec = ZintraSG::ZGXVector;

TEST(AveragePointNormals, CornersSwapAndUnusedPoints) {
    auto cube = modPrimitiveCreation::CreateCube(meshedit::SharedSceneGraph(), 1);
    const int32_t lone = cube->AddPoint(5, 5, 5);
    std::vector<Vec> normals;
    modMain::GetAveragePointNormals(*cube, normals, 0);
    ASSERT_EQ(int32_t(normals.size()), cube->GetPointCount());
    // Each corner meets three faces of axis normals: the mean, not unit length.
    int corners = 0;
    for (int32_t i = 0; i < lone; ++i) {
        const Vec& n = normals[i];
        if (std::fabs(std::fabs(n.x) - 1.0f / 3) < 1e-5f &&
            std::fabs(std::fabs(n.Y) - 1.0f / 3) < 1e-5f &&
            std::fabs(std::fabs(n.Z) - 1.0f / 3) < 1e-5f)
            ++corners;
    }
    EXPECT_EQ(corners, 8);
    EXPECT_FLOAT_EQ(normals[lone].x, 0.0f);
    EXPECT_FLOAT_EQ(normals[lone].Y, 1.0f);
    EXPECT_FLOAT_EQ(normals[lone].Z, 0.0f);

    // Swapped: y and z of every averaged normal trade places.
    std::vector<Vec> swapped;
    modMain::GetAveragePointNormals(*cube, swapped, 1);
    for (int32_t i = 0; i < lone; ++i) {
        EXPECT_FLOAT_EQ(swapped[i].x, normals[i].x);
        EXPECT_FLOAT_EQ(swapped[i].Y, normals[i].Z);
        EXPECT_FLOAT_EQ(swapped[i].Z, normals[i].Y);
    }
}

class SceneMeshesTest : public DocumentTest {
protected:
    com::Ref<ZintraSG::ZintraObject2> AddObject(int32_t id) {
        auto mesh = modPrimitiveCreation::CreateCube(meshedit::SharedSceneGraph(), 1);
        mesh->SetAppData(id * 100 + 11);
        auto record = com::New<scene::clsMeshBuilder>();
        record->rmmbMeshBuilder = mesh;
        W().Scene()->colMeshBuilders().Add(std::to_string(id * 100 + 11), record);
        return mesh;
    }
};

TEST_F(SceneMeshesTest, TexturesAndVisualModes) {
    ASSERT_TRUE(Start());
    // No textures: the caller's array is left as given.
    std::vector<com::Ref<ZintraSG::ZintraTexture2>> textures;
    modMain::GetSceneTextures(textures);
    EXPECT_TRUE(textures.empty());

    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    auto texture = meshedit::SharedSceneGraph().CreateTextureFromSurface(image);
    texture->SetAppData(713);
    W().Scene()->colTextures().Add(texture, "stone.bmp", "", 0, "", "", "713");
    modMain::GetSceneTextures(textures);
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0], texture);  // the scene's own texture, not a copy
    std::string name;
    texture->GetName(name);
    EXPECT_EQ(name, "713");

    const auto a = AddObject(40), b = AddObject(41);
    modMain::SetAllMeshesVisualMode(1);
    modMain::SetAllMeshesVisualMode(1);
    EXPECT_EQ(a->VisualMode(), ZintraSG::ZGXRender);
    EXPECT_EQ(b->VisualMode(), ZintraSG::ZGXRender);
    modMain::SetAllMeshesVisualMode(0);
    EXPECT_EQ(b->VisualMode(), ZintraSG::ZGXStandard);
    EXPECT_NO_THROW(modMain::RebuildAllMeshVisuals(false));
}

}  // namespace
}  // namespace doctest
