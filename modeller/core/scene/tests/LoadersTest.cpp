/*
 * Loads the fixture's default document into a scene and compares the resulting collections,
 * hierarchy tree and message boxes with the database rows they came from. A test usually alters
 * rows with SQL, makes a scene, runs the loaders and then looks objects up by key, where a key is
 * the row ID times 100 plus a number for the kind of object. Groups must be loaded before the
 * meshes, lights and cameras placed in them. The scripts flag goes in as permission to load
 * scripts and comes back false when one failed. Message boxes are answered from a queue filled
 * before the load.
 */
#include "scene/testing/SceneFixture.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <com/testing/ErrorOf.h>
#include <meshedit/GeometryTrap.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace scene::testing {
namespace {

using ZintraSG::ZGXVector;

// Looks the group up by its key, so ID 6 becomes 6 * 100 + 10 = 610, and measures its position
// relative to its own parent. Where it stands in the world would also include the parents'
// placements.
ZGXVector PositionOf(clsSceneDataBase& scene, int32_t frameID) {
    auto group = scene.colFrames().Item(KeyOf(frameID * 100 + 10))->rmfFrame;
    ZGXVector p;
    group->GetPosition(group->GetParent(), p);
    return p;
}

// Binary mode keeps the bytes as they are on disk, with no line-end translation, so that two
// results can be compared as whole files.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(SceneTest, NewDefaultDocumentLoads) {
    auto scene = NewScene();
    HierarchyTree tree;
    bool scripts = true;
    LoadAll(*scene, &tree, scripts);
    EXPECT_TRUE(scripts);

    // The root, which is group 1, and its five children, groups 2 to 6.
    ASSERT_EQ(scene->colFrames().Count(), 6);
    EXPECT_EQ(scene->rmfScene()->GetAppData(), 110);
    ZGXVector camera = PositionOf(*scene, 2), point = PositionOf(*scene, 6);
    EXPECT_FLOAT_EQ(camera.x, 5.0f);
    EXPECT_FLOAT_EQ(camera.Y, 1.0f);
    EXPECT_FLOAT_EQ(point.x, 6.2775f);
    EXPECT_FLOAT_EQ(point.Z, 0.9275f);
    // Position and rotation animations of the five child groups.
    EXPECT_EQ(scene->colAnimations().Count(), 10);
    // Animation keys also start from the group ID times 100: 200 belongs to group 2 and 602 to
    // group 6, the first and last of the children.
    EXPECT_TRUE(scene->colAnimations().Contains("200"));
    EXPECT_TRUE(scene->colAnimations().Contains("602"));

    // Ambient and directional lights under the root, their groups' nodes gone.
    for (const char* light : {"N160", "N263", "N363"})
        EXPECT_EQ(tree.Item(light).parent, "N110") << light;
    // These three groups still count among the six in colFrames; it is just their tree nodes that
    // are gone, with the lights shown under the root instead.
    for (const char* group : {"N310", "N410", "N510"}) EXPECT_FALSE(tree.Exists(group)) << group;
    // Light 4 and the camera stay below their own groups, so nodes N610 and N210 must survive the
    // load.
    EXPECT_EQ(tree.Item("N461").parent, "N610");
    EXPECT_EQ(tree.Item("N280").parent, "N210");

    ASSERT_EQ(scene->colCameras().Count(), 1);
    auto cam = scene->colCameras().Item("280");
    // No stored keys: one key frame at slot 0 from the row's values, open.
    EXPECT_EQ(cam->LastSlot(), 100);
    EXPECT_EQ(cam->KeyType(0), 1);
    // Slot 1 has no key, which shows that the row's values were entered once and not spread over
    // all the slots up to 100.
    EXPECT_EQ(cam->KeyType(1), 0);
    EXPECT_EQ(cam->FieldOfViewKeys()[0], 0.5f);
    EXPECT_EQ(cam->FocalPointKeys()[0], 5.0f);
    EXPECT_EQ(cam->AnimationStyle(), 1);
    ASSERT_EQ(scene->colLights().Count(), 4);
    for (const auto& [key, light] : scene->colLights()) {
        EXPECT_EQ(light->LastSlot(), 100) << key;
        EXPECT_EQ(light->KeyType(0), 1) << key;
        EXPECT_EQ(light->KeyType(1), 0) << key;
        EXPECT_EQ(light->AnimationStyle(), 1) << key;
    }
    EXPECT_EQ(scene->colLights().Item("461")->lngShadowStatus, 1);
    EXPECT_EQ(scene->colLights().Item("160")->lngShadowStatus, 0);
}

