// The group object through real scripts: joining the hierarchy, renaming,
// moving, placement with its key rows, key lists, exports and hostile
// arguments; and the bone object.
#include "ObjectModelFixture.h"

#include "Zintra6/ZintraBone.h"
#include "Zintra6/ZintraGroup.h"
#include "Zintra6/ZintraScene.h"

#include <meshedit/GeometryTrap.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsCamera.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSkeletal.h>
#include <win/Prompt.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace Zintra6::testing {
namespace {

using com::Variant;

class GroupModelTest : public ObjectModelTest {
protected:
    com::Ref<ZintraGroup> group;
    com::Ref<ZintraGroup> root;
    com::Ref<ZintraScene> sceneObject = com::New<ZintraScene>();

    void SetUp() override {
        ObjectModelTest::SetUp();
        group = WrapGroup(Group(kGroup));
        root = WrapGroup(scene->rmfScene());
    }
    // Runs `body` as Main(g, r, s, b): this group, the root, the scene and
    // an object wrapper; answers the error as "number|source".
    std::string Do(const std::string& body) {
        std::vector<Variant> args{Variant(group), Variant(root), Variant(sceneObject),
                                  Variant(Wrap(AddObject({{0, 1, 2}}, 3, false)))};
        engine->Reset();
        engine->AddCode("Function Main(g, r, s, b)\n On Error Resume Next\n " + body +
                        "\n Main = Err.Number & \"|\" & Err.Source\nEnd Function");
        return com::CStr(engine->Run("Main", args));
    }
    std::string Value(const std::string& expression) {
        std::vector<Variant> args{Variant(group), Variant(root), Variant(sceneObject)};
        engine->Reset();
        engine->AddCode("Function Main(g, r, s)\n Main = " + expression + "\nEnd Function");
        return com::CStr(engine->Run("Main", args));
    }
    int32_t KeyRows(int32_t frameID, int32_t type) {
        return Rows("SELECT * FROM FrameAnimationKey WHERE SequenceName IS NULL AND FrameID = " +
                    std::to_string(frameID) + " AND Type = " + std::to_string(type));
    }
    ZintraSG::ZGXVector Position(const com::Ref<ZintraSG::ZintraGroup2>& frame) {
        ZintraSG::ZGXVector p{};
        frame->GetPosition(frame->GetParent(), p);
        return p;
    }
};

TEST_F(GroupModelTest, AnUnboundGroupAnswersWhatItCan) {
    group = com::New<ZintraGroup>();
    EXPECT_EQ(Value("TypeName(g.GetParent()) & TypeName(g.GetChild(0)) & TypeName(g.GetLight(0))"),
              "NothingNothingNothing");
    EXPECT_EQ(
        Value("TypeName(g.GetChildCount()) & g.GetChildCount() & TypeName(g.GetLightCount())"),
        "Integer0Empty");
    EXPECT_EQ(Value("g.GetName()"), "Unavailable");
    EXPECT_EQ(Do("g.GetID"), "91|");
    EXPECT_EQ(Do("g.SetName \"x\""), "91|ZintraGroup");
    EXPECT_EQ(Do("g.SetPosition Nothing, 0, 1, 1, 1"), "91|ZintraGroup");
    // The root has a parent wrapper that holds no frame.
    EXPECT_EQ(Value("TypeName(r.GetParent()) & r.GetParent().GetName()"), "ZintraGroupUnavailable");
    EXPECT_EQ(Value("r.GetName()"),
              tree.Find(scene::NodeKey(scene->rmfScene()->GetAppData()))->text);
}

TEST_F(GroupModelTest, NewGroupsAndObjectsJoinOnceWithTheirRecords) {
    const int32_t children = com::CLng(root->GetChildCount());
    host.sceneChanged = 0;
    EXPECT_EQ(Do("Set n = s.CreateGroup()\n r.AddChild n\n"
                 " If r.GetChild(r.GetChildCount() - 1).GetID() <> n.GetID() Then Err.Raise 1\n"
                 " If n.GetName() <> \"Group\" Then Err.Raise 2\n"
                 " r.AddChild n"),
              "5|ZintraGroup");
    EXPECT_EQ(com::CLng(root->GetChildCount()), children + 1);
    EXPECT_EQ(Rows("SELECT * FROM Frame WHERE Name = 'Group'"), 1);
    EXPECT_GE(host.sceneChanged, 1);
    // Onto a group without a record: refused before anything is written.
    EXPECT_EQ(Do("Set a = s.CreateGroup()\n a.AddChild s.CreateGroup()"), "5|ZintraGroup");
    EXPECT_EQ(Do("Set a = s.CreateGroup()\n a.AddObject s.CreateObject()"), "5|ZintraGroup");
    EXPECT_EQ(Rows("SELECT * FROM Frame WHERE Name = 'Group'"), 1);

    const int32_t objects = scene->colMeshBuilders().Count();
    EXPECT_EQ(
        Do("Set o = s.CreateObject()\n g.AddObject o\n"
           " If g.GetObject(g.GetObjectCount() - 1).GetName() <> \"Object\" Then Err.Raise 1\n"
           " g.AddObject o"),
        "5|ZintraGroup");
    EXPECT_EQ(scene->colMeshBuilders().Count(), objects + 1);
    EXPECT_EQ(Rows("SELECT * FROM Mesh WHERE Name = 'Object' AND Source = 15"), 1);
}

TEST_F(GroupModelTest, RenamingStoresTheRowThenTheTree) {
    prompts->AnswerMsgBox(win::vbOK);
    host.sceneChanged = 0;
    EXPECT_EQ(Do("s.CreateGroup().SetName \"Early\""), "0|");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0],
              "A group must be made a child of another group using 'AddChild' before it can be "
              "named.");
    EXPECT_EQ(host.sceneChanged, 1);
    EXPECT_EQ(Do("g.SetName \"Renamed\""), "0|");
    EXPECT_EQ(Rows("SELECT * FROM Frame WHERE ID = 7 AND Name = 'Renamed'"), 1);
    EXPECT_EQ(Value("g.GetName()"), "Renamed");
    // Names need not be unique.
    EXPECT_EQ(Do("s.GetGroup(1).SetName \"Renamed\""), "0|");
    EXPECT_EQ(Rows("SELECT * FROM Frame WHERE Name = 'Renamed'"), 2);
}

