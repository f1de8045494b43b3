/*
 * Runs scene items through CopyItemToClipboard and PasteItemFromClipboard and checks what arrives
 * in the scene, the databases and the record. The fixture writes a small scene document and a
 * clipboard document into a temporary folder, loads both, and hands them to a host that stands in
 * for the editor. An UndoEntry carries a copy from one call to the other: with storage 1 the
 * object goes into the open clipboard database, with storage 2 into a database file of its own.
 * After a paste the tests find the new group and item through lngAddedFrameCode and
 * lngAddedItemCode on the scene. These codes hold the row ID times 100 plus a kind, so 710 is
 * group 7 and 111 is object 1.
 */
#include "clipboard/modClipboard.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraLight2.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <com/testing/TempDir.h>
#include <dao/Dao.h>
#include <document/modDataBase.h>
#include <document/modDocumentCreation.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modMaterial.h>
#include <meshedit/modPrimitiveCreation.h>
#include <scene/MeshSnapshots.h>
#include <scene/clsSceneDataBase.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/testing/ScriptedPrompt.h>

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "clipboard/testing/PlainClipboardHost.h"
#include "scene/testing/RecordReaders.h"

namespace modClipboard {
namespace {

using scene::KeyOf;

// Answers the questions that copy and paste put to the editor. Tests change tool and alternate
// before a copy to choose between object, face and hierarchy copying.
class Host : public testing::PlainClipboardHost {
public:
    scene::HierarchyTree tree;
    std::string tool = "Select";
    int32_t alternate = 0;
    std::vector<int32_t> undoActions;