// A closed scene's groups go when it closes, so that no later collection
// (an import's) pays for them.
TEST_F(SceneTest, AClosedScenesGroupsGoWithIt) {
    // Groups left by earlier work are collected before counting. If they were still in the first
    // count and vanished during the test, the two counts would differ for a reason that has
    // nothing to do with this scene.
    meshedit::SharedSceneGraph().CollectGarbage();
    const size_t before = ZintraSG::ZintraSceneGraph::AllGroups().size();
    auto scene = NewScene();
    HierarchyTree tree;
    bool scripts = true;
    LoadAll(*scene, &tree, scripts);
    ASSERT_GT(ZintraSG::ZintraSceneGraph::AllGroups().size(), before);
    // Dropping the last reference closes the scene. No collection is asked for before the next
    // count, so the closing itself has to remove the groups.
    scene = nullptr;
    EXPECT_EQ(ZintraSG::ZintraSceneGraph::AllGroups().size(), before);
}

// The tree is optional: a null one is passed to the second load, which must give the same counts
// and placement as the first. Both scenes read the same rows.
TEST_F(SceneTest, WithoutATreeTheSameObjects) {
    auto withTree = NewScene(), without = NewScene();
    HierarchyTree tree;
    bool scripts = true;
    LoadAll(*withTree, &tree, scripts);
    LoadAll(*without, nullptr, scripts);
    EXPECT_EQ(without->colFrames().Count(), withTree->colFrames().Count());
    EXPECT_EQ(without->colLights().Count(), withTree->colLights().Count());
    EXPECT_EQ(without->colCameras().Count(), withTree->colCameras().Count());
    EXPECT_EQ(without->colAnimations().Count(), withTree->colAnimations().Count());
    EXPECT_EQ(PositionOf(*without, 6).x, PositionOf(*withTree, 6).x);
}

TEST_F(SceneTest, ChildBeforeParentAndRootPlacementIgnored) {
    // Group 7 is stored before its parent 8; the root's stored placement is
    // moved away from the origin.
    Exec(
        "INSERT INTO Frame (ID, Name, ParentFrameID, PositionX, PositionY, PositionZ, "
        "OrientationDirX, "
        "OrientationDirY, OrientationDirZ, OrientationUpX, OrientationUpY, OrientationUpZ, "
        "RotationOrientationX, RotationOrientationY, RotationOrientationZ, RotationTheta, "
        "AnimationStyle) "
        "VALUES (7, 'Child', 8, 1, 2, 3, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1)");
    Exec(
        "INSERT INTO Frame (ID, Name, ParentFrameID, PositionX, PositionY, PositionZ, "
        "OrientationDirX, "
        "OrientationDirY, OrientationDirZ, OrientationUpX, OrientationUpY, OrientationUpZ, "
        "RotationOrientationX, RotationOrientationY, RotationOrientationZ, RotationTheta, "
        "AnimationStyle) "
        "VALUES (8, 'Parent', 1, 10, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1)");
    // Should the loader apply this placement, the child's world X below would come out as 1 + 10 +
    // 9 = 20 and not 11.
    Exec("UPDATE Frame SET PositionX = 9 WHERE ID = 1");
    auto scene = NewScene();
    HierarchyTree tree;
    bool scripts = true;
    scene->LoadDBFrames(&tree, scripts);
    auto child = scene->colFrames().Item("710")->rmfFrame;
    EXPECT_EQ(child->GetParent()->GetAppData(), 810);
    EXPECT_EQ(tree.Item("N710").parent, "N810");
    ZGXVector world;
    // A null reference group asks for world coordinates: X is the child's 1 plus the parent's 10,
    // and Z is 3 plus 0.
    child->GetPosition(nullptr, world);
    EXPECT_FLOAT_EQ(world.x, 11.0f);
    EXPECT_FLOAT_EQ(world.Z, 3.0f);
    ZGXVector root;
    scene->rmfScene()->GetPosition(nullptr, root);
    EXPECT_EQ(root.x, 0.0f);
}