TEST_F(GroupModelTest, ARefusedParentMovesNothingAndKeepsTheKeys) {
    ASSERT_EQ(Do("Set n = s.CreateGroup()\n g.AddChild n\n g.SetPosition Nothing, 10, 1, 2, 3"),
              "0|");
    const int32_t keys = KeyRows(kGroup, 0);
    ASSERT_GE(keys, 1);
    auto parent = Group(kGroup)->GetParent();
    EXPECT_EQ(Do("g.SetParent g.GetChild(0)"), "0|");
    EXPECT_EQ(Do("g.SetParent g"), "0|");
    EXPECT_EQ(Group(kGroup)->GetParent(), parent);
    EXPECT_EQ(KeyRows(kGroup, 0), keys);
    host.sceneChanged = 0;
    EXPECT_EQ(Value("TypeName(g.SetParent(Nothing))"), "Empty");
    EXPECT_EQ(host.sceneChanged, 1);
    // An accepted move: the child goes to the root with one key at 0.
    EXPECT_EQ(Do("Set c = g.GetChild(0)\n c.SetParent r\n If c.GetParent().GetID() <> r.GetID() "
                 "Then Err.Raise 1"),
              "0|");
}

TEST_F(GroupModelTest, ModellingMovesWriteBothKeysAtTheRoundedSlot) {
    const int32_t positions = KeyRows(kGroup, 0), orientations = KeyRows(kGroup, 2);
    host.sceneChanged = 0;
    EXPECT_EQ(Do("g.SetPosition Nothing, 30, 1, 2, 3"), "0|");
    EXPECT_EQ(KeyRows(kGroup, 0), positions + 1);
    EXPECT_EQ(KeyRows(kGroup, 2), orientations + 1);
    EXPECT_EQ(
        Rows("SELECT * FROM FrameAnimationKey WHERE FrameID = 7 AND Time = 30 AND SubPath = 0"), 2);
    EXPECT_EQ(Do("g.SetOrientation Nothing, 30, 1, 0, 0, 0, 1, 0"), "0|");
    EXPECT_EQ(KeyRows(kGroup, 0), positions + 1);
    EXPECT_EQ(host.sceneChanged, 2);
    for (const auto& [time, slot] : {std::pair{"2.5", 2}, {"3.5", 4}, {"2.4", 2}}) {
        Do(std::string("g.SetPosition Nothing, ") + time + ", 1, 2, 3");
        EXPECT_EQ(
            Rows("SELECT * FROM FrameAnimationKey WHERE FrameID = 7 AND Type = 0 AND Time = " +
                 std::to_string(slot)),
            1)
            << time;
    }
    EXPECT_EQ(Value("g.GetAnimationStyle()"), "1");
    EXPECT_EQ(Value("g.GetPositionKeyFrameCount()"), std::to_string(KeyRows(kGroup, 0)));

    // Animating: the group moves, nothing is stored, the time is not read.
    host.mode = 1;
    host.sceneChanged = 0;
    const int32_t now = KeyRows(kGroup, 0);
    EXPECT_EQ(Do("g.SetPosition Nothing, \"any\", 9, 9, 9"), "0|");
    EXPECT_EQ(Position(Group(kGroup)).x, 9.0f);
    EXPECT_EQ(KeyRows(kGroup, 0), now);
    EXPECT_EQ(host.sceneChanged, 0);
}

