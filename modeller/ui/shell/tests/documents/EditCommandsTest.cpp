#include "EditFixture.h"

#include <ZintraEditport/Editport.h>
#include <shell/testing/frmMainAccess.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>

namespace documentstest {
namespace {

// In a focused text box the four commands act on its text through the
// system clipboard and leave the scene and the program's clipboard alone.
TEST_F(EditTest, TextBoxesUseTheSystemClipboard) {
    StartScene();
    Select(1);
    struct Case {
        const char* name;
        const char* command;
        const char* text;       // the box's text afterwards
        const char* clipboard;  // the system clipboard's afterwards
    };
    const Case cases[] = {
        {"Copy", "Edit.Copy", "left right", "right"},
        {"Cut", "Edit.Cut", "left ", "right"},
        {"Delete", "Edit.Delete", "left ", "before"},
        {"Paste", "Edit.Paste", "left before", "before"},
    };
    W().lngMode = 1;  // the mode question would come after the text box
    W().show();
    W().activateWindow();
    for (const bool multiLine : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (multiLine ? " multi-line" : " one line"));
            QGuiApplication::clipboard()->setText("before");
            QWidget* box = nullptr;
            if (multiLine) {
                auto* edit = new QPlainTextEdit("left right", W().centralWidget());
                QTextCursor cursor = edit->textCursor();
                cursor.setPosition(5);
                cursor.setPosition(10, QTextCursor::KeepAnchor);
                edit->setTextCursor(cursor);
                box = edit;
            } else {
                auto* edit = new QLineEdit("left right", W().centralWidget());
                edit->setSelection(5, 5);
                box = edit;
            }
            box->show();
            box->setFocus();
            ASSERT_EQ(W().focusWidget(), box);
            W().Commands().Run(c.command);
            const QString text = multiLine ? static_cast<QPlainTextEdit*>(box)->toPlainText()
                                           : static_cast<QLineEdit*>(box)->text();
            EXPECT_EQ(text.toStdString(), c.text);
            EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.clipboard);
            delete box;
        }
    }
    EXPECT_TRUE(prompts->Shown().empty());
    EXPECT_EQ(Internals(W()).udtClipboardContents(), 0);
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_EQ(S().colMeshBuilders().Count(), 2);
}

// In animation mode No changes nothing; Yes leaves modelling mode with the
// same item selected again, then copies it.
TEST_F(EditTest, AnimationModeAsksFirst) {
    StartScene();
    W().AnimateCheckBox()->setChecked(true);
    Internals(W()).SetMode(1, true);
    ASSERT_EQ(W().lngMode, 1);
    Select(2);
    prompts->AnswerMsgBox(win::vbNo);
    W().Commands().Run("Edit.Copy");
    EXPECT_EQ(W().lngMode, 1);
    EXPECT_EQ(Internals(W()).udtClipboardContents(), 0);
    EXPECT_EQ(W().ActiveMeshBuilder(), Object(2));

    prompts->AnswerMsgBox(win::vbYes);
    W().Commands().Run("Edit.Copy");
    EXPECT_EQ(W().lngMode, 0);
    EXPECT_EQ(Internals(W()).udtClipboardContents(), modClipboard::kObject);
    EXPECT_EQ(Internals(W()).ClipboardRecord().lngMeshAppData, 211);
    EXPECT_TRUE(W().Action("Edit.Paste")->isEnabled());
    EXPECT_TRUE(W().Button("tbFileEdit", "Paste")->isEnabled());
    const auto shown = prompts->Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Switch to Modelling Mode and Continue?");
    EXPECT_EQ(shown[0].style, win::vbYesNo);
}

