// The grid planes: textured quads placed by view, and lattices.
#include "EditportFixture.h"

#include <com/testing/TempDir.h>
#include <rm/Math.h>

using namespace eptest;

namespace {

class GridPlanesTest : public EditportTestBase {
protected:
    void SetUp() override {
        EditportTestBase::SetUp();
        sg = com::New<ZintraSG::ZintraSceneGraph>();
        parent = sg->CreateGroup(com::Nothing);
        grid.CreateScale(sg, parent);
    }
    std::vector<ObjectRef> Meshes() {
        grid.ApplyPendingScaleUpdate(sg);
        std::vector<ObjectRef> meshes;
        auto objects = grid.GridFrame()->GetObjects();
        for (int32_t i = 0; i < objects->GetSize(); ++i) meshes.push_back(objects->GetElement(i));
        return meshes;
    }
    TextureRef Texture() {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::white);
        const std::string file = dir.file("grid.png");
        picture.save(QString::fromStdString(file));
        return sg->LoadTexture(file);
    }

    com::testing::TempDir dir;
    com::Ref<ZintraSG::ZintraSceneGraph> sg;
    GroupRef parent;
    clsScale grid;
};

TEST_F(GridPlanesTest, TexturedQuadsLieBehindTheSceneForTheView) {
    struct Case {
        const char* name;
        int32_t projection, orientation, plane;  // plane: 0 bottom, 1 left, 2 back
        std::vector<ZGXVector> corners;
        float u2, v2;  // texture coordinates of corner 2
    } cases[] = {
        {"top", 1, 2, 0, {{0, -10, 0}, {0, -10, 10}, {10, -10, 10}, {10, -10, 0}}, 5, -5},
        {"bottom", 1, 3, 0, {{10, 10, 0}, {10, 10, 10}, {0, 10, 10}, {0, 10, 0}}, 0, -5},
        {"perspective bottom", 0, 0, 0, {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}}, 5, -5},
        {"perspective left", 0, 0, 1, {{0, 0, 0}, {0, 10, 0}, {0, 10, 10}, {0, 0, 10}}, 5, -5},
        {"perspective back", 0, 0, 2, {{0, 0, 10}, {0, 10, 10}, {10, 10, 10}, {10, 0, 10}}, 5, -5},
        {"rear back", 1, 1, 2, {{10, 0, -10}, {10, 10, -10}, {0, 10, -10}, {0, 0, -10}}, 0, -5},
    };
    const TextureRef texture = Texture();
    for (const Case& c : cases) {
        grid.SetGridStyle(0);
        grid.SetGridSize(10);
        grid.SetProjection(c.projection);
        grid.SetOrientation(c.orientation);
        grid.SetGridBottomEnable(c.plane == 0);
        grid.SetGridLeftEnable(c.plane == 1);
        grid.SetGridBackEnable(c.plane == 2);
        grid.SetGridBottomInterval(1);
        grid.SetGridLeftInterval(1);
        grid.SetGridBackInterval(1);
        grid.SetGridBottomTexture(texture);
        grid.SetGridLeftTexture(texture);
        grid.SetGridBackTexture(texture);
        const std::vector<ObjectRef> meshes = Meshes();
        ASSERT_EQ(meshes.size(), 1u) << c.name;
        EXPECT_EQ(meshes[0]->GetAppData(), 90);
        com::Ref<ZintraSG::ZintraFace2> face;
        meshes[0]->GetFace(0, face);
        for (int32_t i = 0; i < 4; ++i) {
            ZGXVector p, n;
            face->GetPoint(i, p, n);
            EXPECT_EQ(p.x, c.corners[size_t(i)].x) << c.name << " corner " << i;
            EXPECT_EQ(p.Y, c.corners[size_t(i)].Y) << c.name << " corner " << i;
            EXPECT_EQ(p.Z, c.corners[size_t(i)].Z) << c.name << " corner " << i;
        }
        float u, v;
        face->GetTextureCoordinates(2, u, v);
        EXPECT_EQ(u, c.u2) << c.name;
        EXPECT_EQ(v, c.v2) << c.name;
    }
}

TEST_F(GridPlanesTest, ColoursAndPlainPlanes) {
    struct Case {
        int32_t style;
        float interval;
        bool textured;
        uint32_t color;
    } cases[] = {{0, 1, false, rm::CreateColorRGB(1, 1, 1)},
                 {1, 1, false, rm::CreateColorRGBA(1, 1, 1, 0.5f)},
                 {0, 0, true, rm::CreateColorRGB(1, 1, 1)}};
    for (const Case& c : cases) {
        grid.SetGridStyle(c.style);
        grid.SetGridSize(4);
        grid.SetGridBottomEnable(true);
        grid.SetGridBottomInterval(c.interval);
        grid.SetGridBottomTexture(c.textured ? Texture() : TextureRef());
        com::Ref<ZintraSG::ZintraFace2> face;
        Meshes().at(0)->GetFace(0, face);
        EXPECT_EQ(uint32_t(face->GetColor()), c.color) << c.style;
        EXPECT_FALSE(face->GetTexture()) << "a plain plane";
    }
}