    scene::HierarchyTree* Tree() override { return &tree; }
    std::string CurrentTool() override { return tool; }
    int32_t AlternateSelectionMode() override { return alternate; }
    void PushUndoEntry(int32_t action, const com::Ref<ZintraSG::ZintraObject2>&,
                       const com::Ref<ZintraSG::ZintraGroup2>&, int32_t, int32_t,
                       int32_t) override {
        undoActions.push_back(action);
    }
    // Y is -1 and not 0, so a paste that ignored the grid height would fail the position checks.
    ZintraSG::ZGXVector GridOrigin() override { return {0, -1, 0}; }
};

// Returns the first column of the result as text, in the order of the query, so the SQL must
// select the wanted column first. No rows give an empty vector, which some tests use to show that
// something is absent. The recordset is closed before the return, leaving the caller free to close
// the database.
std::vector<std::string> Names(dao::Database& db, const std::string& sql) {
    std::vector<std::string> names;
    auto rs = db.OpenRecordset(sql);
    for (; !rs->Eof(); rs->MoveNext()) names.push_back(rs->Fields(0)->GetValue().AsText());
    rs->Close();
    return names;
}

// A scene with group 7 (turned a quarter about Y, at (1, 2, 3)) holding
// object 1 and group 8 with object 2; a clipboard document beside it.
class ClipboardTest : public ::testing::Test {
protected:
    // The folders and the prompt service are process-wide, so they are set before a document is
    // created and put back in TearDown.
    void SetUp() override {
        win::SetProgramFolder(ZINTRA_BIN_DIR);
        win::SetTempFolder(dir.path().string());
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        // A prompt that no test has scripted becomes a test failure carrying its text.
        prompts->OnUnexpected([](const std::string& what) { ADD_FAILURE() << what; });
        previous = win::SetPromptService(prompts);

        modDocumentCreation::CreateDocumentDatabase(dir.file("scene.ztr"), 0);
        db = dao::DBEngine::OpenDatabase(dir.file("scene.ztr"));
        // Group 7 hangs under frame 1 and group 8 under group 7, parent first. Both rows hold the
        // position (1, 2, 3) relative to their parent. A turn about Y leaves heights alone, so
        // group 8 stands at height 2 + 2 = 4 seen from the root.
        for (auto [id, parent] : {std::pair{7, 1}, std::pair{8, 7}})
            db->Execute(
                "INSERT INTO Frame (ID, Name, ParentFrameID, PositionX, PositionY, PositionZ, "
                "OrientationDirX, OrientationDirY, OrientationDirZ, OrientationUpX, "
                "OrientationUpY, OrientationUpZ, RotationOrientationX, RotationOrientationY, "
                "RotationOrientationZ, RotationTheta, AnimationStyle) VALUES (?, ?, ?, 1, 2, 3, "
                "1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1)",
                {dao::Value(id), dao::Value("Group " + std::to_string(id)), dao::Value(parent)});
        db->Execute("INSERT INTO Mesh (ID, Name, FrameID) VALUES (1, 'Box', 7), (2, 'Ball', 8)");
        // The bone has ID 1 like the mesh 'Box', and the two differ just in the kind part of their
        // codes, 116 and 111. A lookup by bare ID would confuse them, which KindsOfItems relies
        // on.
        db->Execute(
            "INSERT INTO Skeletal (ID, Name, FrameID, MeshID, Type, Size, Range, Extent, "
            "RelaxedPositionX, RelaxedPositionY, RelaxedPositionZ, RelaxedOrientationDirX, "
            "RelaxedOrientationDirY, RelaxedOrientationDirZ, RelaxedOrientationUpX, "
            "RelaxedOrientationUpY, RelaxedOrientationUpZ) VALUES (1, 'Arm', 8, NULL, 0, 2, 0.5, "
            "1.5, 0, 0, 0, 0, 0, 1, 0, 1, 0)");
        scene = Open(db, &host.tree);
        scene->LoadDBSkeletal(&host.tree);
        // Geometry comes after loading because GiveGeometry looks the object up in the loaded
        // scene.
        for (int32_t id : {1, 2}) GiveGeometry(id);

        modDocumentCreation::CreateDocumentDatabase(dir.file("~ZTRc1.tmp"), 6);
        clipboardDB = dao::DBEngine::OpenDatabase(dir.file("~ZTRc1.tmp"));
        // The clipboard scene is loaded without a hierarchy tree; the tree in the host belongs to
        // the edited scene alone.
        clipboard = Open(clipboardDB, nullptr);
        // The host gets plain pointers from Get(), so a test that replaces scene must set
        // host.scene again.
        host.scene = scene.Get();
        host.clipboard = clipboard.Get();
        // The file name lives outside the fixture and would otherwise carry over from an earlier
        // test in the same process.
        strClipboardDataBaseFile().clear();
    }
    void TearDown() override {
        // The scenes were loaded from these databases, so they are released before the connections
        // close.
        scene = clipboard = nullptr;
        db->Close();
        clipboardDB->Close();
        win::SetPromptService(previous);
        win::SetTempFolder({});
        win::SetProgramFolder({});
    }
    // Builds a scene from an open document. Bones are left out; SetUp loads them separately for
    // the edited scene. The tree may be null.
    com::Ref<scene::clsSceneDataBase> Open(const com::Ref<dao::Database>& d,
                                           scene::HierarchyTree* tree) {
        auto s = com::New<scene::clsSceneDataBase>();
        s->SetDbsScene(d);
        bool scripts = true;
        // Frames go first, because the rows of lights, cameras and meshes name the frame they
        // belong to.
        s->LoadDBFrames(tree, scripts);
        s->LoadDBLights(tree, scripts);
        s->LoadDBCameras(tree, scripts);
        s->LoadDBMeshes(tree, scripts, 0, true);
        return s;
    }
    // A unit cube, kept by the object's source layer.
    void GiveGeometry(int32_t id) { scene::testing::GiveCubeGeometry(*db, id, *Object(id)); }
    // Takes a row ID, not a code: 7 becomes the key for 710. The group must already be loaded.
    com::Ref<ZintraSG::ZintraGroup2> Group(int32_t id) {
        return scene->colFrames().Item(KeyOf(id * 100 + 10))->rmfFrame;
    }
    // Same scheme with kind 11, so ID 2 becomes the key for 211.
    com::Ref<ZintraSG::ZintraObject2> Object(int32_t id) {
        return scene->colMeshBuilders().Item(KeyOf(id * 100 + 11))->rmmbMeshBuilder;
    }
    // Shorthand for copying object id out of group frame with action 0. Without a selection
    // argument the selection is empty.
    void Copy(UndoEntry& record, int32_t id, int32_t frame, int32_t storage,
              const ZintraSG::ZGXSelection& selection = {}) {
        CopyItemToClipboard(host, 0, record, selection, Object(id), Group(frame), 1, storage, -1);
    }

