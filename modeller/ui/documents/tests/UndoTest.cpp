/*
 * Covers undo and redo at three levels: reading the stored limit, keeping the entry stacks, and
 * restoring a scene together with its database. Neighbouring entries with the same id form one
 * step and are undone together. An entry keeps the state from before a change, so it is normally
 * pushed first and the change made afterwards. Count tells how many entries are in force; undone
 * ones may stay in the vector behind it until the next push cuts them off.
 */
#include "EditingFixture.h"

#include <ZintraSG/ZintraLight2.h>
#include <dao/Dao.h>
#include <scene/clsCamera.h>
#include <scene/clsLight.h>
#include <scene/clsMeshBuilder.h>
#include <util/VbNumber.h>
#include <util/modUndoID.h>

#include <QLocale>

#include <clocale>

namespace documents::testing {
namespace {

using scene::KeyOf;

// Lists the whole vector and not just the first Count entries, so undone entries that were left
// behind would show up.
std::vector<int32_t> Ids(const documents::EntryStack& s) {
    std::vector<int32_t> ids;
    for (const auto& e : s.entries) ids.push_back(e.lngUndoID);
    return ids;
}

TEST(UndoLimit, SettingIsClamped) {
    // An empty setting gives the default of 100, and numbers are held within 2 to 1000.
    EXPECT_EQ(documents::UndoLimit(""), 100);
    EXPECT_EQ(documents::UndoLimit("1"), 2);
    EXPECT_EQ(documents::UndoLimit("5000"), 1000);
    EXPECT_EQ(documents::UndoLimit("40"), 40);
}

// The text the options box stored, read as the box read it under the
// user's locale, whichever locale the C library has.
TEST(UndoLimit, SettingReadsAsTheOptionsBoxReadIt) {
    const QLocale english(QLocale::English, QLocale::UnitedStates),
        german(QLocale::German, QLocale::Germany);
    // Separators follow the locale: German "1.000" is a thousand, and "250,6" rounds to 251.
    // "1234.567" has its group mark in the wrong place for German and "40 entries" is no number,
    // so both fall back to 100.
    const struct {
        const QLocale& locale;
        const char* stored;
        int32_t limit;
    } cases[] = {
        {english, "1,000", 1000},     {german, "1.000", 1000}, {german, "500", 500},
        {english, "250.4", 250},      {german, "250,6", 251},  {german, "1234.567", 100},
        {english, "40 entries", 100},
    };
    const QLocale was = vb::UserLocale();
    // Copied into a string because the buffer setlocale returns may be overwritten by the next
    // call.
    const std::string before = setlocale(LC_NUMERIC, nullptr);
    // Where this locale is not installed the call fails and changes nothing; the cases then run
    // under the C library's current locale.
    setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const auto& k : cases) {
        vb::SetUserLocale(k.locale);
        EXPECT_EQ(documents::UndoLimit(k.stored), k.limit)
            << k.locale.name().toStdString() << " \"" << k.stored << '"';
    }
    // Both locales are process-wide, so they are put back for the tests that follow.
    setlocale(LC_NUMERIC, before.c_str());
    vb::SetUserLocale(was);
}

TEST_F(EditingTest, StackBookkeeping) {
    Open();
    auto& stacks = W().Undo().Stacks();
    // Only the id varies, and no object or frame is given, so the stack rules are tested apart
    // from any scene change.
    auto push = [&](int32_t id) { W().PushUndoEntry(4, nullptr, nullptr, id, 0, -1); };
    EXPECT_FALSE(W().Action("Edit.Undo")->isEnabled());

    // -1 on an empty stack stays -1; on a filled one it joins the last step.
    push(-1);
    push(-1);
    EXPECT_EQ(Ids(stacks.Undo()), (std::vector<int32_t>{-1, -1}));
    EXPECT_TRUE(W().Action("Edit.Undo")->isEnabled());
    EXPECT_FALSE(W().Action("Edit.Redo")->isEnabled());
    W().ClearUndoStacks();
    EXPECT_FALSE(W().Action("Edit.Undo")->isEnabled());

    // The limit drops the whole oldest step, never a part of it.
    stacks.SetLimit(5);
    for (int32_t id : {1, 1, 1, 2, 3}) push(id);
    // The five entries fill the limit. Making room for one more drops step 1 with all three of its
    // entries, which leaves 2, 3, 4.
    push(4);
    EXPECT_EQ(Ids(stacks.Undo()), (std::vector<int32_t>{2, 3, 4}));
    // A lowered limit still holds: the stack shrinks to it step by step.
    stacks.SetLimit(2);
    // Adding 5 to 2, 3, 4 makes four entries against a limit of 2, so the steps 2 and 3 both go.
    push(5);
    EXPECT_EQ(Ids(stacks.Undo()), (std::vector<int32_t>{4, 5}));
    // A step bigger than the limit stays whole while it is pushed.
    W().ClearUndoStacks();
    // The limit is still 2, but four entries with one id are a single step, and there is no older
    // step to drop.
    for (int i = 0; i < 4; ++i) push(9);
    EXPECT_EQ(Ids(stacks.Undo()), (std::vector<int32_t>{9, 9, 9, 9}));

    // Two of five undone, then a push: three old and the new one, no redo.
    stacks.SetLimit(100);
    W().ClearUndoStacks();
    for (int32_t id : {1, 2, 3, 4, 5}) push(id);
    // Lowering Count by hand stands for two undone steps: 4 and 5 remain in the vector behind it.
    // The redo entry gives the next push something to clear.
    stacks.Undo().Count = 3;
    stacks.StackPushEntry(stacks.Redo(), 4, nullptr, nullptr, 5, 1, -1);
    push(6);
    EXPECT_EQ(Ids(stacks.Undo()), (std::vector<int32_t>{1, 2, 3, 6}));
    EXPECT_EQ(stacks.Undo().Count, 4);
    EXPECT_TRUE(stacks.Redo().entries.empty());
    // Everything undone, then a push: exactly one entry.
    stacks.Undo().Count = 0;
    push(7);
    EXPECT_EQ(Ids(stacks.Undo()), std::vector<int32_t>{7});

    // Popping an empty stack does nothing; the last one leaves it empty.
    documents::UndoStacks::StackPopEntry(stacks.Redo());
    stacks.StackPushEntry(stacks.Redo(), 4, nullptr, nullptr, 8, 0, -1);
    documents::UndoStacks::StackPopEntry(stacks.Redo());
    EXPECT_EQ(stacks.Redo().Size(), 0);

    // Renumbering touches each code on its own, undone entries included.
    auto& e = stacks.Undo().entries[0];
    e.lngParentAppData = 710;
    e.lngFrameAppData = 710;
    e.lngMeshAppData = 111;
    // With Count at 0 the entry is an undone one, so renumbering has to walk the whole vector to
    // reach it.
    stacks.Undo().Count = 0;
    stacks.RenumberUndoEntries(710, 910, 111, 311);
    EXPECT_EQ(e.lngParentAppData, 910);
    EXPECT_EQ(e.lngFrameAppData, 910);
    EXPECT_EQ(e.lngMeshAppData, 311);
}

// Gives the engine tests a scene of two objects and short ways to reach them. Frames and meshes
// are looked up by code on each call, so a test gets what the collections hold at that moment.
class UndoEngineTest : public EditingTest {
protected:
    void StartScene() {
        OpenFile(MakeScene("Castle.ZTR", 2));
        W().lngMode = 0;
    }
    scene::clsSceneDataBase& S() { return *W().Scene(); }
    com::Ref<ZintraSG::ZintraGroup2> GroupOf(int32_t code) {
        return S().colFrames().Item(KeyOf(code))->rmfFrame;
    }
    com::Ref<ZintraSG::ZintraObject2> ObjectOf(int32_t code) {
        return S().colMeshBuilders().Item(KeyOf(code))->rmmbMeshBuilder;
    }
    // Measured against the scene's root frame, the same reference Move uses, so the two values can
    // be compared directly.
    float X(const com::Ref<ZintraSG::ZintraGroup2>& g) {
        ZintraSG::ZGXVector v{};
        g->GetPosition(S().rmfScene(), v);
        return v.x;
    }
    // Saves the new position as well, so an undo entry meant to hold the old one has to be pushed
    // before this call.
    void Move(const com::Ref<ZintraSG::ZintraGroup2>& g, float x) {
        g->SetPosition(S().rmfScene(), x, 0, 0);
        S().SaveGroup(g, 0, false, 1, false);
    }
};

TEST_F(UndoEngineTest, AThreeEntryStepGoesAtOnce) {
    StartScene();
    auto g1 = GroupOf(710), g2 = GroupOf(810);
    // Sharing one id is what ties the three entries into a step. The frame g1 is recorded twice,
    // with its object and alone, both times before it moves.
    const int32_t id = util::NextUndoID();
    W().PushUndoEntry(4, ObjectOf(111), g1, id, 0, -1);
    W().PushUndoEntry(4, ObjectOf(211), g2, id, 0, -1);
    W().PushUndoEntry(4, nullptr, g1, id, 0, -1);
    Move(g1, 5);
    Move(g2, 6);
    // Emptied so that the first progress recorded from here on is the one the undo starts, with
    // its total of 3 entries.
    counter.started.clear();
    W().Undo().UndoStep();
    EXPECT_FLOAT_EQ(X(g1), 0);
    // The second object's frame starts at x = 1, not 0.
    EXPECT_FLOAT_EQ(X(g2), 1);
    ASSERT_FALSE(counter.started.empty());
    EXPECT_EQ(counter.started[0], (std::pair<std::string, int32_t>{"Undo", 3}));
    EXPECT_EQ(W().Undo().Stacks().Undo().Count, 0);
    EXPECT_EQ(W().Undo().Stacks().Redo().Count, 3);
    EXPECT_FALSE(W().Action("Edit.Undo")->isEnabled());
    EXPECT_TRUE(W().Action("Edit.Redo")->isEnabled());
    EXPECT_TRUE(W().Documents().Changed());

    W().Undo().RedoStep();
    // Looked up again by code, so the check holds even if the step put new frames in place of g1
    // and g2.
    EXPECT_FLOAT_EQ(X(GroupOf(710)), 5);
    EXPECT_FLOAT_EQ(X(GroupOf(810)), 6);
    EXPECT_EQ(W().Undo().Stacks().Undo().Count, 3);
    EXPECT_EQ(W().Undo().Stacks().Redo().Count, 0);
    EXPECT_TRUE(W().Action("Edit.Undo")->isEnabled());
    EXPECT_FALSE(W().Action("Edit.Redo")->isEnabled());
    W().Documents().SetChanged(false);
}

// Undo of a Delete brings the object back under a new code; the older move
// entry of the same object was renumbered, so its Undo still finds it.
TEST_F(UndoEngineTest, UndoOfADeleteThenOfAnOlderMove) {
    StartScene();
    auto group = GroupOf(710);
    auto object = ObjectOf(111);
    W().PushUndoEntry(4, object, group, util::NextUndoID(), 0, -1);
    Move(group, 5);
    // A separate id makes the delete a step of its own above the move. The delete entries in these
    // tests pass 3 as the first argument, the others 4.
    W().PushUndoEntry(3, object, group, util::NextUndoID(), 1, -1);
    S().DeleteGroup(nullptr, object, group);
    ASSERT_EQ(S().colMeshBuilders().Count(), 1);

    W().Undo().UndoStep();
    ASSERT_EQ(S().colMeshBuilders().Count(), 2);
    // The move is the older entry, so it stays at index 0 after the delete above it is undone.
    const auto& move = W().Undo().Stacks().Undo().entries[0];
    EXPECT_NE(move.lngMeshAppData, 111);
    ASSERT_TRUE(S().colMeshBuilders().Contains(KeyOf(move.lngMeshAppData)));
    auto restoredGroup = S().colFrames().Item(KeyOf(move.lngFrameAppData))->rmfFrame;
    // The object was deleted after its move, so it comes back at 5 and not at its first position.
    EXPECT_FLOAT_EQ(X(restoredGroup), 5);

    W().Undo().UndoStep();
    // The same reference is read again: undoing the move shifts the restored frame itself.
    EXPECT_FLOAT_EQ(X(restoredGroup), 0);
    EXPECT_EQ(S().colMeshBuilders().Count(), 2);
    EXPECT_EQ(W().Undo().Stacks().Redo().Count, 2);
    W().Documents().SetChanged(false);
}

// Undo of an added layer deletes the layer above the recorded one and makes
// the recorded one active again; when that brings a boolean operand back,
// both stacks are emptied.
TEST_F(UndoEngineTest, UndoOfAnAddedLayer) {
    for (const bool operand : {false, true}) {
        SCOPED_TRACE(operand ? "operand layer" : "plain layer");
        StartScene();
        auto& db = *S().dbsScene();
        // A second layer over the object's source, active.
        db.Execute(
            "CREATE TEMP TABLE Added AS SELECT * FROM State WHERE MeshID = 1 AND Mode = 0 AND "
            "OrderID = 0");
        // Going through a temporary table copies every column without naming them. The cleared ID
        // lets the insert assign a new one instead of clashing with the source row, and OrderID 1
        // puts the copy above layer 0.
        db.Execute("UPDATE Added SET ID = NULL, OrderID = 1, Active = 0");
        if (operand)
            db.Execute(
                "UPDATE Added SET Active = 1, OperandMeshID = 2, OperandFrameName = 'Tool', "
                "OperandFrameParentFrameID = 1, OperandFramePositionX = 0, "
                "OperandFramePositionY = 0, OperandFramePositionZ = 0, "
                "OperandFrameOrientationDirX = 0, OperandFrameOrientationDirY = 0, "
                "OperandFrameOrientationDirZ = 1, OperandFrameOrientationUpX = 0, "
                "OperandFrameOrientationUpY = 1, OperandFrameOrientationUpZ = 0");
        db.Execute("INSERT INTO State SELECT * FROM Added");
        db.Execute("DROP TABLE Added");
        // The rows were edited behind the scene's back, so the new layer is then loaded from the
        // database and the mesh's layer list rebuilt. Otherwise the objects in memory would not
        // know of it.
        db.Execute("UPDATE Mesh SET ActiveModellingState = 1 WHERE ID = 1");
        auto added = db.OpenRecordset("SELECT * FROM State WHERE MeshID = 1 AND OrderID = 1",
                                      dao::dbOpenDynaset);
        S().LoadDBState(*added);
        added->Close();
        S().colMeshBuilders().Item(KeyOf(111))->LoadLayerList(S(), 0);
        for (int i = 0; i < 4; ++i) prompts->AnswerMsgBox(win::vbOK);

        // An older step on the other object. It shows how far the undo reaches: with a plain layer
        // it stays as the one entry left, with an operand it is emptied along with the rest.
        W().PushUndoEntry(4, ObjectOf(211), GroupOf(810), util::NextUndoID(), 0, -1);
        // The last argument is the recorded layer, 0, where the other pushes pass -1. This entry
        // is pushed after the layer was added, as it names the layer to return to and not the
        // added one.
        W().PushUndoEntry(4, ObjectOf(111), GroupOf(710), util::NextUndoID(), 0, 0);
        W().Undo().UndoStep();
        // Read from the working copy file, so the layer must be gone from the stored data and not
        // just from the list in memory.
        EXPECT_EQ(
            Column(W().Documents().WorkingCopyFile(),
                   "SELECT OrderID FROM State WHERE MeshID = 1 AND Mode = 0 ORDER BY OrderID"),
            std::vector<std::string>{"0"});
        EXPECT_EQ(Column(W().Documents().WorkingCopyFile(),
                         "SELECT ActiveModellingState FROM Mesh WHERE ID = 1"),
                  std::vector<std::string>{"0"});
        EXPECT_EQ(W().Undo().Stacks().Undo().Count, operand ? 0 : 1);
        EXPECT_EQ(W().Undo().Stacks().Redo().Count, operand ? 0 : 1);
        EXPECT_EQ(W().Action("Edit.Undo")->isEnabled(), !operand);
        EXPECT_EQ(W().Action("Edit.Redo")->isEnabled(), !operand);
        W().Documents().SetChanged(false);
        // The next round opens the scene afresh, without the layer changes of this one.
        CloseWindow();
    }
}

class UndoOfItemsTest : public UndoEngineTest {
protected:
    // Counts by stepping through the result to its end, so any SELECT will do and an empty result
    // gives 0.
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
    OpenFile(MakeScene("Items.ZTR", 1));
    W().lngMode = 0;
    auto& scene = S();
    // Counted beforehand so that the later check does not depend on how many lights the scene
    // brings along.
    const int32_t lights = Rows("SELECT ID FROM Light");