// Without an item the item commands say so and change nothing; Paste with
// nothing copied says that instead.
TEST_F(EditTest, NothingToActOn) {
    StartScene();
    const std::pair<const char*, const char*> cases[] = {
        {"Edit.Copy", "No Object Selected"},
        {"Edit.Cut", "No Object Selected"},
        {"Edit.Delete", "No Object Selected"},
        {"Edit.Paste", "Clipboard Empty"},
    };
    for (const auto& [command, message] : cases) {
        SCOPED_TRACE(message);
        prompts->AnswerMsgBox(win::vbOK);
        const int32_t renders = W().RenderCount();
        W().Commands().Run(command);
        EXPECT_EQ(prompts->Shown().back().text, message);
        EXPECT_EQ(prompts->Shown().back().style, win::vbExclamation);
        EXPECT_GT(W().RenderCount(), renders);
    }
    EXPECT_EQ(S().colMeshBuilders().Count(), 2);
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_FALSE(W().Documents().Changed());
}

// Each paste is a step of its own; Undo takes the last one back and the
// clipboard still holds what was copied.
TEST_F(EditTest, PastesAreStepsOfTheirOwn) {
    StartScene();
    Select(1);
    W().Commands().Run("Edit.Copy");
    ASSERT_EQ(Internals(W()).udtClipboardContents(), modClipboard::kObject);
    EXPECT_EQ(W().ActiveMeshBuilder(), nullptr);
    W().Commands().Run("Edit.Paste");
    W().Commands().Run("Edit.Paste");
    EXPECT_EQ(MeshNames(),
              (std::vector<std::string>{"Object 1", "Object 2", "Object 1", "Object 1"}));
    const auto ids = UndoIDs();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(Internals(W()).UndoStacks().Undo().entries[1].lngClipboardAction, 2);

    W().Commands().Run("Edit.Undo");
    EXPECT_EQ(MeshNames(), (std::vector<std::string>{"Object 1", "Object 2", "Object 1"}));
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_EQ(Internals(W()).udtClipboardContents(), modClipboard::kObject);
    W().Commands().Run("Edit.Paste");
    EXPECT_EQ(S().colMeshBuilders().Count(), 4);
}

// The views' context menu runs the commands, also while the menu item is
// disabled.
TEST_F(EditTest, TheViewsContextMenuRunsTheCommands) {
    StartScene();
    ZintraEditport::Editport& view = *W().plexeView.at(0);
    ASSERT_FALSE(W().Action("Edit.Paste")->isEnabled());
    prompts->AnswerMsgBox(win::vbOK);
    emit view.evtreqPasteToActiveFrame();
    EXPECT_EQ(prompts->Shown().back().text, "Clipboard Empty");
    Select(1);
    emit view.evtreqActiveItemCopy();
    EXPECT_EQ(Internals(W()).udtClipboardContents(), modClipboard::kObject);
    Select(2);
    emit view.evtreqActiveItemDelete();
    EXPECT_EQ(MeshNames(), std::vector<std::string>{"Object 1"});
}

// A paste that adds nothing records nothing for Undo to take away.
TEST_F(EditTest, APasteThatAddsNothingIsNoStep) {
    StartScene();
    Internals(W()).ClipboardRecord().lngContentKind = modClipboard::kGroup;
    Internals(W()).ClipboardRecord().lngStorage = 1;
    Internals(W()).SetudtClipboardContents(modClipboard::kGroup);
    W().Commands().Run("Edit.Paste");
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_EQ(S().colFrames().Count(), 8);
}

// Cut takes the item out as one step and can be pasted back.
TEST_F(EditTest, CutAnItem) {
    StartScene();
    Select(2);
    W().Commands().Run("Edit.Cut");
    EXPECT_EQ(MeshNames(), std::vector<std::string>{"Object 1"});
    EXPECT_EQ(UndoIDs().size(), 2u);  // the item and the group it emptied
    EXPECT_FALSE(W().HierarchyTree()->Exists(scene::NodeKey(211)));
    W().Commands().Run("Edit.Paste");
    EXPECT_EQ(MeshNames(), (std::vector<std::string>{"Object 1", "Object 2"}));
}