    // Declared ahead of the databases and scenes, so it is destroyed after them and the folder
    // outlives whatever still refers to files in it.
    com::testing::TempDir dir{"clipboard-test"};
    std::shared_ptr<win::testing::ScriptedPromptService> prompts;
    std::shared_ptr<win::PromptService> previous;
    com::Ref<dao::Database> db, clipboardDB;
    com::Ref<scene::clsSceneDataBase> scene, clipboard;
    Host host;
};

TEST_F(ClipboardTest, ObjectCopyWritesANewDatabaseEachTimeAndExitDeletesIt) {
    UndoEntry record;
    Copy(record, 1, 7, 2);
    // Taken by value, since the next copy changes the stored name and a reference would then
    // compare equal to itself.
    const std::string first = strClipboardDataBaseFile();
    EXPECT_EQ(record.lngContentKind, kObject);
    EXPECT_EQ(record.lngStorage, 2);
    Copy(record, 1, 7, 2);
    const std::string second = strClipboardDataBaseFile();
    EXPECT_NE(first, second);
    // The second copy has removed the file of the first, so at most one such database is left
    // behind at a time.
    EXPECT_FALSE(win::FileExists(first));
    ASSERT_TRUE(win::FileExists(second));
    EXPECT_EQ(win::FileNameOf(second).rfind("~ZTRcb", 0), 0u);

    auto copy = dao::DBEngine::OpenDatabase(second);
    const auto groups = Names(*copy, "SELECT Name FROM Frame ORDER BY ID");
    ASSERT_EQ(groups.size(), 7u);
    EXPECT_EQ(groups[6], "Group");
    // Descending order makes the first row the newest group, the one that holds the copied object.
    auto rs = copy->OpenRecordset("SELECT * FROM Frame ORDER BY ID DESC");
    EXPECT_FLOAT_EQ(rs->Collect("PositionX").AsSingle(), 0);        // at the origin,
    EXPECT_FLOAT_EQ(rs->Collect("OrientationDirX").AsSingle(), 1);  // turned like group 7
    const int32_t holder = rs->Collect("ID").AsLong();
    rs->Close();
    EXPECT_EQ(Names(*copy, "SELECT Name FROM Mesh WHERE FrameID = " + std::to_string(holder)),
              std::vector<std::string>{"Box"});
    // The connection is closed before DeleteClipboardDataBase removes the file under it.
    copy->Close();

    DeleteClipboardDataBase();
    EXPECT_FALSE(win::FileExists(second));
}

TEST_F(ClipboardTest, HierarchyCopyPutsTheTopGroupSeventh) {
    // Mode 2 widens the copy from object 1 to the whole group it stands in. Group 7 brings its
    // child group 8 along, and so both meshes. The groups keep their names here, while a plain
    // object copy gets a holder named "Group".
    host.alternate = 2;
    UndoEntry record;
    Copy(record, 1, 7, 2);
    auto copy = dao::DBEngine::OpenDatabase(strClipboardDataBaseFile());
    const auto groups = Names(*copy, "SELECT Name FROM Frame ORDER BY ID");
    ASSERT_EQ(groups.size(), 8u);
    EXPECT_EQ(groups[6], "Group 7");
    EXPECT_EQ(groups[7], "Group 8");
    EXPECT_EQ(Names(*copy, "SELECT Name FROM Mesh ORDER BY ID"),
              (std::vector<std::string>{"Box", "Ball"}));
    copy->Close();
}

TEST_F(ClipboardTest, EachStorageOneCopyNamesItsOwnRow) {
    UndoEntry a, b;
    // With storage 1 both copies land in the same clipboard database, and a record keeps just the
    // ID of its row. The second copy must add a row and not reuse the first, or record a would
    // change its meaning.
    Copy(a, 1, 7, 1);
    Copy(b, 1, 7, 1);
    EXPECT_NE(a.lngFirstMeshID, 0);
    EXPECT_EQ(b.lngFirstMeshID, a.lngFirstMeshID + 1);
    EXPECT_EQ(
        Names(*clipboardDB, "SELECT Name FROM Mesh WHERE ID = " + std::to_string(a.lngFirstMeshID)),
        std::vector<std::string>{"Box"});
}

TEST_F(ClipboardTest, KindsOfItems) {
    // The ambient light: nothing to paste, the group still captured.
    UndoEntry record;
    // The ambient light comes from document creation, so its ID is looked up instead of assumed.
    auto rs = db->OpenRecordset("SELECT ID, FrameID FROM Light WHERE LightType = 0");
    ASSERT_FALSE(rs->Eof());
    // Light codes end in 60 plus the light type. Type 0 gives 60, so a light with ID 1 would have
    // the code 160.
    const int32_t code = rs->Collect("ID").AsLong() * 100 + 60;
    auto group = Group(rs->Collect("FrameID").AsLong());
    rs->Close();
    auto light = scene->colLights().Item(KeyOf(code));
    CopyItemToClipboard(host, 0, record, {}, light->rmmbMeshBuilder, group, 1, 0, -1);
    EXPECT_EQ(record.lngContentKind, kNothing);
    EXPECT_EQ(record.lngFrameAppData, group->GetAppData());
    // A bone: kind 16 in the record alone, an object of the clipboard
    // database with storage 2, which holds the bone and not object 1.
    auto bone = scene->colSkeletal().Item(KeyOf(116))->rmmbMeshBuilder;
    CopyItemToClipboard(host, 0, record, {}, bone, Group(8), 1, 0, -1);
    EXPECT_EQ(record.lngContentKind, kBone);
    EXPECT_FLOAT_EQ(record.sngBoneSize, 2);
    // The same bone again with storage 2: the record now calls it an object, because the content
    // sits in the database file.
    CopyItemToClipboard(host, 0, record, {}, bone, Group(8), 1, 2, -1);
    EXPECT_EQ(record.lngContentKind, kObject);
    {
        auto copy = dao::DBEngine::OpenDatabase(strClipboardDataBaseFile());
        EXPECT_EQ(Names(*copy, "SELECT Name FROM Skeletal"), std::vector<std::string>{"Arm"});
        // Bone and Box share ID 1, so an empty Mesh table shows that the copy went by kind and not
        // by ID alone.
        EXPECT_TRUE(Names(*copy, "SELECT Name FROM Mesh").empty());
        copy->Close();
    }
    // A group alone.
    CopyItemToClipboard(host, 0, record, {}, nullptr, Group(8), 1, 0, -1);
    EXPECT_EQ(record.lngContentKind, kGroup);
    // The parent of group 8 is group 7, code 710.
    EXPECT_EQ(record.lngParentAppData, 710);
    EXPECT_FLOAT_EQ(record.udtPosition.Y, 4);  // relative to the root
}

TEST_F(ClipboardTest, FacesAreCopiedWithTheirLookAndAnEmptyFaceSelectionTakesTheObject) {
    auto mesh = meshedit::SharedSceneGraph().CreateObject();
    // This mesh is not in the scene, but its code lets it pass for object 1 while it has faces
    // with known values.
    mesh->SetAppData(111);
    // Face f starts at x = f and has the colour 0x102030 + f, so a copied face tells which source
    // face it came from.
    for (int32_t f = 0; f < 3; ++f) {
        com::Ref<ZintraSG::ZintraFace2> face;
        mesh->CreateFace(face);
        face->AddPoint(f, 0, 0);
        face->AddPoint(f + 1, 0, 0);
        face->AddPoint(f, 1, 0);
        face->SetColor(0x102030 + f);
        face->SetTextureTopology(1, 0);
        face->SetTextureCoordinates(1, 0.25f * f, 0.5f);
    }
    host.tool = "SelectFace";
    ZintraSG::ZGXSelection selection;
    // The order is deliberately not ascending. Face 0 of the copy must be source face 2, with
    // colour 0x102032, second point at x = 2 + 1 = 3 and texture coordinate 0.25 * 2 = 0.5.
    selection.ActiveFaces = {2, 0};
    selection.ActiveFacesCount = 2;
    UndoEntry record;
    CopyItemToClipboard(host, 0, record, selection, mesh, Group(7), 1, 0, -1);
    EXPECT_EQ(record.lngContentKind, kObject);
    ASSERT_TRUE(record.rmmbFaces);
    com::Ref<ZintraSG::ZintraFace2> face;
    record.rmmbFaces->GetFace(0, face);
    EXPECT_EQ(face->GetColor(), 0x102032);
    com::Ref<ZintraSG::ZintraFace2> source;
    mesh->GetFace(2, source);
    int32_t u = 0, v = 0, su = 0, sv = 0;
    face->GetTextureTopology(u, v);
    source->GetTextureTopology(su, sv);
    EXPECT_EQ(std::pair(u, v), std::pair(su, sv));
    // Guards the comparison above: with equal values a copy that swapped the two directions would
    // pass unnoticed.
    EXPECT_NE(u, v);
    ZintraSG::ZGXVector p{}, n{};
    face->GetPoint(1, p, n);
    // Had the turn and offset of group 7 been applied, x would no longer be 3.
    EXPECT_FLOAT_EQ(p.x, 3);  // the object's own coordinates
    float tu = 0, tv = 0;
    face->GetTextureCoordinates(1, tu, tv);
    EXPECT_FLOAT_EQ(tu, 0.5f);

    UndoEntry whole;
    // The face tool is still active, but nothing is selected, so the copy falls back to the whole
    // object. Storage 0 is then raised to 1, because the object needs a row in the clipboard
    // database, and lngFirstMeshID names it.
    Copy(whole, 1, 7, 0, {});
    EXPECT_EQ(whole.lngContentKind, kObject);
    EXPECT_EQ(whole.lngStorage, 1);
    EXPECT_NE(whole.lngFirstMeshID, 0);
    PasteItemFromClipboard(host, whole, nullptr, nullptr, false, false, nullptr, nullptr, true, 2);
    EXPECT_TRUE(scene->colMeshBuilders().Contains(KeyOf(scene->lngAddedItemCode)));
}

// Takes a full code such as 810 and measures from the scene root, so groups under different
// parents can be compared directly.
ZintraSG::ZGXVector PositionOf(scene::clsSceneDataBase& scene, int32_t code) {
    ZintraSG::ZGXVector p{};
    scene.colFrames().Item(KeyOf(code))->rmfFrame->GetPosition(scene.rmfScene(), p);
    return p;
}

TEST_F(ClipboardTest, PastedObjectsStandOnTheGridOrBesideTheActiveGroupEachACopyOfItsOwn) {
    UndoEntry record;
    Copy(record, 1, 7, 1);
    auto light = meshedit::SharedSceneGraph().CreateObject();
    // Kind 63 is what marks the active item as a directional light; no such light has to exist in
    // the scene.
    light->SetAppData(163);  // a directional light is active
    struct Case {
        com::Ref<ZintraSG::ZintraGroup2> target;
        com::Ref<ZintraSG::ZintraObject2> active;
        int32_t parent;  // group code the new group hangs under
    } cases[] = {{nullptr, nullptr, 110}, {Group(8), nullptr, 810}, {Group(8), light, 110}};
    std::vector<int32_t> meshes;
    for (const auto& c : cases) {
        PasteItemFromClipboard(host, record, c.target, c.active, false, false, nullptr, nullptr,
                               true, 5);
        const int32_t frame = scene->lngAddedFrameCode, item = scene->lngAddedItemCode;
        ASSERT_NE(frame, 0);
        ASSERT_NE(item, 0);
        meshes.push_back(item);
        auto group = scene->colFrames().Item(KeyOf(frame))->rmfFrame;
        EXPECT_EQ(group->GetParent()->GetAppData(), c.parent);
        const auto p = PositionOf(*scene, frame);
        if (c.target) {
            // Both cases with a target expect the same half-unit step, measured from the root
            // whichever parent the new group got.
            const auto t = PositionOf(*scene, c.target->GetAppData());
            EXPECT_FLOAT_EQ(p.x, t.x + 0.5f);
            EXPECT_FLOAT_EQ(p.Y, t.Y + 0.5f);
        } else {
            ZintraSG::ZGXBox box{};
            scene->colMeshBuilders().Item(KeyOf(item))->rmmbMeshBuilder->GetBox(box);
            EXPECT_FLOAT_EQ(p.x, 5);
            // The lowest point of the object rests on the grid at -1, so a box with Min.Y = -0.5
            // puts its group at -0.5.
            EXPECT_FLOAT_EQ(p.Y, -1 - box.Min.Y);
            EXPECT_FLOAT_EQ(p.Z, 5);
        }
    }
    // std::unique finds neighbouring duplicates alone, hence the sort. It returns the end when the
    // codes are distinct, which proves that three pastes of one record made three objects.
    std::sort(meshes.begin(), meshes.end());
    EXPECT_EQ(std::unique(meshes.begin(), meshes.end()), meshes.end());
}

TEST_F(ClipboardTest, UndoOfACutBringsTheObjectBackToItsGroupOrANewOneWithTheOldName) {
    for (bool groupGone : {false, true}) {
        SCOPED_TRACE(groupGone);
        // The second pass works on object 2 and group 8, so it does not depend on what the first
        // pass deleted and restored.
        const int32_t id = groupGone ? 2 : 1, frame = groupGone ? 8 : 7;
        UndoEntry record;
        // The copy has to come before the deletion, since the record is what the undo rebuilds the
        // object from.
        CopyItemToClipboard(host, 3, record, {}, Object(id), Group(frame), 1, 1, -1);
        record.strFrameScript = "";
        auto group = Group(frame);
        scene->DeleteGroup(&host.tree, Object(id), group);
        if (groupGone) record.lngFrameAppData = 9910;  // a group no longer there
        // No target is passed. The first flag asks for the undo, which looks for the group named
        // in the record and makes a new one if it is missing.
        PasteItemFromClipboard(host, record, nullptr, nullptr, true, false, nullptr, nullptr, false,
                               6);
        const int32_t code = scene->lngAddedFrameCode;
        if (!groupGone)
            EXPECT_EQ(code, frame * 100 + 10);
        else
            EXPECT_NE(code, frame * 100 + 10);
        // Dividing the code by 100 gives the row ID. In the second pass the old name can be found
        // through the record, though the group code in it leads nowhere.
        EXPECT_EQ(Names(*db, "SELECT Name FROM Frame WHERE ID = " + std::to_string(code / 100)),
                  std::vector<std::string>{"Group " + std::to_string(frame)});
        const auto p = PositionOf(*scene, code);
        EXPECT_FLOAT_EQ(p.x, record.udtPosition.x);
        EXPECT_FLOAT_EQ(p.Y, record.udtPosition.Y);
        EXPECT_TRUE(scene->colMeshBuilders().Contains(KeyOf(scene->lngAddedItemCode)));
        // The hierarchy tree has to show the same name as the database row.
        EXPECT_EQ(host.tree.Item(scene::NodeKey(code)).text, "Group " + std::to_string(frame));
    }
}

TEST_F(ClipboardTest, AStaleAddedCodeLeavesAnOlderGroupAlone) {
    host.alternate = 2;
    UndoEntry record;
    Copy(record, 1, 7, 2);
    record.lngIKJointStatus = 1;
    // Imitates a code left over from an earlier paste. This paste reports no added group, so the
    // code must end at 0. If the old value were used, the joint status 1 from the record would be
    // written to group 8.
    scene->lngAddedFrameCode = 810;
    PasteItemFromClipboard(host, record, nullptr, nullptr, true, false, nullptr, nullptr, false, 7);
    EXPECT_EQ(scene->lngAddedFrameCode, 0);
    EXPECT_EQ(scene->colFrames().Item(KeyOf(810))->lngIKJointStatus, 0);
}

TEST_F(ClipboardTest, CopiedFacesPasteAsAnObjectOfTheirOwnNamedAsTheirSource) {
    host.tool = "SelectFace";
    ZintraSG::ZGXSelection selection;
    // Ascending this time, so source face 3, which gets the colour and the texture, becomes face 1
    // of the pasted object.
    selection.ActiveFaces = {0, 3};
    selection.ActiveFacesCount = 2;
    com::Ref<ZintraSG::ZintraFace2> face;
    Object(1)->GetFace(3, face);
    face->SetColor(0x00405060);
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(dir.file("t.png")), "PNG"));
    // The texture is taken from the scene, so that its code can be compared after the paste to
    // show that the face still uses the same one.
    auto texture = scene->GetTexture(dir.file("t.png"), "", 0, "", "");
    ASSERT_TRUE(texture);
    face->SetTexture(texture);
    UndoEntry record;
    Copy(record, 1, 7, 0, selection);
    ASSERT_TRUE(record.rmmbFaces);
    const int32_t meshes = scene->colMeshBuilders().Count();
    PasteItemFromClipboard(host, record, nullptr, nullptr, false, false, nullptr, nullptr, true, 3);
    EXPECT_EQ(scene->colMeshBuilders().Count(), meshes + 1);
    auto pasted = scene->colMeshBuilders().Item(KeyOf(scene->lngAddedItemCode))->rmmbMeshBuilder;
    EXPECT_EQ(pasted->GetFaceCount(), 2);
    pasted->GetFace(1, face);
    // The mask drops the top byte and compares the three colour channels.
    EXPECT_EQ(face->GetColor() & 0xFFFFFF, 0x405060);
    ASSERT_TRUE(face->GetTexture());
    EXPECT_EQ(face->GetTexture()->GetAppData(), texture->GetAppData());
    // The new object gets its own row, yet under the name of the object its faces came from.
    EXPECT_EQ(Names(*db, "SELECT Name FROM Mesh WHERE ID = " +
                             std::to_string(scene->lngAddedItemCode / 100)),
              std::vector<std::string>{"Box"});
    auto group = scene->colFrames().Item(KeyOf(scene->lngAddedFrameCode))->rmfFrame;
    EXPECT_EQ(group->GetParent()->GetAppData(), 110);
    ZintraSG::ZGXBox box{};
    pasted->GetBox(box);
    const auto p = PositionOf(*scene, scene->lngAddedFrameCode);
    EXPECT_FLOAT_EQ(p.x, 5);
    EXPECT_FLOAT_EQ(p.Y, -1 - box.Min.Y);
}