// Running a loader again on the same scene must add the rows that are new and leave alone the
// objects already there, along with what was changed on them in memory.
TEST_F(SceneTest, SecondRunLoadsOnlyNewRows) {
    auto scene = NewScene();
    HierarchyTree tree;
    bool scripts = true;
    scene->LoadDBFrames(&tree, scripts);
    auto cameraGroup = scene->colFrames().Item("210")->rmfFrame;
    // What the user changed since stays: a group's place among its siblings
    // and where a group stands.
    tree.MoveToPlace("N610", 0);
    // The order is recorded after the move, so the second load is compared with the user's order
    // and not with the order of the rows.
    const std::vector<std::string> order = tree.Item("N110").children;
    cameraGroup->SetPosition(cameraGroup->GetParent(), 9, 9, 9);
    Exec(
        "INSERT INTO Frame (ID, Name, ParentFrameID, PositionX, PositionY, PositionZ, "
        "OrientationDirX, "
        "OrientationDirY, OrientationDirZ, OrientationUpX, OrientationUpY, OrientationUpZ, "
        "RotationOrientationX, RotationOrientationY, RotationOrientationZ, RotationTheta, "
        "AnimationStyle) "
        "VALUES (7, 'New', 1, 1, 2, 3, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1)");
    Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (1, 'Box', 7)");
    scene->LoadDBFrames(&tree, scripts);
    scene->LoadDBMeshes(&tree, scripts, 0, true);
    EXPECT_EQ(scene->colFrames().Count(), 7);
    // Compares the references: the group must be the same object, not an equal one made anew,
    // since other code may hold on to it.
    EXPECT_EQ(scene->colFrames().Item("210")->rmfFrame, cameraGroup);
    // Seven groups and one mesh. Lights were not loaded here, so no group has lost its node.
    EXPECT_EQ(tree.Count(), 8);
    EXPECT_EQ(tree.Item("N111").parent, "N710");
    std::vector<std::string> after = order;
    // The new group goes to the end of its siblings, behind the order the user left.
    after.push_back("N710");
    EXPECT_EQ(tree.Item("N110").children, after);
    EXPECT_EQ(PositionOf(*scene, 2).x, 9.0f);
    auto first = scene->colMeshBuilders().Item("111");
    // The same holds for meshes: row 1 is already loaded as 111, so this run makes no second
    // record and keeps the first one.
    scene->LoadDBMeshes(&tree, scripts, 0, true);
    EXPECT_EQ(scene->colMeshBuilders().Count(), 1);
    EXPECT_EQ(scene->colMeshBuilders().Item("111"), first);
}

// Scripts that fail are reported once for each loader run, however many rows are at fault, and the
// flag is cleared for the caller.
TEST_F(SceneTest, FailingScriptsGiveOneMessagePerKind) {
    // No header, then a header naming a language the engine does not offer.
    Exec("UPDATE Frame SET Script = 'no header' WHERE ID = 2");
    Exec("UPDATE Frame SET Script = 'Language = Klingon' WHERE ID = 3");
    Exec("UPDATE Light SET Script = 'Sub' WHERE ID IN (1, 2)");
    // Two answers are enough: one for the two failing groups together and one for the two failing
    // lights.
    prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK);
    auto scene = NewScene();
    bool scripts = true;
    scene->LoadDBFrames(nullptr, scripts);
    EXPECT_FALSE(scripts);
    EXPECT_EQ(Messages(), std::vector<std::string>{kGroupScriptMessage});
    scripts = true;
    scene->LoadDBLights(nullptr, scripts);
    EXPECT_FALSE(scripts);
    EXPECT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages().back(), kLightScriptMessage);

    // A good script loads; with the flag off none is tried.
    Exec(
        "UPDATE Frame SET Script = 'Language = VBScript' || char(10) || 'Sub Go()' || char(10) || "
        "'End Sub' WHERE ID = 6");
    auto again = NewScene();
    // Groups 2 and 3 still hold their failing scripts, so this load also shows that a false flag
    // keeps them from being tried or reported.
    scripts = false;
    again->LoadDBFrames(nullptr, scripts);
    EXPECT_EQ(again->colFrames().Item("610")->GetScript(), "");
    // With the failing rows cleared, the script of group 6 is the one left, and the flag can stay
    // true.
    Exec("UPDATE Frame SET Script = NULL WHERE ID IN (2, 3)");
    auto third = NewScene();
    scripts = true;
    third->LoadDBFrames(nullptr, scripts);
    EXPECT_TRUE(scripts);
    EXPECT_NE(third->colFrames().Item("610")->GetScript(), "");
    EXPECT_EQ(Messages().size(), 2u);
}