    scene.AddDBLight(W().HierarchyTree(), GroupOf(710), 1, 0x102030, 0, 1, 0, 0, 0, "Lamp");
    // The code belongs to the item added last, so it is read before the next add replaces it.
    auto light = scene.colLights().Item(KeyOf(scene.lngAddedItemCode));
    W().PushUndoEntry(4, light->rmmbMeshBuilder, GroupOf(710), util::NextUndoID(), 0, -1);
    light->rmlLight->SetColor(0x405060);
    scene.SaveDBLight(light->rmlLight, 0, false);

    scene.AddDBSkeletal(W().HierarchyTree(), GroupOf(710), 0, 3, 0, 0, 1, "Arm");
    // The bone's size of 3 is what the query further down finds it by.
    auto bone = scene.colSkeletal().Item(KeyOf(scene.lngAddedItemCode))->rmmbMeshBuilder;
    W().PushUndoEntry(3, bone, GroupOf(710), util::NextUndoID(), 0, -1);
    auto group = GroupOf(710);
    scene.DeleteBone(W().HierarchyTree(), bone, group);

    auto camera = scene.colCameras().Item(1);
    const float fieldOfView = camera->sngFieldOfView;
    W().PushUndoEntry(4, camera->rmmbMeshBuilder, scene.SceneCameraGroup(), util::NextUndoID(), 0,
                      -1);
    camera->sngFieldOfView = fieldOfView + 0.5f;