// The material names of a mesh's faces.
std::vector<std::string> MaterialNames(ZintraSG::ZintraObject2& mesh) {
    // Entry f belongs to face f. A face without a material adds an empty string, which keeps the
    // positions aligned when two meshes are compared.
    std::vector<std::string> names;
    for (int32_t f = 0; f < mesh.GetFaceCount(); ++f) {
        com::Ref<ZintraSG::ZintraFace2> face;
        mesh.GetFace(f, face);
        std::string name;
        if (auto material = face->GetMaterial()) material->GetName(name);
        names.push_back(name);
    }
    return names;
}

TEST_F(ClipboardTest, RaytraceCodesAbove127SurviveTheDocumentAndTheClipboard) {
    // Whole values 96 to 223 write the codes 128 to 255; the six faces hold
    // every one of them.
    auto mesh = Object(1);
    ASSERT_EQ(mesh->GetFaceCount(), 6);
    std::vector<std::string> names;
    std::set<int32_t> codes;
    for (int32_t f = 0; f < 6; ++f) {
        float values[30];
        for (int32_t k = 0; k < 30; ++k) {
            // Six faces of 30 values make 180 slots for 128 values. Slot 0 gives 96, slot 127
            // gives 223, and slot 128 (face 4, value 8) starts again at 96.
            values[k] = float(96 + (30 * f + k) % 128);
            codes.insert(int32_t(values[k]) + 32);
        }
        auto material = meshedit::SharedSceneGraph().CreateMaterial(0);
        material->SetName(modMaterial::EncodeRaytraceAttributes(values));
        com::Ref<ZintraSG::ZintraFace2> face;
        mesh->GetFace(f, face);
        face->SetMaterial(material);
        // The name is read back from the material, so later comparisons are against what the
        // material really holds.
        std::string name;
        material->GetName(name);
        names.push_back(name);
    }
    // 128 distinct codes with 128 as the lowest and 255 as the highest leave no gap. Bytes in this
    // range are not ASCII, so a text conversion on the way could change them.
    ASSERT_EQ(codes.size(), 128u);
    EXPECT_EQ(*codes.begin(), 128);
    EXPECT_EQ(*codes.rbegin(), 255);

    // Saved as the object's source snapshot, the document closed and opened again.
    const int32_t layer = scene::testing::LongOf(
        *db, "SELECT ID FROM State WHERE MeshID = 1 AND Mode = 0 AND OrderID = 0");
    // The snapshot that came with the cube is removed first, leaving the new one as the only
    // snapshot of this layer.
    db->Execute("DELETE FROM StateTemporal WHERE StateID = ?", {dao::Value(layer)});
    modDataBase::AddStateTemporal(*db, layer, 0, 0, false, {}, {}, scene::SnapshotOf(*mesh), true,
                                  {});
    // Scene and connection are dropped so that the names below are read from the file and not from
    // objects still in memory.
    scene = nullptr;
    db->Close();
    db = dao::DBEngine::OpenDatabase(dir.file("scene.ztr"));
    scene = Open(db, nullptr);
    // The host still pointed at the released scene.
    host.scene = scene.Get();
    ASSERT_TRUE(scene->colMeshBuilders().Contains(KeyOf(111)));
    EXPECT_EQ(MaterialNames(*Object(1)), names);

    for (int32_t storage : {1, 2}) {
        SCOPED_TRACE(storage);
        UndoEntry record;
        Copy(record, 1, 7, storage);
        const int32_t meshes = scene->colMeshBuilders().Count();
        PasteItemFromClipboard(host, record, nullptr, nullptr, false, false, nullptr, nullptr, true,
                               2);
        ASSERT_EQ(scene->colMeshBuilders().Count(), meshes + 1);
        // A number given to Item is a position counted from 1, so meshes + 1 is the object just
        // added. KeyOf would look up a code instead.
        auto pasted = scene->colMeshBuilders().Item(meshes + 1)->rmmbMeshBuilder;
        // Makes sure the names are not compared with those of the source itself.
        EXPECT_NE(pasted, Object(1));
        EXPECT_EQ(MaterialNames(*pasted), names);
    }
}

