#include "EventsFixture.h"

#include <clipboard/modClipboard.h>
#include <document/modDocumentCreation.h>
#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>

#include "clipboard/testing/PlainClipboardHost.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>
#include <win/Prompt.h>

namespace editviews::testing {
namespace {

using ZintraSG::ZGXVector;

// The main window's clipboard routines over the test scene and a clipboard
// document of its own.
class ClipHost : public modClipboard::testing::PlainClipboardHost {
public:
    scene::testing::TestHost* shell = nullptr;
    void MarkSceneChanged() override { ++shell->sceneChanged; }
};

// The scene host as the main window answers regrouping: the copy goes
// through the clipboard routines (or is only recorded), and the group
// selection ends in the views' host.
class RegroupShell : public ShellHost {
public:
    ClipHost* clip = nullptr;
    EventsHost* events = nullptr;
    bool paste = true;
    std::vector<int32_t> moved;
    void CopyPasteItem(const com::Ref<ZintraSG::ZintraObject2>& item,
                       const com::Ref<ZintraSG::ZintraGroup2>& frame,
                       const com::Ref<ZintraSG::ZintraGroup2>& target, bool straightIn,
                       int32_t undoID) override {
        moved.push_back(item->GetAppData());
        if (paste) modClipboard::CopyPasteItem(*clip, item, frame, target, straightIn, undoID);
    }
    void ClearGroupSelection() override { events->lngAlternateSelectionMode = 0; }
};

class PasteHost : public EventsHost {
public:
    std::function<void()> paste;
    void EditPaste() override { paste(); }
};

// Group 4 at (1, 2, 3) under the root (group 1) holds group 5 (G) at (2, 0, 0), turned
// a quarter about y, with object 7.
class RegroupTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        modDocumentCreation::CreateDocumentDatabase(dir.file("clipboard.ztr"), 6);
        clipboardDB = dao::DBEngine::OpenDatabase(dir.file("clipboard.ztr"));
        clipboard = com::New<scene::clsSceneDataBase>(scene::testing::TemplateFolder());
        clipboard->SetDbsScene(clipboardDB);
        bool scripts = true;
        LoadAll(*clipboard, nullptr, scripts);

        clip.scene = scene.Get();
        clip.clipboard = clipboard.Get();
        clip.shell = &regroup;
        regroup.clip = &clip;
        regroup.events = &events;
        scene->SetHost(&regroup);
        regroup.CountChanges(*scene);
        services.SetHost(regroup);
        services.marked = [this] { ++regroup.sceneChanged; };

        // The root stands for the document's top group, as a loaded scene's does.
        if (Long("SELECT COUNT(*) FROM Frame WHERE ID = 1") == 0) AddFrame(1, 0);
        scene->rmfScene()->SetAppData(110);
        scene->colFrames().Add(scene->rmfScene(), "110");
        Group(4, 1)->SetPosition(scene->rmfScene(), 1, 2, 3);
        Group(5, 4)->SetPosition(Group(4), 2, 0, 0);
        Group(5)->SetOrientation(Group(4), 1, 0, 0, 0, 1, 0);
        for (int32_t id : {4, 5}) scene->SaveGroup(Group(id), 0, false, 1, false);
        AddMesh(7, 5);
        Select(7, 5);
    }
    void TearDown() override {
        scene = nullptr;
        clipboard = nullptr;
        clipboardDB->Close();
        EventsTest::TearDown();
    }
    void Select(int32_t meshID, int32_t frameID) {
        regroup.active =
            scene->colMeshBuilders().Item(scene::KeyOf(meshID * 100 + 11))->rmmbMeshBuilder;
        regroup.activeFrame = Group(frameID);
    }
    // The world centre of each object's box, with its group.
    struct Placed {
        ZGXVector centre;
        com::Ref<ZintraSG::ZintraGroup2> group;
    };
    std::vector<Placed> Objects() {
        std::vector<Placed> out;
        auto& meshes = scene->colMeshBuilders();
        for (int32_t i = 1; i <= meshes.Count(); ++i) {
            auto record = meshes.Item(i);
            auto group =
                scene->colFrames().Item(scene::KeyOf(record->lngFrameID * 100 + 10))->rmfFrame;
            ZintraSG::ZGXBox box;
            record->rmmbMeshBuilder->GetBox(box);
            const ZGXVector local{(box.Min.x + box.Max.x) / 2, (box.Min.Y + box.Max.Y) / 2,
                                  (box.Min.Z + box.Max.Z) / 2};
            Placed p{{}, group};
            group->Transform(p.centre, local);
            out.push_back(p);
        }
        return out;
    }
    std::string FrameName(const com::Ref<ZintraSG::ZintraGroup2>& group) {
        auto rs = db->OpenRecordset("SELECT Name FROM Frame WHERE ID = " +
                                    std::to_string(group->GetAppData() / 100));
        std::string name = rs->Eof() ? "" : rs->Collect("Name").AsText();
        rs->Close();
        return name;
    }
    static void ExpectNear(const ZGXVector& a, const ZGXVector& b) {
        EXPECT_NEAR(a.x, b.x, 1e-4);
        EXPECT_NEAR(a.Y, b.Y, 1e-4);
        EXPECT_NEAR(a.Z, b.Z, 1e-4);
    }

    com::Ref<dao::Database> clipboardDB;
    com::Ref<scene::clsSceneDataBase> clipboard;
    ClipHost clip;
    RegroupShell regroup;
};

