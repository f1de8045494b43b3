#include "ViewsTestSupport.h"
#include "editviews/frmHierarchy.h"

#include <dao/Dao.h>
#include <program/ApplicationSettings.h>
#include <win/Prompt.h>

#include <QTreeWidget>

namespace {

using editviews_testing::ViewsSceneTest;

class HierarchyTest : public ViewsSceneTest {
protected:
    void SetUp() override {
        ViewsSceneTest::SetUp();
        // Group 7 at (1, 2, 3) with two objects; group 12 holds only group
        // 13, which holds group 14.
        AddFrame(7, 1, 1, 2, 3);
        AddFrame(12, 1);
        AddFrame(13, 12);
        AddFrame(14, 13);
        Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (1, 'Box', 7), (2, 'Ball', 7)");
        window = std::make_unique<frmViewMulti>(host);
        window->SetShell(&shell);
        window->SetServices(services, services, services);
        panel = std::make_unique<frmHierarchy>(*window);
        panel->SetSceneSource([this] { return scene.Get(); });
        // The loaders fill the panel's own tree.
        scene = NewScene();
        scene->SetHost(&sceneHost);
        sceneHost.CountChanges(*scene);
        bool scripts = false;
        LoadAll(*scene, &panel->Tree(), scripts);
        window->SetSceneSource([this] { return scene.Get(); });
        panel->Refresh();
    }
    void TearDown() override {
        panel.reset();
        ViewsSceneTest::TearDown();
    }
    std::string Name(const std::string& table, int32_t id) {
        auto rs =
            db->OpenRecordset("SELECT Name FROM " + table + " WHERE ID = " + std::to_string(id));
        std::string name = rs->Eof() ? "<none>" : rs->Collect("Name").AsText();
        rs->Close();
        return name;
    }
    int32_t ParentOf(int32_t frameID) {
        auto rs = db->OpenRecordset("SELECT ParentFrameID FROM Frame WHERE ID = " +
                                    std::to_string(frameID));
        int32_t parent = rs->Eof() ? -1 : rs->Collect("ParentFrameID").AsLong();
        rs->Close();
        return parent;
    }
    // A drag of the node onto the target, as the tree's events run it.
    void DragNode(const std::string& source, const std::string& target) {
        panel->MouseDown(Qt::LeftButton, Qt::NoModifier, source);
        ASSERT_TRUE(panel->BeginDrag(Qt::LeftButton)) << source;
        panel->DragOver(true, true, target);
        panel->DragDrop(true, nullptr);
        panel->MouseUp();
    }