TEST_F(GridPlanesTest, LatticesRoundTheirSizeAndCells) {
    struct Case {
        float size, backInterval;
        int32_t style;
        int32_t points, faces;  // for one plane
        float backZ;
    } cases[] = {
        {10, 2, 2, 72, 50, 10}, {10.5f, 2, 3, 72, 50, 10.5f}, {11.5f, 2, 2, 98, 72, 11.5f},
        {10, 3, 2, 32, 18, 10}, {10, 4, 2, 18, 8, 10},        {0, 2, 2, 0, 0, 0},
        {10, 0.4f, 2, 0, 0, 0}, {0.4f, 1, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        grid.SetGridStyle(c.style);
        grid.SetGridSize(c.size);
        grid.SetGridBackInterval(c.backInterval);
        grid.SetGridBottomInterval(100);  // the lattice follows the back interval only
        grid.SetGridBottomEnable(false);
        grid.SetGridLeftEnable(false);
        grid.SetGridBackEnable(true);
        const std::vector<ObjectRef> meshes = Meshes();
        if (c.points == 0) {
            EXPECT_TRUE(meshes.empty()) << c.size << " / " << c.backInterval;
            continue;
        }
        ASSERT_EQ(meshes.size(), 1u);
        EXPECT_EQ(meshes[0]->GetPointCount(), c.points) << c.size << " / " << c.backInterval;
        EXPECT_EQ(meshes[0]->GetFaceCount(), c.faces) << c.size << " / " << c.backInterval;
        EXPECT_EQ(meshes[0]->GetAppData(), 90);
        ZGXVector p;
        meshes[0]->GetPoint(0, p);
        EXPECT_EQ(p.Z, c.backZ);
    }
}

TEST_F(GridPlanesTest, SettersMarkOneRebuildAndTheOriginMovesTheFrameAtOnce) {
    grid.ApplyPendingScaleUpdate(sg);
    const GroupRef first = grid.GridFrame();
    grid.SetGridSize(4);
    grid.SetGridSize(4);
    grid.SetGridStyle(2);
    grid.SetGridBackEnable(true);
    grid.ApplyPendingScaleUpdate(sg);
    const GroupRef second = grid.GridFrame();
    EXPECT_NE(second, first);
    grid.ApplyPendingScaleUpdate(sg);
    EXPECT_EQ(grid.GridFrame(), second) << "one rebuild for any number of changes";
    EXPECT_EQ(parent->ChildCount(), 1);
    grid.SetGridOriginY(3);
    EXPECT_FALSE(grid.RebuildPending());
    ZGXVector at;
    second->GetPosition(parent, at);
    EXPECT_EQ(at.Y, 3);
}

// A point picked on the plane an orthographic view draws behind the scene
// lies, for a drop, where the perspective view has that plane; the grid
// origin at (1, 2, 3) with size 10.
TEST_F(GridPlanesTest, APickedPointGoesOntoThePlaneWhereThePerspectiveViewHasIt) {
    struct Case {
        const char* name;
        int32_t style, projection, orientation, plane;  // plane: 0 bottom, 1 left, 2 back
        ZGXVector picked, placed;
    } cases[] = {
        {"top", 0, 1, 2, 0, {5.5f, -8, 7}, {5.5f, 2, 7}},
        {"bottom", 1, 1, 3, 0, {5.5f, 12, 7}, {5.5f, 2, 7}},
        {"right", 0, 1, 4, 1, {-9, 4, 6}, {1, 4, 6}},
        {"left", 0, 1, 5, 1, {11, 4, 6}, {1, 4, 6}},
        {"front", 0, 1, 0, 2, {4, 5, 13}, {4, 5, 13}},
        {"rear", 0, 1, 1, 2, {4, 5, -7}, {4, 5, 13}},
        {"perspective", 0, 0, 0, 0, {4, 2, 6}, {4, 2, 6}},
        {"on no plane", 0, 1, 2, 0, {4, 1, 6}, {4, 1, 6}},
        {"lattice", 2, 1, 2, 0, {4, 2, 6}, {4, 2, 6}},
    };
    grid.SetGridOriginX(1);
    grid.SetGridOriginY(2);
    grid.SetGridOriginZ(3);
    grid.SetGridSize(10);
    for (const Case& c : cases) {
        grid.SetGridStyle(c.style);
        grid.SetProjection(c.projection);
        grid.SetOrientation(c.orientation);
        grid.SetGridBottomEnable(c.plane == 0);
        grid.SetGridLeftEnable(c.plane == 1);
        grid.SetGridBackEnable(c.plane == 2);
        const ZGXVector p = grid.PlanePoint(c.picked);
        EXPECT_FLOAT_EQ(p.x, c.placed.x) << c.name;
        EXPECT_FLOAT_EQ(p.Y, c.placed.Y) << c.name;
        EXPECT_FLOAT_EQ(p.Z, c.placed.Z) << c.name;
    }
}

}  // namespace