TEST_F(GroupModelTest, KeyListsComeInTimeOrderWithSubPathsDoubled) {
    Exec("DELETE FROM FrameAnimationKey WHERE FrameID = 7");
    for (const char* row : {"(7, 0, 10, 1, 0, 0, 0, True)", "(7, 0, 20, 2, 0, 0, 0, False)",
                            "(7, 0, 0, 0, 0, 0, 0, True)", "(7, 2, 0, 0, 0, 0, 1, False)"})
        Exec(std::string("INSERT INTO FrameAnimationKey (FrameID, Type, Time, VectorX, VectorY, "
                         "VectorZ, RotationTheta, SubPath) VALUES ") +
             row);
    EXPECT_EQ(Value("g.GetOrientationKeyFrameCount()"), "1");
    std::vector<Variant> args{Variant(group)};
    const Variant keys =
        Run("Function Main(g)\n n = g.GetPositionKeyFrameCount()\n Main = TypeName(n) & n\n"
            " For i = 0 To n - 1\n  g.GetPositionKeyFrame i, t, x, y, z\n"
            "  Main = Main & \" \" & t & \"@\" & x\n Next\n"
            " g.GetOrientationKeyFrame 0, t, x, y, z, r\n Main = Main & \" r\" & r\nEnd Function",
            args);
    EXPECT_EQ(keys, Variant("Long4 0@0 10@1 10@1 20@2 r1"));
    EXPECT_EQ(Do("n = g.GetPositionKeyFrameCount()\n g.GetPositionKeyFrame n, t, x, y, z"),
              "9|ZintraGroup");
    EXPECT_EQ(Do("g.GetOrientationKeyFrame -1, t, x, y, z, r"), "9|ZintraGroup");
    // Another wrapper of the same group has lists of its own.
    EXPECT_EQ(Do("s.GetGroup(6).GetPositionKeyFrame 0, t, x, y, z"), "9|ZintraGroup");
}

TEST_F(GroupModelTest, TheTransformMatrixIsForColumnVectors) {
    Group(kGroup)->SetPosition(scene->rmfScene(), 1, 2, 3);
    std::vector<Variant> args(18);
    args[0] = Variant(group);
    std::string names;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) names += ", m" + std::to_string(i) + std::to_string(j);
    engine->Reset();
    engine->AddCode("Sub Main(g, r" + names + ")\n g.GetTransformMatrix Nothing" + names +
                    "\nEnd Sub");
    engine->Run("Main", args);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const float want = j == 3 && i < 3 ? float(i + 1) : (i == j ? 1.0f : 0.0f);
            EXPECT_NEAR(com::CSng(args[size_t(2 + i * 4 + j)]), want, 1e-6f) << i << j;
        }
}