// Delete of the active item: a deleted-entry for it and one for the group
// it leaves empty, in one step; the item gone from the scene and the tree,
// nothing selected, the component commands off.
TEST_F(EditTest, DeleteTheActiveItem) {
    StartScene();
    Select(1);
    W().Commands().Run("Edit.Delete");
    EXPECT_EQ(MeshNames(), std::vector<std::string>{"Object 2"});
    ASSERT_EQ(UndoCount(), 2);
    const auto& entries = Internals(W()).UndoStacks().Undo().entries;
    EXPECT_EQ(entries[0].lngClipboardAction, 3);
    EXPECT_EQ(entries[0].lngContentKind, modClipboard::kObject);
    EXPECT_EQ(entries[1].lngClipboardAction, 3);
    EXPECT_EQ(entries[1].lngContentKind, modClipboard::kGroup);
    EXPECT_EQ(entries[1].lngUndoID, entries[0].lngUndoID);
    EXPECT_FALSE(W().HierarchyTree()->Exists(scene::NodeKey(111)));
    EXPECT_EQ(W().ActiveMeshBuilder(), nullptr);
    EXPECT_TRUE(W().Documents().Changed());
    W().Commands().Run("Edit.Undo");
    EXPECT_EQ(S().colMeshBuilders().Count(), 2);
    EXPECT_EQ(S().colFrames().Count(), 8);
}

// Undo and Redo follow the stacks, and leave nothing selected.
TEST_F(EditTest, UndoAndRedoFollowTheStacks) {
    StartScene();
    auto enabled = [&](const char* key, QAction* item) {
        EXPECT_EQ(W().Button("tbFileEdit", key)->isEnabled(), item->isEnabled()) << key;
        return item->isEnabled();
    };
    EXPECT_FALSE(enabled("Undo", W().Action("Edit.Undo")));
    EXPECT_FALSE(enabled("Redo", W().Action("Edit.Redo")));
    for (int32_t id : {1, 2}) {
        Select(id);
        W().Commands().Run("Edit.Delete");
    }
    EXPECT_TRUE(enabled("Undo", W().Action("Edit.Undo")));
    EXPECT_FALSE(enabled("Redo", W().Action("Edit.Redo")));
    W().Commands().Run("Edit.Undo");
    EXPECT_TRUE(enabled("Undo", W().Action("Edit.Undo")));
    EXPECT_TRUE(enabled("Redo", W().Action("Edit.Redo")));
    auto restored = S().colMeshBuilders().Item(1);
    W().SelectObject(S().colFrames().Item(scene::KeyOf(restored->lngFrameID * 100 + 10))->rmfFrame,
                     restored->rmmbMeshBuilder);
    W().Action("Component.Duplicate")->setEnabled(true);
    W().Commands().Run("Edit.Undo");
    EXPECT_FALSE(enabled("Undo", W().Action("Edit.Undo")));
    EXPECT_TRUE(enabled("Redo", W().Action("Edit.Redo")));
    EXPECT_EQ(W().ActiveMeshBuilder(), nullptr);
    EXPECT_FALSE(W().Action("Component.Duplicate")->isEnabled());
    W().Commands().Run("Edit.Redo");
    EXPECT_TRUE(enabled("Undo", W().Action("Edit.Undo")));
    EXPECT_TRUE(enabled("Redo", W().Action("Edit.Redo")));
    W().Commands().Run("Edit.Redo");
    EXPECT_FALSE(enabled("Redo", W().Action("Edit.Redo")));
    EXPECT_EQ(S().colMeshBuilders().Count(), 0);
    // A new entry after an Undo ends Redo.
    W().Commands().Run("Edit.Undo");
    Internals(W()).PushUndoEntry(4, nullptr, nullptr, util::NextUndoID(), 0, -1);
    EXPECT_FALSE(enabled("Redo", W().Action("Edit.Redo")));
}