// Covers what the loaders put in place of Null columns, and the cases where a stored value is not
// used because another column decides against it.
TEST_F(SceneTest, NullDefaultsOfCamerasAndLights) {
    Exec(
        "UPDATE Camera SET FieldOfView = NULL, RaytraceFocalAperture = NULL, RaytraceFocalPoint = "
        "9, "
        "RaytraceFocalBlurEnable = -1, RaytraceFocalBlurSamples = 3");
    Exec("UPDATE Light SET CastShadow = NULL, AttenuationType = 1, Attenuation = 0.5 WHERE ID = 4");
    Exec("UPDATE Light SET AttenuationType = 2, Attenuation = 0 WHERE ID = 1");
    // A repeating light that was never key-framed stops repeating, and says so.
    Exec("UPDATE Light SET AnimationStyle = 2 WHERE ID = 3");
    prompts->AnswerMsgBox(win::vbOK);
    auto scene = NewScene();
    bool scripts = true;
    LoadAll(*scene, nullptr, scripts);
    auto cam = scene->colCameras().Item("280");
    EXPECT_EQ(cam->sngFieldOfView, 0.5f);
    // The row has blur switched on, but its aperture is Null. The focal settings then take their
    // defaults together: the stored point 9 gives way to 5 and the stored 3 samples to 30.
    EXPECT_FALSE(cam->blnRaytraceFocalBlur);
    EXPECT_EQ(cam->sngRaytraceFocalAperture, 0.25f);
    EXPECT_EQ(cam->sngRaytraceFocalPoint, 5.0f);
    EXPECT_EQ(cam->lngRaytraceFocalBlurSamples, 30);

    EXPECT_EQ(Messages(),
              std::vector<std::string>{"The updated light is no longer a repeating animation."});
    EXPECT_EQ(scene->colLights().Item("363")->AnimationStyle(), 1);
    auto point = scene->colLights().Item("461");
    EXPECT_EQ(point->lngShadowStatus, 0);
    // Attenuation type 1 puts the stored 0.5 into the linear term and sets the other two to zero.
    EXPECT_EQ(com::CSng(point->rmlLight->GetConstantAttenuation()), 0.0f);
    EXPECT_EQ(com::CSng(point->rmlLight->GetLinearAttenuation()), 0.5f);
    EXPECT_EQ(com::CSng(point->rmlLight->GetQuadraticAttenuation()), 0.0f);
    // Attenuation 0 leaves the light as the scene graph makes it.
    auto fresh = meshedit::SharedSceneGraph().CreateLight(rm::LightType::Ambient, 0);
    // The expected values come from a newly made light, so the test does not depend on what the
    // scene graph's defaults are.
    auto ambient = scene->colLights().Item("160")->rmlLight;
    EXPECT_EQ(com::CSng(ambient->GetConstantAttenuation()),
              com::CSng(fresh->GetConstantAttenuation()));
    EXPECT_EQ(com::CSng(ambient->GetQuadraticAttenuation()),
              com::CSng(fresh->GetQuadraticAttenuation()));
}

// A row that cannot be loaded must raise an error that carries the scene's source and tells what
// is wrong, while the user's file keeps its bytes.
TEST_F(SceneTest, BadRowsFailTheLoadClearlyAndLeaveTheFile) {
    struct Case {
        const char* name;
        const char* sql;
        const char* says;
    };
    const Case cases[] = {
        {"dangling parent", "UPDATE Frame SET ParentFrameID = 99 WHERE ID = 6", "parent group 99"},
        {"two cameras", "INSERT INTO Camera (Name, FrameID) VALUES ('Second', 2)", "two cameras"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework runs these once for a whole test, so they are called by hand to give each
        // case an unaltered database. Without them the second case would still contain the
        // dangling parent of the first.
        TearDown();
        SetUp();
        Exec(c.sql);
        // Closing comes before the file is read and copied, so that both see the altered row on
        // disk.
        db->Close();
        // As the opener does: the loaders read a working copy of the user's file.
        std::string before = ReadAll(path);
        std::string work = dir.file("work.ztr");
        std::filesystem::copy_file(path, work, std::filesystem::copy_options::overwrite_existing);
        db = dao::DBEngine::OpenDatabase(work);
        auto scene = NewScene();
        bool scripts = true;
        com::Error e = com::testing::RaisedError([&] { LoadAll(*scene, nullptr, scripts); });
        EXPECT_NE(e.Number(), 0);
        EXPECT_EQ(e.Source(), kSceneSource);
        EXPECT_NE(e.Description().find(c.says), std::string::npos) << e.Description();
        db->Close();
        db = nullptr;
        // Compared inside EXPECT_TRUE so that a failure does not print the contents of two whole
        // database files.
        EXPECT_TRUE(ReadAll(path) == before);
    }
}

TEST_F(SceneTest, MeshesThatFailAreNamedOnceAfterTheLoad) {
    auto scene = NewScene();
    bool scripts = true;
    // Loads groups and nothing else, so that rows inserted from here on refer to groups this scene
    // does not have.
    scene->LoadDBFrames(nullptr, scripts);
    // Groups 7 and 8 arrive after the groups were loaded: their meshes
    // cannot be placed.
    for (int id : {7, 8})
        Exec("INSERT INTO Frame (ID, Name, ParentFrameID) VALUES (" + std::to_string(id) +
             ", 'Late', 1)");
    Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (1, 'Lost A', 7)");
    Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (2, 'Good', 2)");
    Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (3, 'Lost B', 8)");
    // A mesh without a group is passed over: it is neither loaded nor named among those left out.
    Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (4, 'Operand', NULL)");
    // One answer for two failures: both names must arrive in a single box, after the remaining
    // meshes have been handled.
    prompts->AnswerMsgBox(win::vbOK);
    scene->LoadDBMeshes(nullptr, scripts, 0, true);
    EXPECT_EQ(scene->colMeshBuilders().Count(), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              clsSceneDataBase::MeshesLeftOutMessage({"Lost A", "Lost B"})});
}

}  // namespace
}  // namespace scene::testing