// Make Child and Ungroup put the object into a new "Group" (inside G, or
// at the top) where G stands, so that it stays where it was in the world;
// Make Sibling straight into G's parent. The undo history is emptied.
TEST_F(RegroupTest, TheObjectMovesGroupButNotPlace) {
    const ZGXVector before = Objects().at(0).centre;
    using ZintraEditport::Editport;
    struct Case {
        const char* name;
        void (Editport::*request)();
        std::function<com::Ref<ZintraSG::ZintraGroup2>()> parent;
        bool newGroup;
    };
    const Case cases[] = {
        {"make child", &Editport::evtreqActiveItemHierarchyMakeChild, [&] { return Group(5); },
         true},
        {"ungroup", &Editport::evtreqActiveItemHierarchyUngroup, [&] { return scene->rmfScene(); },
         true},
        {"make sibling", &Editport::evtreqActiveItemHierarchyMakeSibling, [&] { return Group(4); },
         false},
    };
    int32_t cleared = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from object 7 in G.
        if (scene->colMeshBuilders().Count() == 0 || Objects().at(0).group != Group(5)) {
            scene->colMeshBuilders().Clear();
            Exec("DELETE FROM Mesh");
            AddMesh(7, 5);
        }
        Select(7, 5);
        emit(View(1).*c.request)();
        ASSERT_TRUE(errors.empty()) << errors.front();
        const auto after = Objects();
        ASSERT_EQ(after.size(), 1u);
        if (c.newGroup) {
            ExpectNear(after[0].centre, before);
            EXPECT_EQ(after[0].group->GetParent(), c.parent());
            EXPECT_EQ(FrameName(after[0].group), "Group");
        } else {
            // The geometry is re-expressed in the parent's frame by a Shift
            // layer (the plug-in itself is not in the tests' folder).
            EXPECT_EQ(after[0].group, c.parent());
            const int32_t id =
                scene->colMeshBuilders().Item(1)->rmmbMeshBuilder->GetAppData() / 100;
            ASSERT_FALSE(Layers(id).empty());
            EXPECT_EQ(Layers(id).back().source, "Shift");
        }
        EXPECT_EQ(services.undoClears, ++cleared);
    }
    EXPECT_GT(regroup.sceneChanged, 0);
}

// Mode 1: each object of the alternate-selected group gets a group of its
// own inside it; the alternate selection ends.
TEST_F(RegroupTest, AnAlternateSelectedGroupMovesEachObject) {
    AddMesh(8, 5);
    events.lngAlternateSelectionMode = 1;
    emit View(0).evtreqActiveItemHierarchyMakeChild();
    ASSERT_TRUE(errors.empty()) << errors.front();
    const auto after = Objects();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NE(after[0].group, after[1].group);
    for (const auto& p : after) EXPECT_EQ(p.group->GetParent(), Group(5));
    EXPECT_EQ(events.lngAlternateSelectionMode, 0);
    EXPECT_EQ(services.undoClears, 1);
}

// Mode 2 takes the group's objects, then its bones, then those of the groups
// below, level by level; a skinned object alone is moved as one item.
TEST_F(RegroupTest, AHierarchyMovesInLevelOrder) {
    regroup.paste = false;
    Group(6, 5);
    Group(11, 6);
    AddMesh(8, 6);
    AddMesh(10, 11);
    Exec("INSERT INTO Skeletal (ID, FrameID, Size, Range, RangeEnd) VALUES (9, 5, 2, 1, 0.5)");
    auto boneMesh = modPrimitiveCreation::CreateCube(meshedit::SharedSceneGraph(), 1);
    boneMesh->SetAppData(916);
    Group(5)->AddObject(boneMesh);
    auto bone = com::New<scene::clsSkeletal>();
    bone->rmmbMeshBuilder = boneMesh;
    bone->lngFrameID = 5;
    scene->colSkeletal().Add("916", bone);

    events.lngAlternateSelectionMode = 2;
    emit View(0).evtreqActiveItemHierarchyUngroup();
    EXPECT_EQ(regroup.moved, (std::vector<int32_t>{711, 916, 811, 1011}));
    EXPECT_EQ(events.lngAlternateSelectionMode, 0);

    regroup.moved.clear();
    AddMesh(12, 5);
    Select(12, 5);
    scene->colMeshBuilders().Item("1211")->SetSubType(1, nullptr);
    events.lngAlternateSelectionMode = 2;
    emit View(0).evtreqActiveItemHierarchyUngroup();
    EXPECT_EQ(regroup.moved, std::vector<int32_t>{1211});
}

// No to the mode question changes nothing: the mode, the scene and the
// undo history stay.
TEST_F(RegroupTest, NoKeepsModeAndHistory) {
    regroup.mode = 1;
    prompts->AnswerMsgBox(win::vbNo);
    emit View(0).evtreqActiveItemHierarchyMakeChild();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Switch to Modelling Mode and Continue?"});
    EXPECT_EQ(regroup.mode, 1);
    EXPECT_TRUE(regroup.moved.empty());
    EXPECT_EQ(services.undoClears, 0);
    EXPECT_EQ(Objects().at(0).group, Group(5));
}

// The scene is marked changed only when the paste added something.
TEST_F(RegroupTest, APasteMarksTheSceneOnlyWhenItAdded) {
    PasteHost host;
    window->SetEventsHost(&host);
    host.paste = [] {};
    emit View(0).evtreqPasteToActiveFrame();
    EXPECT_EQ(regroup.sceneChanged, 0);
    host.paste = [&] { AddMesh(20, 5); };
    emit View(0).evtreqPasteToActiveFrame();
    EXPECT_EQ(regroup.sceneChanged, 1);
}

}  // namespace
}  // namespace editviews::testing
