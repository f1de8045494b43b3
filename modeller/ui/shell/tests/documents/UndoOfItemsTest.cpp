#include "DocumentFixture.h"

#include <ZintraSG/ZintraLight2.h>
#include <scene/clsCamera.h>
#include <util/modUndoID.h>

namespace doctest {
namespace {

using scene::KeyOf;

class UndoOfItemsTest : public DocumentTest {
protected:
    scene::clsSceneDataBase& S() { return *W().Scene(); }
    com::Ref<ZintraSG::ZintraGroup2> GroupOf(int32_t code) {
        return S().colFrames().Item(KeyOf(code))->rmfFrame;
    }
    int32_t Rows(const std::string& sql) {
        auto rs = S().dbsScene()->OpenRecordset(sql);
        int32_t n = 0;
        for (; !rs->Eof(); rs->MoveNext()) ++n;
        rs->Close();
        return n;
    }
};

// Lights, bones and the camera come back through the paste's adders. (The
// undo host gives no tree, so the entries carry no item names.)
TEST_F(UndoOfItemsTest, ChangedLightDeletedBoneAndChangedCameraAreUndone) {
    ASSERT_TRUE(Start(MakeScene("Items.ZTR", 1)));
    W().lngMode = 0;
    auto& scene = S();
    const int32_t lights = Rows("SELECT ID FROM Light");

    scene.AddDBLight(W().HierarchyTree(), GroupOf(710), 1, 0x102030, 0, 1, 0, 0, 0, "Lamp");
    auto light = scene.colLights().Item(KeyOf(scene.lngAddedItemCode));
    W().PushUndoEntry(4, light->rmmbMeshBuilder, GroupOf(710), util::NextUndoID(), 0, -1);
    light->rmlLight->SetColor(0x405060);
    scene.SaveDBLight(light->rmlLight, 0, false);

    scene.AddDBSkeletal(W().HierarchyTree(), GroupOf(710), 0, 3, 0, 0, 1, "Arm");
    auto bone = scene.colSkeletal().Item(KeyOf(scene.lngAddedItemCode))->rmmbMeshBuilder;
    W().PushUndoEntry(3, bone, GroupOf(710), util::NextUndoID(), 0, -1);
    auto group = GroupOf(710);
    scene.DeleteBone(W().HierarchyTree(), bone, group);

    auto camera = scene.colCameras().Item(1);
    const float fieldOfView = camera->sngFieldOfView;
    W().PushUndoEntry(4, camera->rmmbMeshBuilder, scene.SceneCameraGroup(), util::NextUndoID(), 0,
                      -1);
    camera->sngFieldOfView = fieldOfView + 0.5f;

    W().mnuEditUndo_Click();  // the camera
    EXPECT_FLOAT_EQ(scene.colCameras().Item(scene.colCameras().Count())->sngFieldOfView,
                    fieldOfView);
    EXPECT_EQ(scene.colCameras().Count(), 1);
    W().mnuEditUndo_Click();  // the bone
    EXPECT_EQ(Rows("SELECT ID FROM Skeletal WHERE FrameID = 7 AND Size = 3"), 1);
    W().mnuEditUndo_Click();  // the light
    EXPECT_EQ(Rows("SELECT ID FROM Light"), lights + 1);
    auto rs = scene.dbsScene()->OpenRecordset("SELECT Color FROM Light WHERE FrameID = 7");
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Collect("Color").AsLong() & 0xFFFFFF, 0x102030);
    rs->Close();
    EXPECT_EQ(W().UndoStacks().Redo().Count, 3);
    W().SetblnSceneChanged(false);
}

}  // namespace
}  // namespace doctest