TEST_F(ClipboardTest, LightsBonesAndTheCameraPasteThroughTheAdders) {
    scene->AddDBLight(&host.tree, Group(7), 2, 0x112233, 1, 0.5f, 3, 0.2f, 0.4f, "Spot");
    auto spot = scene->colLights().Item(KeyOf(scene->lngAddedItemCode))->rmmbMeshBuilder;
    // The lambda is called on the spot and yields the object of the ambient light, whose ID is
    // looked up as in KindsOfItems.
    auto ambient = [&] {
        auto rs = db->OpenRecordset("SELECT ID FROM Light WHERE LightType = 0");
        const int32_t code = rs->Collect("ID").AsLong() * 100 + 60;
        rs->Close();
        return scene->colLights().Item(KeyOf(code))->rmmbMeshBuilder;
    }();
    auto bone = scene->colSkeletal().Item(KeyOf(116))->rmmbMeshBuilder;
    auto camera = scene->colCameras().Item(1)->rmmbMeshBuilder;
    const auto cameraGroup = scene->SceneCameraGroup();
    // Measured before the first paste, to serve both for the expected positions and for the check
    // that group 8 stayed put.
    const auto target = PositionOf(*scene, 810);
    struct Case {
        const char* what;
        com::Ref<ZintraSG::ZintraObject2> item;
        int32_t frame;
        com::Ref<ZintraSG::ZintraObject2> active;
        // kind is the content kind of the record, itemKind the last two digits of the added item's
        // code. A parent of -1 leaves the parent unchecked.
        int32_t kind, itemKind, parent;
        // Expected position measured from the scene root.
        ZintraSG::ZGXVector at;
    };
    // The target is group 8 in each case, so new items stand a quarter unit from it. The active
    // ambient light overrides this: the spot goes under the root, onto the grid at height -1. The
    // camera is last because the check after the loop reads the code its paste left behind.
    const Case cases[] = {
        {"spot",
         spot,
         7,
         nullptr,
         kLight,
         62,
         810,
         {target.x + 0.25f, target.Y + 0.25f, target.Z + 0.25f}},
        {"spot, ambient active", spot, 7, ambient, kLight, 62, 110, {5, -1, 5}},
        {"bone",
         bone,
         8,
         nullptr,
         kBone,
         16,
         810,
         {target.x + 0.25f, target.Y + 0.25f, target.Z + 0.25f}},
        {"camera",
         camera,
         cameraGroup->GetAppData() / 100,
         nullptr,
         kCamera,
         80,
         -1,
         {target.x + 0.25f, target.Y + 0.25f, target.Z + 0.25f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UndoEntry record;
        CopyItemToClipboard(host, 0, record, {}, c.item, Group(c.frame), 1, 0, -1);
        ASSERT_EQ(record.lngContentKind, c.kind);
        PasteItemFromClipboard(host, record, Group(8), c.active, false, false, nullptr, nullptr,
                               true, 4);
        EXPECT_EQ(scene->lngAddedItemCode % 100, c.itemKind);
        auto group = scene->colFrames().Item(KeyOf(scene->lngAddedFrameCode))->rmfFrame;
        if (c.parent > 0) EXPECT_EQ(group->GetParent()->GetAppData(), c.parent);
        const auto p = PositionOf(*scene, scene->lngAddedFrameCode);
        // The tolerance allows for rounding when a position is converted between the turned parent
        // group and the root.
        EXPECT_NEAR(p.x, c.at.x, 1e-5);
        EXPECT_NEAR(p.Y, c.at.Y, 1e-5);
        EXPECT_NEAR(p.Z, c.at.Z, 1e-5);
    }
    // The camera's settings went onto the scene camera's group, not group 8.
    EXPECT_EQ(scene->lngAddedFrameCode, cameraGroup->GetAppData());
    // The camera paste was given group 8 as its target too, but must not have moved it.
    const auto unmoved = PositionOf(*scene, 810);
    EXPECT_FLOAT_EQ(unmoved.x, target.x);
    // Each spot paste wrote a row like the source's.
    auto rs =
        db->OpenRecordset("SELECT * FROM Light WHERE LightType = 2 AND Name = 'Spot' ORDER BY ID");
    int32_t rows = 0;
    for (; !rs->Eof(); rs->MoveNext(), ++rows) {
        EXPECT_EQ(rs->Collect("AttenuationType").AsLong(), 1);
        EXPECT_FLOAT_EQ(rs->Collect("Attenuation").AsSingle(), 0.5f);
        EXPECT_FLOAT_EQ(rs->Collect("SpotlightRange").AsSingle(), 3);
        EXPECT_FLOAT_EQ(rs->Collect("SpotlightPenumbraTheta").AsSingle(), 0.4f);
    }
    rs->Close();
    // The source light and the two spot cases.
    EXPECT_EQ(rows, 3);
    // The original bone and its one paste, both with size 2.
    EXPECT_EQ(Names(*db, "SELECT Name FROM Skeletal WHERE Size = 2 ORDER BY ID"),
              (std::vector<std::string>{"Arm", "Arm"}));
}

TEST_F(ClipboardTest, UndoOfADeletedLightBringsItBackWithItsScript) {
    scene->AddDBLight(&host.tree, Group(8), 1, 0x445566, 0, 2, 0, 0, 0, "Lamp");
    const int32_t code = scene->lngAddedItemCode;
    auto light = scene->colLights().Item(KeyOf(code));
    const std::string script = "Language = VBScript\nSub AnimateLight(t, l)\nEnd Sub";
    ASSERT_TRUE(light->SetScript(*scene, script, false));
    UndoEntry record;
    CopyItemToClipboard(host, 3, record, {}, light->rmmbMeshBuilder, Group(8), 1, 0, -1);
    auto group = Group(8);
    // Holds a reference of its own, so the shape stays alive while DeleteLight takes the light out
    // of the scene.
    const auto shape = light->rmmbMeshBuilder;
    scene->DeleteLight(&host.tree, shape, group);
    // Shows that the row is really gone, so the one found below can come from nothing but the
    // paste.
    EXPECT_EQ(Names(*db, "SELECT Name FROM Light WHERE Name = 'Lamp'").size(), 0u);
    // Group 7 is passed as the target on purpose: an undo must prefer the group in the record,
    // group 8.
    PasteItemFromClipboard(host, record, Group(7), nullptr, true, false, nullptr, nullptr, false,
                           8);
    EXPECT_EQ(scene->lngAddedFrameCode, 810);  // its group is still there
    auto rs = db->OpenRecordset("SELECT * FROM Light WHERE Name = 'Lamp'");
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Collect("FrameID").AsLong(), 8);
    EXPECT_EQ(rs->Collect("Color").AsLong() & 0xFFFFFF, 0x445566);
    EXPECT_FLOAT_EQ(rs->Collect("Attenuation").AsSingle(), 2);
    // The script was deleted with the row, so the record must have carried the full text, line
    // breaks included.
    EXPECT_EQ(rs->Collect("Script").AsText(), script);
    rs->Close();
}

}  // namespace
}  // namespace modClipboard