    std::unique_ptr<frmHierarchy> panel;
};

TEST_F(HierarchyTest, TheTreeShowsTheScenesNodes) {
    QTreeWidget* tree = panel->treHierarchy();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->data(0, Qt::UserRole).toString(), "N110");
    // The ambient light hangs under the root; the object under its group.
    bool ambient = false;
    for (int i = 0; i < root->childCount(); ++i)
        ambient = ambient || root->child(i)->data(0, Qt::UserRole).toString() == "N160";
    EXPECT_TRUE(ambient);
    auto box = tree->findItems("Box", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(box.size(), 1);
    EXPECT_EQ(box[0]->parent()->data(0, Qt::UserRole).toString(), "N710");
    EXPECT_FALSE(box[0]->icon(0).isNull());
    // The views' selection shows in the tree.
    panel->ShowSelectedItem(111);
    EXPECT_EQ(tree->currentItem(), box[0]);
    panel->ShowSelectedItem(0);
    EXPECT_EQ(tree->currentItem(), nullptr);
}

TEST_F(HierarchyTest, RenamesWriteTheRowOfTheNodesKind) {
    struct Case {
        const char* key;
        std::string text, table;
        int32_t id;
        std::string stored;
    };
    const Case cases[] = {
        {"N111", "Cube", "Mesh", 1, "Cube"},
        {"N710", "", "Frame", 7, " "},  // an empty name stores one space
        {"N110", "World", "Frame", 1, "World"},
        {"N280", "Eye", "Camera", 1, "Eye"},  // whatever the code: the first row
        {"N461", "Lamp", "Light", 4, "Lamp"},
    };
    int32_t changes = 0;
    for (const Case& c : cases) {
        EXPECT_TRUE(panel->BeforeLabelEdit(c.key)) << c.key;
        EXPECT_EQ(panel->AfterLabelEdit(c.key, c.text), c.stored) << c.key;
        EXPECT_EQ(Name(c.table, c.id), c.stored) << c.key;
        EXPECT_EQ(sceneHost.sceneChanged, ++changes) << c.key;
    }
    EXPECT_FALSE(panel->BeforeLabelEdit("N712"));
    // A missing row says so, writes nothing, and still marks the change.
    prompts->AnswerMsgBox(win::vbOK);
    panel->AfterLabelEdit("N9911", "Ghost");
    ASSERT_EQ(prompts->Shown().size(), 1u);
    EXPECT_EQ(prompts->Shown()[0].text,
              "This should never happen 'frmHierachy-AfterLabelEdit-Mesh'");
    EXPECT_EQ(sceneHost.sceneChanged, changes + 1);
}

TEST_F(HierarchyTest, PressesSelectWithTheModifiersMode) {
    struct Case {
        Qt::KeyboardModifiers modifiers;
        int32_t mode;
    };
    const Case cases[] = {{Qt::AltModifier, 1},
                          {Qt::ControlModifier | Qt::AltModifier, 2},
                          {Qt::ShiftModifier | Qt::AltModifier, 0},
                          {Qt::NoModifier, 0}};
    for (const Case& c : cases) {
        shell.SetlngAlternateSelectionMode(9);
        // Alternate between the two objects, so each press selects anew.
        const std::string key =
            window->plexeView(0).ActiveMeshBuilder().Get() == Mesh("111").Get() ? "N211" : "N111";
        panel->MouseDown(Qt::LeftButton, c.modifiers, key);
        EXPECT_EQ(window->plexeView(0).ActiveMeshBuilder()->GetAppData(), std::stoi(key.substr(1)));
        EXPECT_EQ(shell.lngAlternateSelectionMode(), c.mode) << c.mode;
    }
    EXPECT_GT(shell.selectTools, 0);
    // The active object pressed again is not selected anew, modifiers or not.
    const std::string active =
        "N" + std::to_string(window->plexeView(0).ActiveMeshBuilder()->GetAppData());
    shell.SetlngAlternateSelectionMode(5);
    panel->MouseDown(Qt::LeftButton, Qt::AltModifier, active);
    EXPECT_EQ(shell.lngAlternateSelectionMode(), 5);
    // A left press on a group lets the selection go and selects nothing.
    const int32_t releases = shell.releases;
    const void* before = window->plexeView(0).ActiveMeshBuilder().Get();
    panel->MouseDown(Qt::LeftButton, Qt::NoModifier, "N710");
    EXPECT_EQ(shell.releases, releases + 1);
    EXPECT_EQ(window->plexeView(0).ActiveMeshBuilder().Get(), before);
    // Alt on a group passes its first object; a group without one, none.
    panel->MouseDown(Qt::RightButton, Qt::AltModifier, "N710");
    EXPECT_EQ(window->plexeView(0).ActiveMeshBuilder().Get(), Mesh("111").Get());
    panel->MouseDown(Qt::RightButton, Qt::AltModifier, "N1210");
    EXPECT_FALSE(window->plexeView(0).ActiveMeshBuilder());
    EXPECT_EQ(window->plexeView(0).ActiveFrame().Get(), Group(12).Get());
    // A right press on an object enables its clipboard commands.
    shell.enabled.clear();
    panel->MouseDown(Qt::RightButton, Qt::NoModifier, "N111");
    EXPECT_TRUE(shell.enabled.count(editviews::ShellCommand::Cut));
    EXPECT_TRUE(shell.enabled.count(editviews::ShellCommand::Delete));
}

TEST_F(HierarchyTest, ANodeWhoseItemIsGoneSelectsNothing) {
    // Nodes without their items, and a key the tree does not hold.
    panel->Tree().Add("N710", "N9911", "Ghost", 1);
    panel->Tree().Add("N710", "N9961", "Lamp", 2);
    for (const char* key : {"N9911", "N9961", "N9910"}) {
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
            panel->MouseDown(button, Qt::NoModifier, key);
            EXPECT_FALSE(window->plexeView(0).ActiveMeshBuilder()) << key;
        }
    }
    EXPECT_TRUE(prompts->Shown().empty());
    // The widget shows the tree's new nodes as soon as it is asked for.
    EXPECT_EQ(
        panel->treHierarchy()->findItems("Ghost", Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
}

TEST_F(HierarchyTest, SomeNodesNeverDrag) {
    for (const char* key : {"N110", "N160", "N263"}) {
        panel->MouseDown(Qt::LeftButton, Qt::NoModifier, key);
        EXPECT_FALSE(panel->BeginDrag(Qt::LeftButton)) << key;
        EXPECT_FALSE(panel->blnDragging()) << key;
    }
    panel->MouseDown(Qt::LeftButton, Qt::NoModifier, "N1310");
    EXPECT_FALSE(panel->BeginDrag(Qt::RightButton));
    EXPECT_TRUE(panel->BeginDrag(Qt::LeftButton));
}

TEST_F(HierarchyTest, DropTargetsTakeOnlyNewGroups) {
    struct Case {
        const char* source;
        const char* over;
        const char* highlight;
    };
    const Case cases[] = {
        {"N111", "N710", ""},       // already there
        {"N111", "N211", ""},       // not a group
        {"N111", "N110", ""},       // an object never goes onto the root
        {"N1310", "N1210", ""},     // its present parent
        {"N1310", "N110", "N110"},  // a group does
        {"N111", "N1410", "N1410"},
    };
    for (const Case& c : cases) {
        panel->MouseDown(Qt::LeftButton, Qt::NoModifier, c.source);
        ASSERT_TRUE(panel->BeginDrag(Qt::LeftButton));
        EXPECT_EQ(panel->DragOver(true, true, c.over), c.highlight) << c.source << c.over;
    }
}

TEST_F(HierarchyTest, GroupMovesInTheTree) {
    // Onto itself: the stacks are emptied, nothing moves.
    DragNode("N1310", "N1310");
    EXPECT_EQ(services.undoClears, 1);
    EXPECT_EQ(ParentOf(13), 12);
    EXPECT_EQ(sceneHost.sceneChanged, 0);
    // Onto its own descendant: the tree refuses, the group stays.
    DragNode("N1210", "N1410");
    EXPECT_EQ(ParentOf(12), 1);
    EXPECT_EQ(services.undoClears, 2);
    EXPECT_EQ(sceneHost.sceneChanged, 1);
    // The last group moved out of 12 leaves it empty: it goes.
    DragNode("N1310", "N710");
    EXPECT_EQ(ParentOf(13), 7);
    EXPECT_EQ(ParentOf(12), -1);
    EXPECT_EQ(panel->Tree().Item("N1310").parent, "N710");
    EXPECT_FALSE(panel->Tree().Exists("N1210"));
    EXPECT_TRUE(panel->treHierarchy()
                    ->findItems("Group 12", Qt::MatchExactly | Qt::MatchRecursive)
                    .isEmpty());
}

TEST_F(HierarchyTest, ComponentsLandNearTheirGroup) {
    auto& settings = program::ApplicationSettings();
    const auto saved = settings;
    settings.GridOriginX = settings.GridOriginY = settings.GridOriginZ = 0;
    settings.GridSize = 10;  // the defaults
    QObject picture;
    struct Case {
        const char* over;
        int32_t group;  // 1: the root
        ZintraSG::ZGXVector at;
    };
    const Case cases[] = {
        {"N110", 1, {5, 0, 5}},
        {"N160", 1, {5, 0, 5}},  // an item directly below the root
        {"N111", 7, {1.25f, 2.25f, 3.25f}},
        {"N710", 7, {1.25f, 2.25f, 3.25f}},
    };
    for (const Case& c : cases) {
        shell.drops.clear();
        EXPECT_EQ(panel->DragOver(false, true, c.over), c.over);
        panel->DragDrop(false, &picture);
        ASSERT_EQ(shell.drops.size(), 1u) << c.over;
        EXPECT_EQ(shell.drops[0].source, &picture);
        EXPECT_EQ(shell.drops[0].group, Group(c.group).Get()) << c.over;
        EXPECT_FLOAT_EQ(shell.drops[0].at.x, c.at.x) << c.over;
        EXPECT_FLOAT_EQ(shell.drops[0].at.Y, c.at.Y) << c.over;
        EXPECT_FLOAT_EQ(shell.drops[0].at.Z, c.at.Z) << c.over;
        EXPECT_TRUE(panel->DropHighlight().empty());
    }
    // The root's place follows the grid.
    settings.GridOriginX = 1;
    settings.GridOriginY = 2;
    settings.GridSize = 4;
    shell.drops.clear();
    panel->DragOver(false, true, "N110");
    panel->DragDrop(false, &picture);
    ASSERT_EQ(shell.drops.size(), 1u);
    EXPECT_FLOAT_EQ(shell.drops[0].at.x, 3);
    EXPECT_FLOAT_EQ(shell.drops[0].at.Y, 2);
    EXPECT_FLOAT_EQ(shell.drops[0].at.Z, 2);
    settings = saved;
    // Empty space: nothing.
    shell.drops.clear();
    panel->DragOver(false, true, "");
    panel->DragDrop(false, &picture);
    EXPECT_TRUE(shell.drops.empty());
}

TEST_F(HierarchyTest, InAnimatingModeADropAsksFirst) {
    sceneHost.mode = 1;
    QObject picture;
    prompts->AnswerMsgBox(win::vbNo);
    panel->DragOver(false, true, "N710");
    panel->DragDrop(false, &picture);
    EXPECT_TRUE(shell.drops.empty());
    ASSERT_EQ(prompts->Shown().size(), 1u);
    EXPECT_EQ(prompts->Shown()[0].text, "Switch to Modelling Mode and Continue?");
    prompts->AnswerMsgBox(win::vbYes);
    panel->DragOver(false, true, "N710");
    panel->DragDrop(false, &picture);
    EXPECT_EQ(shell.drops.size(), 1u);
}

}  // namespace
