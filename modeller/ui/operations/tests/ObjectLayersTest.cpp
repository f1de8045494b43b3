// The Object Layers section on a real scene document: the panel window with
// its grid, commands and parameter rows over the layer store, the store's
// test plug-ins behind it.
#include "scene/testing/LayerFixture.h"

#include "operations/GroupOperation.h"
#include "operations/LayerParameterControls.h"
#include "operations/ObjectLayers.h"
#include "operations/frmOperations.h"
#include "operations/testing/EmptyOperationsPanelHost.h"

#include <documents/Compaction.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modSceneUtilities.h>
#include <platformui/FlexGrid.h>
#include <scene/LayerListing.h>
#include <scene/clsMeshBuilder.h>
#include <util/VbNumber.h>
#include <util/modProgress.h>
#include <win/Settings.h>

#include <QApplication>

#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

#include <gtest/gtest.h>

namespace {

using operations::GroupRef;
using operations::ObjectRef;

// Qt allows one application object per process and keeps references to argc and argv, hence the
// statics. The object is left alive for the tests that follow.
void EnsureApp() {
    static int argc = 1;
    static char name[] = "operations_layers_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

// Answers the panel from plain fields that a test may change at any time. The scene and tree
// pointers are not owned.
struct TestProgram : operations::EmptyOperationsPanelHost {
    scene::clsSceneDataBase* scene = nullptr;
    ObjectRef mesh;
    GroupRef group;
    int32_t mode = 0;
    std::vector<int32_t> undo, undoIDs;
    int32_t selects = 0, stacksCleared = 0;
    scene::HierarchyTree* tree = nullptr;
    scene::clsSceneDataBase* Scene() override { return scene; }
    scene::HierarchyTree* Tree() override { return tree; }
    ObjectRef ActiveMeshBuilder() override { return mesh; }
    GroupRef ActiveFrame() override { return group; }
    int32_t CurrentMode() override { return mode; }
    // Keeps only the action and the undo ID, in call order, so a test can compare whole sequences
    // and see that a failed command pushed nothing.
    void PushUndoEntry(int32_t action, const ObjectRef&, const GroupRef&, int32_t undoID, int32_t,
                       bool) override {
        undo.push_back(action);
        undoIDs.push_back(undoID);
    }
    // Only counts: mesh and group stay as the test set them, whatever the panel selects.
    void SelectObject(const GroupRef&, const ObjectRef&) override { ++selects; }
    void ClearUndoStacks() override { ++stacksCleared; }
};

// The value -1 in started tells a run that never began from one that announced 0 steps.
struct CountingProgress : modProgress::ProgressSink {
    int32_t started = -1, steps = 0, ends = 0;
    void StartProgress(const std::string&, int32_t n, bool) override { started = n; }
    void StepProgress(bool) override { ++steps; }
    void EndProgress() override { ++ends; }
};

// The image list draws its built-in pictures: the application comes first.
struct AppFirst {
    AppFirst() { EnsureApp(); }
};

// Base classes are constructed in the order listed, so AppFirst has to stay in front of LayerTest.
class LayersPanelTest : public AppFirst, public scene::testing::LayerTest {
protected:
    // The private settings folder and the scene are in place before the form is built, so nothing
    // the form reads comes from the user's own settings.
    void SetUp() override {
        LayerTest::SetUp();
        win::SetSettingsRoot(dir.file("settings"));
        program.scene = scene.Get();
        form = std::make_unique<frmOperations>(program);
    }
    // The form goes first, while the scene it works on still exists. The locale is put back
    // because it outlives the test, and one test switches it to German.
    void TearDown() override {
        form.reset();
        vb::SetUserLocale(QLocale::c());
        win::SetSettingsRoot("");
        LayerTest::TearDown();
    }
    // Object 1 of the primitive kind in group 1 with its source layer, active.
    ObjectRef Primitive(int32_t kind, int32_t latitude = 12, int32_t longitude = 16,
                        int32_t r = 1) {
        auto mesh = AddMesh(1, 1, kind);
        // The source values are written straight to the row, since AddMesh takes only the kind.
        // The source layer added next carries that kind as its operation name, such as "9".
        Exec("UPDATE Mesh SET SourcePrimitiveLatitude = " + std::to_string(latitude) +
             ", SourcePrimitiveLongitude = " + std::to_string(longitude) +
             ", SourcePrimitiveR = " + std::to_string(r) + " WHERE ID = 1");
        Add(*mesh, std::to_string(kind), 0);
        program.mesh = mesh;
        program.group = Group(1);
        host.active = mesh;
        host.activeFrame = Group(1);
        return mesh;
    }
    int32_t Active() { return scene::GetActiveLayer(*scene, 0, 1); }
    // Position 0 is the source layer. The row is changed behind the record's back, so the layer
    // list is loaded again to agree with it; the key "111" is object 1 times 100 plus 11.
    void SetActivePosition(int32_t p) {
        Exec("UPDATE Mesh SET ActiveModellingState = " + std::to_string(p) + " WHERE ID = 1");
        scene->colMeshBuilders().Item("111")->LoadLayerList(*scene, 0);
    }
    // The row comes back through the reference argument; the -1 put in beforehand would show that
    // no row was reported.
    int32_t Load() {
        int32_t row = -1;
        form->LoadObjectLayers(row, true);
        return row;
    }
    scene::LayerList Layers() { return scene::ListLayers(*scene, 0, 1); }
    platformui::FlexGrid& Grid() { return *form->msgLayers; }
    int32_t Field(const std::string& name) {
        return Long("SELECT " + name + " FROM Mesh WHERE ID = 1");
    }

    // Declared before the form, so it is destroyed after it: the form was built on this host.
    TestProgram program;
    std::unique_ptr<frmOperations> form;
};

// One layer means one row that is both newest and source, so there is nothing to update by
// operation, merge, move or delete.
TEST_F(LayersPanelTest, ACubeListsItsSourceAndAnUnloadedPluginReadsUnknown) {
    Primitive(9, 0, 0, 3);
    EXPECT_EQ(Load(), 0);
    ASSERT_EQ(Grid().Rows(), 1);
    EXPECT_EQ(Grid().TextMatrix(0, 1), "Cube Primitive");
    for (QToolButton* b :
         {form->cmdUpdate, form->cmdCompact, form->cmdUp, form->cmdDown, form->cmdDelete})
        EXPECT_FALSE(b->isEnabled()) << b->toolTip().toStdString();
    // The source row's one number row shows the stored resolution.
    auto& controls = form->Layers().Controls();
    ASSERT_EQ(controls.lngParameterCount(), 1);
    EXPECT_EQ(controls.txtParameter(0)->text(), "3");
    EXPECT_EQ(form->Twips(form->fraParameters).Height, 930);

    // The new layer takes row 0 and pushes the source to row 1.
    Add(*program.mesh, "Move", 4, {1});
    EXPECT_EQ(Load(), 0);
    ASSERT_EQ(Grid().Rows(), 2);
    EXPECT_EQ(Grid().TextMatrix(0, 1), "Unknown");
    EXPECT_FALSE(Grid().CellPicture(0, 4).isNull());  // its on/off mark
    EXPECT_TRUE(Grid().CellPicture(1, 4).isNull());   // the source has none
    // The grid runs opposite to the list: the bottom row carries the ID of list entry 0.
    EXPECT_EQ(Grid().RowData(1), Layers().ids[0]);
    EXPECT_TRUE(form->cmdDelete->isEnabled());
    EXPECT_FALSE(form->cmdUp->isEnabled());
    EXPECT_FALSE(form->cmdDown->isEnabled());
}

// With the source at 0 and the Moves at 1 and 2, Up swaps positions 1 and 2 and the active
// position follows its layer to 2. Down is the exact inverse, down to the order IDs, and each of
// the two pushes one undo entry.
TEST_F(LayersPanelTest, UpThenDownRestoreTheOrderAndDeleteFallsBackToTheSource) {
    auto mesh = Primitive(9);
    const float x0 = FirstX(*mesh);
    Add(*mesh, "Move", 4, {1});
    Add(*mesh, "Move", 4, {2});
    const auto before = Layers();
    SetActivePosition(1);
    Load();
    form->cmdUp_Click();
    EXPECT_EQ(Active(), 2);
    auto moved = Layers();
    EXPECT_EQ(moved.ids[1], before.ids[2]);
    EXPECT_EQ(moved.ids[2], before.ids[1]);
    form->cmdDown_Click();
    EXPECT_EQ(Active(), 1);
    EXPECT_EQ(Layers().ids, before.ids);
    EXPECT_EQ(Layers().orderIDs, before.orderIDs);
    EXPECT_EQ(program.undo, (std::vector<int32_t>{4, 4}));

    // Deleting position 1 leaves the other Move in the list, but the active position drops to 0.
    // The geometry follows the active position, so the remaining Move does not show.
    form->cmdDelete_Click();
    EXPECT_EQ(Layers().ids.size(), 2u);
    EXPECT_EQ(Active(), 0);
    EXPECT_FLOAT_EQ(FirstX(*mesh), x0);  // the cube as built, no Move applied
}

// A union takes its operand out of the scene as an object of its own. Deleting the layer has to
// undo that too, which is why tree nodes for the operand and its group are set up here.
TEST_F(LayersPanelTest, DeletingASwitchedOnUnionBringsItsOperandBackAndEmptiesTheStacks) {
    scene::HierarchyTree tree;
    program.tree = &tree;
    auto target = Primitive(9);
    auto operand = AddMesh(2, 2);
    Add(*operand, "9", 0);
    tree.Add("", scene::NodeKey(110), "Target group", 7);
    tree.Add("", scene::NodeKey(210), "Operand group", 7);
    tree.Add(scene::NodeKey(210), scene::NodeKey(211), "Operand", 1);
    scene::modDataBase::NewLayer layer;
    layer.OperationName = "SysUnion";
    layer.Class = ZintraSG::ZGXOperationSystem;
    layer.OperandMesh = operand;
    layer.OperandFrame = Group(2);
    layer.Version = 1;
    // The run context gets the same tree as the panel's host, so adding and deleting the layer
    // work on one hierarchy.
    auto run = Run(1);
    run.tree = &tree;
    ASSERT_NE(scene::modDataBase::AddLayer(*scene, run, *target, 0, 0, layer), 0);
    // Confirms that the union really removed the operand; otherwise finding it after the delete
    // would prove nothing.
    ASSERT_FALSE(scene->colMeshBuilders().Contains("211"));
    Load();
    form->cmdDelete_Click();
    EXPECT_TRUE(scene->colMeshBuilders().Contains("211"));
    EXPECT_EQ(Layers().ids.size(), 1u);
    // The stacks are emptied exactly once for the whole delete.
    EXPECT_EQ(program.stacksCleared, 1);
}

// The list is source, Move, Move, Move with position 2 active. Compacting puts one SysCompact in
// place of the two Moves up to there, so the active position falls from 2 to 1 and the third Move
// slides from 3 to 2.
TEST_F(LayersPanelTest, CompactTakesTheActivePositionPlusThreeSteps) {
    auto mesh = Primitive(9);
    Add(*mesh, "Move", 4, {1});
    Add(*mesh, "Move", 4, {2});
    Add(*mesh, "Move", 4, {4});
    SetActivePosition(2);
    Load();
    CountingProgress progress;
    // The sink is a process-wide pointer to a local object, so the previous one is put back right
    // after the click.
    auto* previous = modProgress::SetProgressSink(&progress);
    // The answer is queued before the click, because the command asks for confirmation while it
    // runs.
    prompts->AnswerMsgBox(win::vbYes);
    form->cmdCompact_Click();
    modProgress::SetProgressSink(previous);
    EXPECT_EQ(progress.started, 2 + 3);
    EXPECT_EQ(progress.steps, 2 + 3);
    auto l = Layers();
    ASSERT_EQ(l.sources.size(), 3u);
    EXPECT_EQ(l.sources[1], "SysCompact");
    EXPECT_EQ(l.sources[2], "Move");  // the later layer follows
    EXPECT_EQ(Active(), 1);
    // The File menu's Optimize reaches the same panel: the Move after the
    // active layer goes.
    ASSERT_TRUE(documents::MeshBuilderCompaction().OptimizeMeshBuilder);
    documents::MeshBuilderCompaction().OptimizeMeshBuilder(mesh, Group(1), false);
    EXPECT_EQ(Layers().sources.size(), 2u);
    // The panel supplies the compaction hooks, and destroying it empties them, so a menu command
    // cannot reach a window that is gone.
    form.reset();
    EXPECT_FALSE(documents::MeshBuilderCompaction().CompactMeshBuilder);
}

TEST_F(LayersPanelTest, PicksSwitchLayersOnMoveTheCurrentOneDownAndKeepTheSource) {
    auto mesh = Primitive(9);
    const int32_t first = Add(*mesh, "Move", 4, {1});
    Add(*mesh, "Move", 4, {2});
    // The flag is changed in the store only; the reload brings the record in line before the grid
    // is filled. Rows are then 0 for the second Move, 1 for the switched-off one and 2 for the
    // source.
    SetActive(first, false);
    scene->colMeshBuilders().Item("111")->LoadLayerList(*scene, 0);
    Load();
    // A pick on the switched-off layer (row 1) switches it on and makes it current.
    int32_t row = 1;
    // Column 1 holds the name and column 4 the on/off mark, so the same row behaves differently by
    // column.
    form->SelectLayer(row, 1);
    EXPECT_TRUE(Layers().active[1]);
    EXPECT_EQ(Active(), 1);
    // Its on/off mark clicked while it is current: off, and the current
    // layer goes to the next switched-on one below, the source.
    row = 1;
    form->SelectLayer(row, 4);
    EXPECT_FALSE(Layers().active[1]);
    EXPECT_EQ(Active(), 0);
    // The row argument works both ways: 1 went in and the row of the new current layer came out.
    EXPECT_EQ(row, 2);
    // The source's mark never switches it off.
    row = 2;
    form->SelectLayer(row, 4);
    EXPECT_TRUE(Layers().active[0]);
    EXPECT_EQ(Active(), 0);
}

// The handler is called directly, so the button's enabled state plays no part.
TEST_F(LayersPanelTest, UpdateOnTheBottomRowOpensTheSource) {
    Primitive(9, 0, 0, 1);
    Load();
    scene::PrimitiveDialogValues entered;
    entered.Kind = 9;
    entered.R = 3;
    // The dialog is answered from this value: kind 9, a cube, with its resolution raised from 1 to
    // 3.
    layers->dialogAnswer = entered;
    form->cmdUpdate_Click();
    EXPECT_EQ(Field("SourcePrimitiveR"), 3);
    EXPECT_EQ(Layers().ids.size(), 1u);  // nothing re-applied, no layer written
    EXPECT_TRUE(program.undo.empty());
}

// The layer below the updated one is off, so the rebuild has to reach down to the source. The
// result is x0 + 1; counting the switched-off Move of 10 would give x0 + 11.
TEST_F(LayersPanelTest, UpdateRebuildsFromTheSourceWhenNothingBelowIsOn) {
    auto mesh = Primitive(9);
    const float x0 = FirstX(*mesh);
    const int32_t off = Add(*mesh, "Move", 4, {10});
    Add(*mesh, "Move", 4, {1});
    SetActive(off, false);
    scene->colMeshBuilders().Item("111")->LoadLayerList(*scene, 0);
    Load();
    form->cmdUpdate_Click();
    EXPECT_FLOAT_EQ(FirstX(*mesh), x0 + 1);
    EXPECT_EQ(program.undo, (std::vector<int32_t>{4}));
}

TEST_F(LayersPanelTest, ThePrimitiveSourceRoundsHalvesToEven) {
    Primitive(10, 12, 16, 100);
    Load();
    // The user's values are stored under the primitive's kind number as section. As 2.5 and 3.5
    // they separate the two ways of rounding: to even gives 2 and 4, half up would give 3 and 4.
    win::SaveSetting("Zintra", "10", "Latitude", "2.5");
    win::SaveSetting("Zintra", "10", "Longitude", "3.5");
    form->cmdResetUser_Click();
    EXPECT_EQ(Field("SourcePrimitiveLatitude"), 2);
    EXPECT_EQ(Field("SourcePrimitiveLongitude"), 4);
    float restored = -1;
    // Index 0 is the latitude. On success the last argument is left alone, which the unchanged -1
    // confirms at the end.
    EXPECT_TRUE(form->RegeneratePrimitiveSource(12.5f, 0, restored));
    EXPECT_EQ(Field("SourcePrimitiveLatitude"), 12);
    EXPECT_TRUE(form->RegeneratePrimitiveSource(13.5f, 0, restored));
    EXPECT_EQ(Field("SourcePrimitiveLatitude"), 14);
    EXPECT_FLOAT_EQ(restored, -1);
}

// The number is written with the user's decimal comma and has to be read by the same locale; a
// parser expecting a point would not get 2.5 from "2,5".
TEST_F(LayersPanelTest, RememberedValuesReadBackUnderACommaLocale) {
    auto mesh = Primitive(9);
    Add(*mesh, "Params", 4, {2.5f});
    vb::SetUserLocale(QLocale(QLocale::German));
    Load();
    form->cmdRemember_Click();
    const std::string stored = win::GetSetting("Zintra", "Params", "Amount");
    EXPECT_EQ(stored, "2,5");
    EXPECT_EQ(vb::ParseSingle(stored), 2.5f);
}

TEST_F(LayersPanelTest, AFailedReapplicationKeepsTheResultAndPushesNothing) {
    auto mesh = Primitive(9);
    Add(*mesh, "Move", 4, {1});
    Add(*mesh, "HalfDone", 4, {1});
    // Applies the layers up to position 2 once, so that x below is the mesh's settled state and
    // not that of a cube still waiting for its layers.
    scene::modDataBase::ReapplyLayers(*scene, Run(1), 0, 0, *mesh, 2, false, false, true);
    const float x = FirstX(*mesh);
    Load();
    // The operation fails here, so the mesh must come out with the geometry it had, and no undo
    // entry may be left for a change that did not happen.
    form->ReapplyLayerParameter(3, 0);
    EXPECT_FLOAT_EQ(FirstX(*mesh), x);
    EXPECT_TRUE(program.undo.empty());
    // A layer whose operation works is recorded under one undo entry.
    SetActivePosition(1);
    Load();
    form->ReapplyLayerParameter(3, 0);
    EXPECT_EQ(program.undo, (std::vector<int32_t>{4}));
}

// A group 5 at the origin holding a cube, and below it group 6 at x = 4
// holding another: the hierarchy of a group operation.
class GroupRunTest : public LayersPanelTest {
protected:
    // The stored frame and the live group are made separately and must agree on the parent and on
    // x = 4. The app data 610 and the key "610" are group 6 times 100 plus 10, the number by which
    // the walk names it.
    void SetUp() override {
        LayersPanelTest::SetUp();
        top = Group(5);
        if (Long("SELECT COUNT(*) FROM Frame WHERE ID = 6") == 0) AddFrame(6, 5, 4, 0, 0);
        child = meshedit::SharedSceneGraph().CreateGroup(top);
        child->SetAppData(610);
        child->SetPosition(scene->rmfScene(), 4, 0, 0);
        scene->colFrames().Add(child, "610");
        // Object 1 goes into group 5 and object 2 into group 6.
        for (int32_t id : {1, 2}) {
            auto mesh = AddMesh(id, 4 + id);
            Add(*mesh, "9", 0);
            meshes.push_back(mesh);
        }
        program.group = top;
    }
    // The branch mesh of the groups as the selection collects it.
    ObjectRef Branch(std::vector<int32_t> keys) {
        // The order of the keys is the order of the points in the branch. It has to match the
        // order of the group walk, because the split finds each object by running offsets alone.
        auto branch = meshedit::SharedSceneGraph().CreateObject();
        for (int32_t key : keys)
            meshedit::modGenerallyUseful::AppendFrameMeshes(*scene, key, *branch);
        return branch;
    }
    // GetPoints fills a separate vector, so the scaled points must be written back. Only x
    // changes, which leaves the factors for y and z at 1.
    static void ScaleX(ZintraSG::ZintraObject2& mesh, float centre, float factor) {
        int32_t n = mesh.GetPointCount();
        std::vector<ZintraSG::ZGXVector> points;
        mesh.GetPoints(0, n, points);
        for (auto& p : points) p.x = centre + (p.x - centre) * factor;
        mesh.SetPoints(0, n, points);
    }
    // The list starts at the source, so the last entry is the newest layer; a mesh without layers
    // gives an empty text.
    std::string TopSource(int32_t meshID) {
        auto l = scene::ListLayers(*scene, 0, meshID);
        return l.sources.empty() ? std::string() : l.sources.back();
    }

    GroupRef top, child;
    std::vector<ObjectRef> meshes;
};

TEST_F(GroupRunTest, AScaledBranchMovesTheGroupsBelowAndEveryObjectGetsASysGroupLayer) {
    auto branch = Branch({510, 610});
    // Has to be taken before the scaling, since the same branch object is overwritten and the
    // factors come from comparing its two boxes.
    const auto before = operations::BranchBox(*branch, *top);
    EXPECT_EQ(operations::GroupWalk(*scene, 510, true), (std::vector<int32_t>{510, 610}));
    ScaleX(*branch, 2, 2);  // the box runs from -0.5 to 4.5
    operations::MaterialData data;
    // The box goes from -0.5..4.5 to -3..7, so 5 becomes 10 about the centre 2. Mode 2 stands for
    // the item with the groups below it, and 77 is the undo ID both entries share.
    ASSERT_TRUE(operations::SplitGroupResult(program, branch, top, before, 2, 77, data));
    ZintraSG::ZGXVector origin;
    child->GetPosition(scene->rmfScene(), origin);
    EXPECT_FLOAT_EQ(origin.x, 2 + (4 - 2) * 2);
    EXPECT_FLOAT_EQ(origin.Y, 0);
    EXPECT_FLOAT_EQ(FirstX(*meshes[0]), -3);  // -0.5 about 2, doubled
    EXPECT_FLOAT_EQ(FirstX(*meshes[1]), -1);  // 3.5 in the scene, 5 after, -1 from x = 6
    EXPECT_EQ(TopSource(1), "SysGroup");
    EXPECT_EQ(TopSource(2), "SysGroup");
    EXPECT_EQ(program.undo, (std::vector<int32_t>{4, 4}));  // one per group
    EXPECT_EQ(program.undoIDs, (std::vector<int32_t>{77, 77}));
}

TEST_F(GroupRunTest, APaletteOperationRunsOnceOnTheBranchAndEachObjectTakesItsSlice) {
    form->Form_Load();
    const auto tags = form->PaletteTags();
    // A tag is one leading character followed by the operation's name, and its place in the list
    // is the index the run takes.
    const auto move = std::find_if(tags.begin(), tags.end(),
                                   [](const std::string& t) { return t.substr(1) == "Move"; });
    ASSERT_NE(move, tags.end());
    auto branch = Branch({510, 610});
    // The branch hangs in the top group and stands in as the active object, so the operation sees
    // one ordinary mesh.
    top->AddObject(branch);
    program.mesh = branch;
    operations::MaterialData data;
    form->ApplyOperationToGroup(static_cast<int16_t>(move - tags.begin()), data, 78, 2);
    // The second cube's edge goes from 3.5 to 4.5 in the scene, which is 0.5 from its group at x =
    // 4. The shift ends up in the points and not in the group's origin.
    EXPECT_FLOAT_EQ(FirstX(*meshes[0]), 0.5f);  // moved by 1 as one body
    EXPECT_FLOAT_EQ(FirstX(*meshes[1]), 0.5f);
    ZintraSG::ZGXVector origin;
    child->GetPosition(scene->rmfScene(), origin);
    EXPECT_FLOAT_EQ(origin.x, 4);  // the extents did not change
    EXPECT_EQ(TopSource(1), "SysGroup");
    EXPECT_EQ(TopSource(2), "SysGroup");
    EXPECT_EQ(form->CountGroupMeshes(), 1);  // no alternate selection: the item's group alone
}

// The branch holds one cube where the walk in mode 2 expects two. The sizes are compared before
// anything is written, so positions, layers and undo all stay as they were.
TEST_F(GroupRunTest, AResultOfTheWrongSizeChangesNothing) {
    auto branch = Branch({510});  // group 6's object is missing
    const auto before = operations::BranchBox(*branch, *top);
    operations::MaterialData data;
    EXPECT_FALSE(operations::SplitGroupResult(program, branch, top, before, 2, 77, data));
    ZintraSG::ZGXVector origin;
    child->GetPosition(scene->rmfScene(), origin);
    EXPECT_FLOAT_EQ(origin.x, 4);
    EXPECT_EQ(TopSource(1), "9");
    EXPECT_TRUE(program.undo.empty());
    // The item alone (mode 1) is one group of one object.
    EXPECT_EQ(operations::GroupWalk(*scene, 510, false), (std::vector<int32_t>{510}));
    auto single = Branch({510});
    const auto box = operations::BranchBox(*single, *top);
    // Mode 1 makes the same branch fit, and the object in the group below keeps its source layer
    // on top.
    EXPECT_TRUE(operations::SplitGroupResult(program, single, top, box, 1, 77, data));
    EXPECT_EQ(TopSource(1), "SysGroup");
    EXPECT_EQ(TopSource(2), "9");
}

}  // namespace
