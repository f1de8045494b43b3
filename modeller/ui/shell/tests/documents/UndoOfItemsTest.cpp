#include "DocumentFixture.h"

#include <scene/KeySlots.h>
#include <scene/clsCamera.h>
#include <scene/clsLight.h>
#include <shell/testing/frmMainAccess.h>
#include <timeline/KeyEdits.h>
#include <util/modUndoID.h>

namespace documentstest {
namespace {

using scene::KeyOf;

class UndoOfItemsTest : public DocumentTest {
protected:
    scene::clsSceneDataBase& S() { return *W().Scene(); }
    com::Ref<ZintraSG::ZintraGroup2> GroupOf(int32_t code) {
        return S().colFrames().Item(KeyOf(code))->rmfFrame;
    }
};

// A timeline drop carrying a light's and the camera's keys past the last
// slot loses them; the drop's one undo step brings both back, redo moves
// them again. A light the drop left alone gets no entry.
TEST_F(UndoOfItemsTest, LightAndCameraKeysDroppedPastTheEndComeBackWithUndo) {
    ASSERT_TRUE(Start(MakeScene("Items.ZTR", 1)));
    W().lngMode = 0;
    auto& scene = S();
    scene.AddDBLight(W().HierarchyTree(), GroupOf(710), 1, 0x102030, 0, 1, 0, 0, 0, "Lamp");
    const int32_t lamp = scene.lngAddedItemCode;
    scene.AddDBLight(W().HierarchyTree(), GroupOf(710), 1, 0x405060, 0, 1, 0, 0, 0, "Still");
    const int32_t still = scene.lngAddedItemCode;
    auto light = scene.colLights().Item(KeyOf(lamp));
    auto camera = scene.colCameras().Item(1);
    const int32_t cameraCode = camera->rmmbMeshBuilder->GetAppData();
    const int32_t last = light->LastSlot();
    ASSERT_GE(last, 4);
    light->UpdateKeyFrame(0);
    light->UpdateKeyFrame(last - 1);
    camera->KeyFrameChange(0, 1);
    camera->KeyFrameChange(last - 1, 1);
    const scene::KeySlotLists lightBefore = light->KeyLists(), cameraBefore = camera->KeyLists();

    timeline::KeyEdits edits(scene, last);
    const std::vector<int32_t> rows{lamp, still, cameraCode};
    const auto before = edits.ItemLists(rows);
    ASSERT_EQ(before.size(), 3u);
    edits.MoveCopy(rows, last - 1, last, 2, false);
    EXPECT_EQ(light->KeyType(last - 1), 0);
    EXPECT_EQ(camera->KeyType(last - 1), 0);
    const auto changed = edits.Changed(before);
    ASSERT_EQ(changed.size(), 2u);  // the lamp and the camera
    const int32_t undoID = util::NextUndoID();
    for (const auto& item : changed)
        Internals(W()).UndoStacks().PushKeyListsEntry(item.code, item.lists, undoID);
    const scene::KeySlotLists lightMoved = light->KeyLists(), cameraMoved = camera->KeyLists();

    W().Commands().Run("Edit.Undo");
    EXPECT_TRUE(light->KeyLists() == lightBefore);
    EXPECT_TRUE(camera->KeyLists() == cameraBefore);
    EXPECT_EQ(Internals(W()).UndoStacks().Undo().Count, 0);
    W().Commands().Run("Edit.Redo");
    EXPECT_TRUE(light->KeyLists() == lightMoved);
    EXPECT_TRUE(camera->KeyLists() == cameraMoved);
    W().Commands().Run("Edit.Undo");
    EXPECT_EQ(light->KeyType(last - 1), 1);
    W().Documents().SetChanged(false);
}

}  // namespace
}  // namespace documentstest