TEST_F(EditTest, KeyFrameDropChoice) {
    StartScene(1);
    ASSERT_NE(W().TimelinePopup(), nullptr);
    EXPECT_FALSE(W().menuBar()->actions().contains(W().TimelinePopup()->menuAction()));
    EXPECT_EQ(Internals(W()).TimelineDragCopy(), 0);
    W().Action("Timeline.CopyToNewFrame")->trigger();
    EXPECT_EQ(Internals(W()).TimelineDragCopy(), 1);
    W().Action("Timeline.MoveToNewFrame")->trigger();
    EXPECT_EQ(Internals(W()).TimelineDragCopy(), 0);
    EXPECT_EQ(W().Action("Timeline.CopyToNewFrame")->text(), "&Copy Selection");
    EXPECT_EQ(W().Action("Timeline.MoveToNewFrame")->text(), "&Move Selection");
}

}  // namespace
}  // namespace documentstest

namespace documentstest {
namespace {

class FaceToolTest : public EditTest {
protected:
    void SelectFaces(std::vector<int32_t> faces) {
        Select(1);
        W().SetstrCurrentEditTool("SelectFace");
        Internals(W()).udtActiveSelection = {};
        Internals(W()).udtActiveSelection.ActiveFacesCount = static_cast<int32_t>(faces.size());
        Internals(W()).udtActiveSelection.ActiveFaces = std::move(faces);
    }
    std::vector<int32_t> DeleteLayerFaces() {
        auto rs = S().dbsScene()->OpenRecordset(
            "SELECT * FROM State WHERE MeshID = 1 AND Source = 'Delete'");
        std::vector<int32_t> faces;
        if (rs->Eof()) return {-1};
        EXPECT_EQ(rs->Collect("Version").AsLong(), 100);
        EXPECT_EQ(rs->Collect("Class").AsLong(), 3);
        EXPECT_EQ(rs->Collect("SelectionType").AsLong(), 1);
        EXPECT_EQ(rs->Collect("SelectionOriginalObjectFaces").AsLong(), 6);
        modDataBase::GetLongsChunk(*rs->Fields("SelectionDataLongs"), faces);
        rs->Close();
        return faces;
    }
};

// A face tool copies the selected faces, not the object.
TEST_F(FaceToolTest, CopyTakesTheFaces) {
    StartScene();
    SelectFaces({3, 1});
    W().Commands().Run("Edit.Copy");
    const auto& record = Internals(W()).ClipboardRecord();
    ASSERT_TRUE(record.rmmbFaces);
    EXPECT_EQ(record.rmmbFaces->GetFaceCount(), 2);
    EXPECT_EQ(record.lngStorage, 0);
    EXPECT_EQ(Internals(W()).udtClipboardContents(), modClipboard::kObject);
}

// Deleting faces records them largest first in a "Delete" layer; the
// command's two entries are one step, so one Undo brings the faces back.
TEST_F(FaceToolTest, DeletedFacesAreOneStep) {
    StartScene();
    ASSERT_EQ(Object(1)->GetFaceCount(), 6);
    SelectFaces({0, 4, 2});
    W().Commands().Run("Edit.Delete");
    EXPECT_EQ(Object(1)->GetFaceCount(), 3);
    EXPECT_EQ(DeleteLayerFaces(), (std::vector<int32_t>{4, 2, 0}));
    const auto ids = UndoIDs();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_EQ(W().ActiveMeshBuilder(), nullptr);

    W().Commands().Run("Edit.Undo");
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_EQ(S().colMeshBuilders().Item(1)->rmmbMeshBuilder->GetFaceCount(), 6);
    EXPECT_EQ(Rows("SELECT ID FROM State WHERE Source = 'Delete'").size(), 0u);
}

// Every face selected deletes the object (action 3) in the same step.
TEST_F(FaceToolTest, AllFacesDeleteTheObject) {
    StartScene();
    SelectFaces({5, 4, 3, 2, 1, 0});
    W().Commands().Run("Edit.Delete");
    EXPECT_EQ(MeshNames(), std::vector<std::string>{"Object 2"});
    const auto& entries = Internals(W()).UndoStacks().Undo().entries;
    ASSERT_EQ(UndoCount(), 3);  // the faces, the object, its emptied group
    EXPECT_EQ(entries[0].lngClipboardAction, 4);
    EXPECT_EQ(entries[1].lngClipboardAction, 3);
    EXPECT_EQ(entries[2].lngContentKind, modClipboard::kGroup);
    EXPECT_EQ(entries[0].lngUndoID, entries[1].lngUndoID);
    EXPECT_EQ(entries[2].lngUndoID, entries[1].lngUndoID);
    W().Commands().Run("Edit.Undo");
    EXPECT_EQ(S().colMeshBuilders().Count(), 2);
    EXPECT_EQ(UndoCount(), 0);
}

}  // namespace
}  // namespace documentstest