TEST_F(GroupModelTest, AFailingWriteLeavesTheGroupInPlace) {
    const auto before = Position(Group(kGroup));
    Exec("ALTER TABLE FrameAnimationKey RENAME TO Elsewhere");
    host.sceneChanged = 0;
    EXPECT_NE(Do("g.SetPosition Nothing, 40, 7, 7, 7"), "0|");
    const auto after = Position(Group(kGroup));
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.Y, before.Y);
    EXPECT_EQ(host.sceneChanged, 0);
}

TEST_F(GroupModelTest, HostileArgumentsChangeNothing) {
    struct Case {
        const char* statement;
        const char* error;
    };
    const Case cases[] = {
        {"g.GetPosition 5, x, y, z", "13|ZintraGroup"},
        {"g.SetPosition 5, 0, 1, 1, 1", "13|ZintraGroup"},
        {"g.SetPosition b, 0, 1, 1, 1", "13|ZintraGroup"},
        {"g.SetPosition \"r\", 0, 1, 1, 1", "13|ZintraGroup"},
        {"g.SetPosition Nothing, \"x\", 1, 1, 1", "13|ZintraGroup"},
        {"g.SetPosition Nothing, 0, 1, 1, Null", "94|ZintraGroup"},
        {"g.SetPosition Nothing, 1e20, 1, 1, 1", "6|ZintraGroup"},
        {"g.SetOrientation Nothing, 0, 0, 0, 1, 0, 1, \"up\"", "13|ZintraGroup"},
        {"g.GetTransformMatrix b, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a",
         "13|ZintraGroup"},
        {"g.SetPosition s.CreateGroup(), 0, 1, 1, 1", "0|"},
        {"g.AddChild 5", "13|ZintraGroup"},
        {"g.AddChild Nothing", "91|ZintraGroup"},
        {"g.AddChild b", "13|ZintraGroup"},
        {"g.AddChild g", "5|ZintraGroup"},
        {"g.AddObject g", "13|ZintraGroup"},
        {"g.AddObject Nothing", "91|ZintraGroup"},
        {"g.SetParent 5", "13|ZintraGroup"},
        {"g.SetParent s.CreateGroup()", "5|ZintraGroup"},
        {"g.GetObject \"x\"", "0|"},  // the group has no object to count
        {"g.GetChild \"x\"", "0|"},   // nor a child group
        {"g.GetLight 0", "9|"},
        {"g.GetPositionKeyFrame 0, t, x, y, z", "9|ZintraGroup"},
        {"g.GetInternalObject().GetAppData", "438|"},
        {"g.ExportToDirectX \"out.x\", True, True, True, True", "70|ZintraGroup"},
        {"g.ExportToTrainSimulator \"out.s\", 1, \"\"", "70|ZintraGroup"},
        {"g.ExportToTrainSimulator \"out.s\", \"x\", \"\"", "13|ZintraGroup"},
    };
    const int32_t frames = Rows("SELECT * FROM Frame"), keys = KeyRows(kGroup, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        std::string error = Do(c.statement);
        if (std::string(c.error).back() == '|') error = error.substr(0, error.find('|') + 1);
        EXPECT_EQ(error, c.error);
        const auto p = Position(Group(kGroup));
        if (std::string(c.statement).find("CreateGroup(), 0, 1") == std::string::npos) {
            EXPECT_EQ(p.x, 5.0f);
            EXPECT_EQ(p.Y, 0.0f);
        }
        Group(kGroup)->SetPosition(scene->rmfScene(), 5, 0, 0);
        EXPECT_EQ(Rows("SELECT * FROM Frame"), frames);
        EXPECT_LE(KeyRows(kGroup, 0), keys + 1);
    }
    EXPECT_FALSE(std::filesystem::exists("out.x"));
    EXPECT_TRUE(program.exports.empty());
}

