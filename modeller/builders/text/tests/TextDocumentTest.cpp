/*
 * Checks how a text object's state travels between its Mesh row and memory, how the window saves
 * it, and how the undo stack steps. The fixture inserts one row with Null source fields, and the
 * row tests write it with WriteTextFields and read it back with ReadTextRow inside short lambdas.
 * The window test drives frmText against a loaded scene and fake main-window roles, then compares
 * the row, the hierarchy text, the face count and the number of undo entries. The last test uses
 * no database and tells its snapshots apart by their number of path points.
 */
#include "text/TextDocument.h"
#include "text/frmText.h"

#include <buildercommon/SnapshotStack.h>
#include <buildercommon/WriteBack.h>
#include <buildercommon/testing/FakeMainRoles.h>
#include <meshedit/GeometryTrap.h>
#include <scene/HierarchyTree.h>
#include <scene/testing/SceneFixture.h>
#include <win/Prompt.h>

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace text {
namespace {

class TextDocumentTest : public scene::testing::SceneTest {
protected:
    void SetUp() override {
        // The base set-up goes first, since the insert needs the database it opens.
        SceneTest::SetUp();
        // A dropped text object: every source field Null.
        Exec("INSERT INTO Mesh (ID, Name, FrameID, Source) VALUES (1, 'Text Object', 1, 5)");
    }
    // Wraps f in Edit and Update, without which a recordset takes no field changes. There is no
    // move to a record: f gets the one the table opens at, and the tests count on that being the
    // inserted row.
    template <class F>
    void EditRow(F f) {
        auto rs = db->OpenRecordset("Mesh", dao::dbOpenTable);
        rs->Edit();
        f(*rs);
        rs->Update();
        rs->Close();
    }
    template <class F>
    void ReadRow(F f) {
        auto rs = db->OpenRecordset("Mesh", dao::dbOpenTable);
        // A failing ASSERT inside f returns from the lambda alone, so the recordset is still
        // closed and the test goes on after ReadRow.
        f(*rs);
        rs->Close();
    }
};

TEST_F(TextDocumentTest, ANullRowLoadsTheDefaults) {
    ReadRow([&](dao::Recordset& row) {
        TextState s;
        // Values other than the defaults, so the checks below pass only if loading overwrites them
        // and does not merely skip Null fields.
        s.quality = 9, s.fontName = "Other", s.curveType = 0, s.pointSizeText = "30";
        std::string text = "x";
        ASSERT_TRUE(ReadTextRow(row, s, text));
        EXPECT_EQ(s.quality, 4);
        EXPECT_EQ(s.scaleText, "100");
        EXPECT_EQ(s.rotateText, "0");
        EXPECT_EQ(s.curveType, 2);
        EXPECT_EQ(s.fontName, "Arial");
        EXPECT_EQ(s.pointSizeText, "12");
        EXPECT_EQ(text, "");
        EXPECT_EQ(s.source.Count() + s.path.Count(), 0);
    });
}

TEST_F(TextDocumentTest, SavedFieldsLoadBack) {
    TextState saved;
    saved.source.Append(1, 2, 0, true);
    saved.source.Append(3, 4, 0, false);
    saved.path.Append(0, 20, 0, true);
    saved.path.Append(0, 20, 10, false);
    saved.fontName = "Some Font Not Installed";
    // Italic is 2 on purpose: it loads back as 0, while the 1 in bold and hollow survives.
    saved.bold = 1, saved.italic = 2, saved.hollow = 1;
    saved.rotateText = "15";
    saved.pointSizeText = "24";
    saved.quality = 7;
    EditRow([&](dao::Recordset& row) { WriteTextFields(saved, row); });
    ReadRow([&](dao::Recordset& row) {
        EXPECT_EQ(row.Collect("Name").AsText(), "Text Object");
        // saved.text was left empty, so the row gets the stand-by name in both text columns.
        EXPECT_EQ(row.Collect("SourceTextString").AsText(), "Text Object");
        EXPECT_EQ(row.Collect("Source").AsLong(), 5);
        // Two source and two path points share one field: 12 bytes for each point and one more for
        // the whole, 49 in all.
        EXPECT_EQ(row.Fields("SourceControlPoints")->FieldSize(), 4 * 12 + 1);
        TextState loaded;
        std::string text;
        ASSERT_TRUE(ReadTextRow(row, loaded, text));
        EXPECT_EQ(text, "Text Object");
        // Source points first with their corner flags, path points plain.
        EXPECT_EQ(loaded.source, saved.source);
        ASSERT_EQ(loaded.path.Count(), 2);
        EXPECT_EQ(loaded.path.subPath, (std::vector<uint8_t>{0, 0}));
        EXPECT_EQ(loaded.fontName, "Some Font Not Installed");
        EXPECT_EQ(loaded.bold, 1);
        EXPECT_EQ(loaded.italic, 0);
        EXPECT_EQ(loaded.hollow, 1);
        // Numbers come back formatted, not as typed: "15" returns as "15.0", whereas the point
        // size "24" keeps its form.
        EXPECT_EQ(loaded.rotateText, "15.0");
        EXPECT_EQ(loaded.pointSizeText, "24");
        EXPECT_EQ(loaded.quality, 7);
    });
    // The scale is stored as a whole number with halves going to the even neighbour: 100.5 gives
    // 100 and 101.5 gives 102. Rounding halves up would give 101 for the first.
    for (auto [typed, stored] : {std::pair{"100.5", 100}, {"101.5", 102}}) {
        saved.scaleText = typed;
        saved.text = "Hi";
        EditRow([&](dao::Recordset& row) { WriteTextFields(saved, row); });
        ReadRow([&](dao::Recordset& row) {
            EXPECT_EQ(row.Collect("SourceCurveExtrudeScale").AsLong(), stored);
            EXPECT_EQ(row.Collect("Name").AsText(), "Hi");
        });
    }
}

TEST_F(TextDocumentTest, MalformedPointsAreRefused) {
    TextState saved;
    saved.path.Append(0, 1, 2, false);
    EditRow([&](dao::Recordset& row) {
        WriteTextFields(saved, row);
        // Overwrites the points after a normal write, so they are the one bad field. One point
        // takes 13 bytes and two take 25, so 14 fits no count.
        row.SetCollect("SourceControlPoints", dao::Value(dao::Bytes(14, 0)));
    });
    ReadRow([&](dao::Recordset& row) {
        TextState s;
        s.text = "kept";
        std::string text;
        EXPECT_FALSE(ReadTextRow(row, s, text));
        // A refused row must leave the caller's state as it was.
        EXPECT_EQ(s.text, "kept");
    });
}

TEST_F(TextDocumentTest, TheWindowSavesIntoTheObjectAndStoresOnlySceneGroups) {
    static int argc = 1;
    // QApplication keeps references to argc and argv, so they are static and outlive this test, as
    // does the application object, of which a process may have only one.
    static char name[] = "text_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    auto scene = NewScene();
    scene::testing::TestHost host;
    buildercommon::testing::FakeMainRoles shell;
    scene->SetHost(&host);
    scene::HierarchyTree tree;
    bool scripts = false;
    // Loading comes before the lookups below, which find the mesh and frame by key among the
    // loaded objects.
    LoadAll(*scene, &tree, scripts);
    shell.views.activeMesh = scene->colMeshBuilders().Item("111")->rmmbMeshBuilder;
    shell.views.activeFrame = scene->colFrames().Item("110")->rmfFrame;
    buildercommon::BuilderContext context;
    context.scene = scene.Get();
    context.tree = &tree;
    context.roles = shell.Roles();
    frmText window(context);

    // A frame the scene does not keep as a group (a light's, say) is not
    // stored; the object's own group is, at time 0.
    auto stray = meshedit::SharedSceneGraph().CreateGroup(scene->rmfScene());
    stray->SetAppData(9960);
    // Lowered first, so the flag checked below can only have been raised by the move event.
    window.SetblnObjectChanged(false);
    window.Preview().SetActiveFrame(stray);
    emit window.Preview().evtActiveFrameMoved();
    EXPECT_FALSE(window.blnObjectChanged());
    shell.views.activeFrame->SetPosition(scene->rmfScene(), 4, 0, 0);
    window.Preview().SetActiveFrame(shell.views.activeFrame);
    emit window.Preview().evtActiveFrameMoved();
    EXPECT_TRUE(window.blnObjectChanged());

    // No text: the row and the hierarchy say "Text Object".
    window.AppendAt({0, 20, 0});
    ASSERT_TRUE(window.SaveTextObject());
    EXPECT_FALSE(window.blnObjectChanged());
    EXPECT_EQ(shell.UndoEntries(4), 1);
    EXPECT_EQ(tree.Item(scene::NodeKey(111)).text, "Text Object");
    ReadRow([&](dao::Recordset& row) {
        EXPECT_EQ(row.Collect("Name").AsText(), "Text Object");
        EXPECT_EQ(row.Collect("Source").AsLong(), 5);
        // A single path point: 12 bytes plus 1.
        EXPECT_EQ(row.Fields("SourceControlPoints")->FieldSize(), 13);
    });
    window.TextBox()->setText("Go");
    ASSERT_TRUE(window.SaveTextObject());
    EXPECT_EQ(tree.Item(scene::NodeKey(111)).text, "Go");
    EXPECT_GT(shell.views.activeMesh->GetFaceCount(), 0);

    // Without its row nothing is stored and the geometry stays.
    Exec("DELETE FROM Mesh WHERE ID = 1");
    // Taken after the successful save of "Go", so an equal count later shows that the refused save
    // did not replace the mesh.
    const int32_t faces = shell.views.activeMesh->GetFaceCount();
    window.TextBox()->setText("Gone");
    // The answer is queued before the save, which shows its message box and needs the reply while
    // it runs.
    prompts->AnswerMsgBox(win::vbOK);
    EXPECT_FALSE(window.SaveTextObject());
    EXPECT_EQ(shell.views.activeMesh->GetFaceCount(), faces);
    // Still the two entries of the successful saves: the refused one adds none.
    EXPECT_EQ(shell.UndoEntries(4), 2);
    EXPECT_EQ(Messages().back(), buildercommon::kObjectRowMissing);
    window.SetblnObjectChanged(false);
}

TEST(TextUndo, TheStackFollowsTheTable) {
    // S0..S3 of the undo table: two changes, two undos, a redo, a change.
    auto state = [](int n) {
        TextSnapshot s;
        for (int i = 0; i < n; ++i) s.path.Append(0, float(i), 0, false);
        return s;
    };
    buildercommon::SnapshotStack<TextSnapshot> stack;
    // Push takes the state as it was before a change, so after two changes the stack holds states
    // 0 and 1 while the live state is 2.
    stack.Push(state(0));
    stack.Push(state(1));
    EXPECT_TRUE(stack.CanUndo());
    EXPECT_FALSE(stack.CanRedo());
    // Undo is handed the live state and returns the one before it. From state 2 it gives 1, then
    // 0, leaving two steps to redo.
    EXPECT_EQ(stack.Undo(state(2)), state(1));
    EXPECT_EQ(stack.Undo(state(1)), state(0));
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_EQ(stack.RedoCount(), 2);
    EXPECT_EQ(stack.Redo(), state(1));
    EXPECT_EQ(stack.UndoCount(), 1);
    // A change made from state 1 after one redo: it drops what could still be redone and leaves
    // states 0 and 1 as the two entries. The live state is then 3, and undoing it gives 1, not the
    // abandoned 2.
    stack.Push(state(1));
    EXPECT_EQ(stack.UndoSize(), 2);
    EXPECT_FALSE(stack.CanRedo());
    EXPECT_EQ(stack.Undo(state(3)), state(1));
}

}  // namespace
}  // namespace text