namespace documentstest {
namespace {

// With the hierarchy selection and a bone active, Delete takes the objects
// and bones of its group and of every group below in one undo step.
TEST_F(EditTest, DeleteAHierarchy) {
    const std::string path = MakeScene("Rig.ZTR", 2);
    {
        auto db = dao::DBEngine::OpenDatabase(path);
        db->Execute(
            "INSERT INTO Frame (ID, Name, ParentFrameID, PositionX, PositionY, PositionZ, "
            "OrientationDirX, OrientationDirY, OrientationDirZ, OrientationUpX, OrientationUpY, "
            "OrientationUpZ, RotationOrientationX, RotationOrientationY, RotationOrientationZ, "
            "RotationTheta, AnimationStyle) VALUES (9, 'Hand', 7, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, "
            "1, 0, 0, 1)");
        db->Execute("INSERT INTO Mesh (ID, Name, FrameID) VALUES (3, 'Finger', 9)");
        db->Execute(
            "INSERT INTO Skeletal (ID, Name, FrameID, MeshID, Type, Size, Range, Extent, "
            "RelaxedPositionX, RelaxedPositionY, RelaxedPositionZ, RelaxedOrientationDirX, "
            "RelaxedOrientationDirY, RelaxedOrientationDirZ, RelaxedOrientationUpX, "
            "RelaxedOrientationUpY, RelaxedOrientationUpZ) VALUES (1, 'Arm', 7, NULL, 0, 2, 0.5, "
            "1.5, 0, 0, 0, 0, 0, 1, 0, 1, 0)");
        db->Close();
    }
    ASSERT_TRUE(Start(path));
    W().lngMode = 0;
    W().SetstrCurrentEditTool("Select");
    Internals(W()).lngAlternateSelectionMode = 2;
    ASSERT_EQ(S().colSkeletal().Count(), 1);
    W().SelectObject(Group(7), S().colSkeletal().Item(1)->rmmbMeshBuilder);
    W().Commands().Run("Edit.Delete");
    EXPECT_EQ(MeshNames(), std::vector<std::string>{"Object 2"});
    EXPECT_EQ(S().colSkeletal().Count(), 0);
    const auto ids = UndoIDs();
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), ids[0]), 3);
    W().Commands().Run("Edit.Undo");
    EXPECT_EQ(S().colMeshBuilders().Count(), 3);
    EXPECT_EQ(S().colSkeletal().Count(), 1);
    EXPECT_EQ(UndoCount(), 0);
    // The items come back under their names, in the tree as in the document.
    EXPECT_EQ(Rows("SELECT Name FROM Skeletal"), std::vector<std::string>{"Arm"});
    const int32_t bone = S().colSkeletal().Item(1)->rmmbMeshBuilder->GetAppData();
    EXPECT_EQ(W().HierarchyTree()->Item(scene::NodeKey(bone)).text, "Arm");
}

}  // namespace
}  // namespace documentstest