TEST_F(GroupModelTest, ExportsRunTheWritersOnlyInAUserRun) {
    program.documentFolder = dir.path().string();
    const std::string path = dir.file("group.x");
    EXPECT_EQ(Do("g.ExportToDirectX \"" + path + "\", True, False, True, False"), "70|ZintraGroup");
    UserRun run;
    EXPECT_EQ(Do("g.ExportToDirectX \"" + path + "\", True, False, True, False"),
              "445|ZintraGroup");
    EXPECT_EQ(Value("0"), "0");
    engine->Reset();
    engine->AddCode(
        "Function Main(g)\n On Error Resume Next\n g.ExportToTrainSimulator \"a\", 2, "
        "\"lod\"\n Main = Err.Description\nEnd Function");
    std::vector<Variant> args{Variant(group)};
    EXPECT_EQ(engine->Run("Main", args),
              Variant("Export to Microsoft Train Simulator is not available."));
    program.writers = true;
    EXPECT_EQ(Do("g.ExportToDirectX \"" + path +
                 "\", True, False, True, False\n"
                 " g.ExportToTrainSimulator \"a.s\", 2.5, \"LOD\""),
              "0|");
    ASSERT_EQ(program.exports.size(), 2u);
    const auto& x = program.exports[0];
    EXPECT_EQ(x.format, "x");
    EXPECT_EQ(x.path, path);
    EXPECT_EQ(x.root, Group(kGroup));
    EXPECT_EQ((std::vector<bool>{x.includeAnimation, x.includeRootAnimation, x.includeSkeleton,
                                 x.silent}),
              (std::vector<bool>{true, false, true, false}));
    const auto& msts = program.exports[1];
    EXPECT_EQ(msts.path, dir.file("a.s"));  // from the document's folder
    EXPECT_EQ(msts.format, "msts");
    EXPECT_EQ(msts.distanceLevels, 2);
    EXPECT_EQ(msts.ignorePrefix, "LOD");
}

