#include "EditingFixture.h"

#include "documents/ClipboardCommands.h"

#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>

namespace documents::testing {
namespace {

TEST_F(EditingTest, ClipboardCommandsCopyCutAndPaste) {
    OpenFile(MakeScene("Clip.ZTR", 2));
    auto& scene = *W().Scene();
    auto first = scene.colMeshBuilders().Item(1)->rmmbMeshBuilder;
    auto second = scene.colMeshBuilders().Item(2)->rmmbMeshBuilder;
    auto group = scene.colFrames().Item("710")->rmfFrame;
    QAction* button = W().Button("tbFileEdit", "Paste");
    ASSERT_FALSE(W().Action("Edit.Paste")->isEnabled());

    documents::ClipboardRecord() = {};
    documents::CopyToClipboard(W(), {}, first, group, 1);
    EXPECT_EQ(documents::ClipboardRecord().lngContentKind, modClipboard::kObject);
    EXPECT_EQ(W().udtClipboardContents(), modClipboard::kObject);
    EXPECT_TRUE(W().Action("Edit.Paste")->isEnabled());
    EXPECT_TRUE(button->isEnabled());
    const int32_t copied = documents::ClipboardRecord().lngUndoID;

    // Two pastes: two new objects in the target group; the record and Paste
    // stay as they were.
    documents::PasteFromClipboard(W(), group, first, true);
    documents::PasteFromClipboard(W(), group, first, true);
    EXPECT_EQ(scene.colMeshBuilders().Count(), 4);
    EXPECT_EQ(documents::ClipboardRecord().lngUndoID, copied);
    EXPECT_TRUE(W().Action("Edit.Paste")->isEnabled());

    // Cut takes the item out of the scene as a step of its own: its entry
    // and its group's, which the cut leaves empty.
    auto secondGroup = scene.colFrames().Item("810")->rmfFrame;
    W().SelectObject(secondGroup, second);
    documents::CutToClipboard(W(), {}, second, secondGroup, 1);
    EXPECT_EQ(scene.colMeshBuilders().Count(), 3);
    const auto& entries = W().Undo().Stacks().Undo().entries;
    ASSERT_EQ(W().Undo().Stacks().Undo().Count, 2);
    EXPECT_NE(entries[0].lngUndoID, copied);
    EXPECT_EQ(entries[1].lngUndoID, entries[0].lngUndoID);
    EXPECT_EQ(entries[1].lngContentKind, modClipboard::kGroup);
    EXPECT_EQ(W().udtClipboardContents(), modClipboard::kObject);
}

}  // namespace
}  // namespace documents::testing
