#include "ShellFixture.h"

#include <ZintraEditport/Editport.h>
#include <ZintraSG/ZintraSceneGraph.h>

namespace shelltest {
namespace {

using ObjectRef = frmMain::ObjectRef;

TEST_F(ShellTest, AlternateSelectedBoneBecomesOneMergedMesh) {
    ASSERT_TRUE(Start());
    frmMain* w = modMain::MainWindow();
    auto& sg = *modMain::csSceneGraph();
    auto group = sg.CreateGroup(nullptr);
    ObjectRef bone = sg.CreateObject();
    bone->AddPoint(0, 0, 0);
    bone->SetAppData(42);
    ObjectRef other = sg.CreateObject();
    other->AddPoint(1, 0, 0);
    group->AddObject(bone);
    group->AddObject(other);
    w->SetItemTypeResolver([&](const ObjectRef& m) { return m == bone ? 16 : 17; });
    w->lngAlternateSelectionMode = 1;

    auto& state = w->Selection();
    state.SetActiveFrame(group);
    state.SetActiveMeshBuilder(bone);
    ObjectRef merged = w->rmmbBranchMeshBuilder();
    ASSERT_TRUE(merged);
    EXPECT_EQ(state.ActiveMeshBuilder(), merged);
    EXPECT_EQ(merged->GetAppData(), 42);
    EXPECT_EQ(group->GetObjects()->GetSize(), 1);  // the merged mesh stands for both
    // A new active group releases the branch: the items are back.
    state.SetActiveFrame(group);
    EXPECT_FALSE(w->rmmbBranchMeshBuilder());
    EXPECT_EQ(group->GetObjects()->GetSize(), 2);

    // A skinned object does not qualify; no object disables the commands.
    w->Button("tbFileEdit", "Cut")->setEnabled(true);
    w->Action("Edit.Delete")->setEnabled(true);
    state.SetActiveMeshBuilder(other);
    EXPECT_EQ(state.ActiveMeshBuilder(), other);
    EXPECT_TRUE(w->Button("tbFileEdit", "Cut")->isEnabled());
    // An edit view's write runs the same side effects.
    w->plexeView[0]->SetActiveMeshBuilder(nullptr);
    for (const char* key : {"Cut", "Copy", "Delete"})
        EXPECT_FALSE(w->Button("tbFileEdit", key)->isEnabled()) << key;
    EXPECT_FALSE(w->Action("Edit.Delete")->isEnabled());
}

TEST_F(ShellTest, PropertiesWithSideEffects) {
    ASSERT_TRUE(Start());
    frmMain* w = modMain::MainWindow();
    w->SetudtClipboardContents(11);
    EXPECT_TRUE(w->Action("Edit.Paste")->isEnabled());
    w->SetudtClipboardContents(0);
    EXPECT_FALSE(w->Button("tbFileEdit", "Paste")->isEnabled());
    w->SetblnSceneChanged(true);
    EXPECT_TRUE(w->Action("File.Save")->isEnabled());
    w->SetstrSceneFileName(dir.file("a.ztr"));
    EXPECT_EQ(w->strScenePath(), dir.path().string() + "/");
    w->SetstrSceneFileName("");
    EXPECT_EQ(w->strScenePath(), win::ProgramFolder());
    w->SetstrSceneName("New Scene");
    EXPECT_EQ(w->windowTitle().toStdString(), "Zintra - New Scene");
    w->SetblnSceneChanged(false);
}

}  // namespace
}  // namespace shelltest
