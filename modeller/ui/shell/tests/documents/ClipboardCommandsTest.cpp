#include "DocumentFixture.h"

#include "zdocuments/ClipboardCommands.h"

#include <zscene/SceneObjects.h>
#include <zscene/clsMeshBuilder.h>

namespace doctest {
namespace {

TEST_F(DocumentTest, ClipboardCommandsCopyCutAndPaste) {
    ASSERT_TRUE(Start(MakeScene("Clip.ZTR", 2)));
    auto& scene = *W().Scene();
    auto first = scene.colMeshBuilders().Item(1)->rmmbMeshBuilder;
    auto second = scene.colMeshBuilders().Item(2)->rmmbMeshBuilder;
    auto group = scene.colFrames().Item("710")->rmfFrame;
    QAction* button = W().Button("tbFileEdit", "Paste");
    ASSERT_FALSE(W().mnuEditPaste->isEnabled());

    zdocuments::ClipboardRecord() = {};
    zdocuments::CopyToClipboard(W(), {}, first, group, 1);
    EXPECT_EQ(zdocuments::ClipboardRecord().lngContentKind, modClipboard::kObject);
    EXPECT_EQ(W().udtClipboardContents(), modClipboard::kObject);
    EXPECT_TRUE(W().mnuEditPaste->isEnabled());
    EXPECT_TRUE(button->isEnabled());
    const int32_t copied = zdocuments::ClipboardRecord().lngUndoID;

    // Two pastes: two new objects in the target group; the record and Paste
    // stay as they were.
    zdocuments::PasteFromClipboard(W(), group, first, true);
    zdocuments::PasteFromClipboard(W(), group, first, true);
    EXPECT_EQ(scene.colMeshBuilders().Count(), 4);
    EXPECT_EQ(zdocuments::ClipboardRecord().lngUndoID, copied);
    EXPECT_TRUE(W().mnuEditPaste->isEnabled());

    // Cut takes the item out of the scene with an undo entry of its own.
    auto secondGroup = scene.colFrames().Item("810")->rmfFrame;
    W().SelectObject(secondGroup, second);
    zdocuments::CutToClipboard(W(), {}, second, secondGroup, 1);
    EXPECT_EQ(scene.colMeshBuilders().Count(), 3);
    ASSERT_EQ(W().UndoStacks().Undo().Count, 1);
    EXPECT_NE(W().UndoStacks().Undo().entries[0].lngUndoID, copied);
    EXPECT_EQ(W().udtClipboardContents(), modClipboard::kObject);
}

}  // namespace
}  // namespace doctest
