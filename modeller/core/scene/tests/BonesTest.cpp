#include "scene/testing/SceneFixture.h"

namespace scene::testing {
namespace {

TEST_F(SceneTest, BonesLoadWithTheirNullDefaults) {
    Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (1, 'Skin', 2)");
    const char* pose = "0, 0, 0, 0, 0, 1, 0, 1, 0";
    Exec(
        std::string(
            "INSERT INTO Skeletal (ID, Name, FrameID, MeshID, Type, Size, Range, RangeEnd, Extent, "
            "Weight, OffsetX, RelaxedPositionX, RelaxedPositionY, RelaxedPositionZ, "
            "RelaxedOrientationDirX, RelaxedOrientationDirY, RelaxedOrientationDirZ, "
            "RelaxedOrientationUpX, RelaxedOrientationUpY, RelaxedOrientationUpZ) VALUES "
            "(1, 'Free', 2, NULL, 0, 2, 0.5, NULL, 1.5, NULL, 7, ") +
        pose + ")");
    Exec(
        std::string(
            "INSERT INTO Skeletal (ID, Name, FrameID, MeshID, Type, Size, Range, RangeEnd, Extent, "
            "Weight, OffsetX, OffsetY, OffsetZ, ExtentIrregular, IrregularOffsetX, "
            "IrregularOffsetY, IrregularOffsetZ, RelaxedPositionX, RelaxedPositionY, "
            "RelaxedPositionZ, RelaxedOrientationDirX, RelaxedOrientationDirY, "
            "RelaxedOrientationDirZ, RelaxedOrientationUpX, RelaxedOrientationUpY, "
            "RelaxedOrientationUpZ) VALUES (2, 'Bound', 2, 1, 1, 2, 0.5, 0.25, 1.5, 50, 0, 0, "
            "1, 1, 0, 0, 0, ") +
        pose + ")");
    TestHost host;
    auto scene = NewScene();
    scene->SetHost(&host);
    HierarchyTree tree;
    bool scripts = false;
    LoadAll(*scene, &tree, scripts);
    scene->LoadDBSkeletal(&tree);

    auto free = scene->colSkeletal().Item("116");
    EXPECT_EQ(free->lngMeshID, 0);
    EXPECT_EQ(free->sngEndRange, 0.5f);
    EXPECT_EQ(free->sngWeight, 100.0f);
    EXPECT_EQ(free->sngOffsetX, 0.0f);  // read only with a weight
    EXPECT_EQ(free->sngExtentIrregular, 1.0f);
    EXPECT_EQ(free->lngFrameID, 2);
    auto bound = scene->colSkeletal().Item("216");
    EXPECT_EQ(bound->lngMeshID, 1);
    EXPECT_EQ(bound->sngWeight, 50.0f);
    EXPECT_EQ(scene->colMeshBuilders().Item("111")->udtSubType(), 1);
    EXPECT_EQ(tree.Item("N111").image, 9);
    EXPECT_EQ(tree.Item("N216").parent, "N210");
    // The free bone shows its shape only; the bound one its range
    // tube too, to size + h and moved by its offset z 1.
    ZintraSG::ZGXBox box;
    bound->rmmbMeshBuilder->GetBox(box);
    EXPECT_NEAR(box.Max.Z, 3.5f, 1e-5f);
    EXPECT_EQ(host.deformed, std::vector<int32_t>{1});

    // A second run adds nothing and deforms again.
    scene->LoadDBSkeletal(&tree);
    EXPECT_EQ(scene->colSkeletal().Count(), 2);
    EXPECT_EQ(host.deformed, (std::vector<int32_t>{1, 1}));

    // Deleting the bound bone relaxes the skin first and unmarks it.
    com::Ref<ZintraSG::ZintraGroup2> frame = scene->colFrames().Item("210")->rmfFrame;
    scene->DeleteBone(&tree, bound->rmmbMeshBuilder, frame);
    EXPECT_EQ(host.relaxed, std::vector<int32_t>{1});
    EXPECT_EQ(scene->colMeshBuilders().Item("111")->udtSubType(), 0);
    EXPECT_FALSE(tree.Exists("N216"));
    EXPECT_TRUE(frame);
}

}  // namespace
}  // namespace scene::testing