// A script writes only inside the document's folder or the documents
// folder, whatever way round its path goes; the writer gets the path resolved.
TEST_F(GroupModelTest, ExportsWriteOnlyWhereTheUserKeepsDocuments) {
    namespace fs = std::filesystem;
    const fs::path document = dir.path() / "scene", documents = dir.path() / "documents",
                   elsewhere = dir.path() / "elsewhere";
    for (const auto& d : {document, documents, elsewhere}) fs::create_directories(d);
    fs::create_directory_symlink(elsewhere, document / "link");
    fs::create_symlink(elsewhere / "target.x", documents / "file.x");
    program.documentFolder = document.string();
    program.writers = true;
    const char* saved = std::getenv("XDG_DOCUMENTS_DIR");
    const std::string savedText = saved ? saved : "";
    setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
    UserRun run;
    const struct {
        std::string path;
        std::string written;  // empty: refused
    } cases[] = {
        {(document / "a.x").string(), (document / "a.x").string()},
        {"b.x", (document / "b.x").string()},
        {(documents / "sub" / ".." / "c.x").string(), (documents / "c.x").string()},
        {(documents / "new" / "d.x").string(), (documents / "new" / "d.x").string()},
        {"", ""},
        {(elsewhere / "e.x").string(), ""},
        {(document / ".." / "elsewhere" / "f.x").string(), ""},
        {"../elsewhere/g.x", ""},
        {(document / "link" / "h.x").string(), ""},
        {(documents / "file.x").string(), ""},
        {document.string(), ""},
        {(dir.path() / "documents-not" / "i.x").string(), ""},
        {"/etc/passwd", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        program.exports.clear();
        const std::string error =
            Do("g.ExportToDirectX \"" + c.path + "\", True, False, True, True");
        if (c.written.empty()) {
            EXPECT_EQ(error, "70|ZintraGroup");
            EXPECT_TRUE(program.exports.empty());
        } else {
            EXPECT_EQ(error, "0|");
            ASSERT_EQ(program.exports.size(), 1u);
            EXPECT_EQ(program.exports[0].path, c.written);
        }
    }
    EXPECT_EQ(Do("g.ExportToTrainSimulator \"" + (elsewhere / "j.s").string() + "\", 1, \"\""),
              "70|ZintraGroup");
    if (saved)
        setenv("XDG_DOCUMENTS_DIR", savedText.c_str(), 1);
    else
        unsetenv("XDG_DOCUMENTS_DIR");
}

TEST_F(GroupModelTest, AnimationScriptsReceiveTheRealObjects) {
    host.mode = 1;
    auto record = scene->colFrames().Item(scene::FrameKey(kGroup));
    ASSERT_TRUE(record->LoadScript(*scene,
                                   "Language = VBScript\nSub AnimateGroup(Time, g)\n"
                                   " g.GetPosition Nothing, x, y, z\n"
                                   " g.SetPosition Nothing, 0, x, y + 1, z\nEnd Sub\n",
                                   true, &tree));
    record->RunAnimationScript(*scene, &tree);
    EXPECT_EQ(Position(Group(kGroup)).Y, 1.0f);

    auto mesh = AddObject({{0, 1, 2}}, 3);
    auto builder = scene->colMeshBuilders().Item(std::to_string(mesh->GetAppData()));
    host.time = 3;
    ASSERT_TRUE(builder->LoadScript(*scene, &tree,
                                    "Language = VBScript\nSub AnimateObject(Time, Obj)\n"
                                    " Obj.GetParentGroup.SetPosition Nothing, 0, 0, Time, 0\n"
                                    "End Sub\n",
                                    true));
    builder->RunAnimationScript(*scene, &tree);
    EXPECT_EQ(Position(Group(kGroup)).Y, 3.0f);

    auto camera = scene->colCameras().Item(1);
    ASSERT_TRUE(camera->LoadScript(
        *scene,
        "Language = VBScript\nSub AnimateCamera(Time, c)\n c.SetFieldOfView 0.25\nEnd Sub\n",
        true));
    camera->RunAnimationScript(*scene);
    EXPECT_EQ(camera->sngFieldOfView, 0.25f);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(GroupModelTest, BonesAnswerTheirSkinPointsAndGroup) {
    auto mesh = AddObject({{0, 1, 2}}, 3);
    const int32_t skinID = mesh->GetAppData() / 100;
    auto bone = com::New<scene::clsSkeletal>();
    bone->rmmbMeshBuilder = meshedit::SharedSceneGraph().CreateObject();
    bone->rmmbMeshBuilder->SetAppData(916);
    bone->lngFrameID = kGroup;
    bone->SetlngMeshID(skinID);
    bone->SetAffectedVertices({2, 0}, {0, 0}, {0, 0}, {0, 0}, {1.0f, 0.25f});
    scene->colSkeletal().Add("916", bone);

    EXPECT_EQ(Value("g.GetBoneCount() & TypeName(g.GetBoneCount())"), "1Integer");
    EXPECT_EQ(
        Value("g.GetBone(0).GetAffectedPointCount() & \":\" & g.GetBone(0).GetAffectedPoint(0)"
              " & \",\" & g.GetBone(0).GetAffectedPoint(1)"),
        "2:2,0");
    EXPECT_EQ(Value("g.GetBone(0).GetAffectedPointWeight(1) & TypeName(g.GetBone(0)."
                    "GetAffectedPointWeight(0)) & g.GetBone(0).GetAffectedPointWeight(0)"),
              "0.25Single1");
    EXPECT_EQ(Value("g.GetBone(0).GetSkinObject().GetID()"), std::to_string(skinID));
    EXPECT_EQ(Value("g.GetBone(0).GetParentGroup().GetID() & (g.GetBone(0).GetParentGroup() Is "
                    "g.GetBone(0).GetParentGroup())"),
              "7False");
    EXPECT_EQ(Do("g.GetBone(0).GetAffectedPoint 2"), "9|ZintraBone");
    EXPECT_EQ(Do("g.GetBone(0).GetAffectedPointWeight -1"), "9|ZintraBone");
    EXPECT_EQ(Value("TypeName(g.GetBone(1))"), "Nothing");
    auto loose = com::New<ZintraBone>();
    const std::string error = ErrorOf("o.GetAffectedPointCount", Variant(loose));
    EXPECT_EQ(error.substr(error.find('|')), "|ZintraBone");
}

}  // namespace
}  // namespace Zintra6::testing