    // Steps come off in the reverse order of the pushes: camera, bone, light.
    W().Undo().UndoStep();  // the camera
    // The camera is fetched anew instead of through the earlier reference, and the count of 1
    // shows that no second camera was left beside it.
    EXPECT_FLOAT_EQ(scene.colCameras().Item(scene.colCameras().Count())->sngFieldOfView,
                    fieldOfView);
    EXPECT_EQ(scene.colCameras().Count(), 1);
    W().Undo().UndoStep();  // the bone
    // FrameID 7 is the frame with code 710, which the bone and the light were added to.
    EXPECT_EQ(Rows("SELECT ID FROM Skeletal WHERE FrameID = 7 AND Size = 3"), 1);
    W().Undo().UndoStep();  // the light
    // Only the colour change is undone, not the adding, so the new light still counts. A total of
    // lights + 2 would mean that the restored light had joined the changed one instead of
    // replacing it.
    EXPECT_EQ(Rows("SELECT ID FROM Light"), lights + 1);
    auto rs = scene.dbsScene()->OpenRecordset("SELECT Color FROM Light WHERE FrameID = 7");
    ASSERT_FALSE(rs->Eof());
    // The mask drops the top byte, so just the 24 bits of colour are compared.
    EXPECT_EQ(rs->Collect("Color").AsLong() & 0xFFFFFF, 0x102030);
    rs->Close();
    EXPECT_EQ(W().Undo().Stacks().Redo().Count, 3);
    W().Documents().SetChanged(false);
}

}  // namespace
}  // namespace documents::testing
