// The scene object through real scripts: lists by position, the active
// selection, the whole-scene measures, new materials and the animation
// settings; and the light and camera classes.
#include "ObjectModelFixture.h"

#include "Zintra6/ZintraGroup.h"
#include "Zintra6/ZintraLight.h"
#include "Zintra6/ZintraMaterial.h"
#include "Zintra6/ZintraScene.h"

#include <ZintraSG/ResultArrays.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modSceneUtilities.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsCamera.h>
#include <scene/clsLight.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSkeletal.h>

#include <gtest/gtest.h>

namespace Zintra6::testing {
namespace {

using com::Variant;

class SceneModelTest : public ObjectModelTest {
protected:
    // Built with the fixture, before SetUp loads the scene and registers the host. It has no scene
    // at that moment and can reach one only when a script calls it.
    com::Ref<ZintraScene> sceneObject = com::New<ZintraScene>();
    std::string Error(const std::string& statement) {
        return ErrorOf(statement, Variant(sceneObject));
    }
    std::string Text(const std::string& expression) {
        return com::CStr(Run("Function Main(o)\n Main = " + expression + "\nEnd Function",
                             Variant(sceneObject)));
    }
    // For expressions that return an object: VBScript needs Set to hand back the reference itself,
    // where Text uses a plain assignment for values.
    template <class T>
    com::Ref<T> Answer(const std::string& expression) {
        return com::As<T>(Run("Function Main(o)\n Set Main = " + expression + "\nEnd Function",
                              Variant(sceneObject))
                              .ToObject());
    }
};

TEST_F(SceneModelTest, ListsCountFromZeroAsTheirIndexIsConverted) {
    std::vector<com::Ref<ZintraSG::ZintraObject2>> meshes;
    // The loaded scene decides which ID comes next, so objects are added until one has at least ID
    // 5. The lookups of code 511 below depend on it.
    while (meshes.empty() || meshes.back()->GetAppData() / 100 < 5)
        meshes.push_back(AddObject({{0, 1, 2}}));
    auto& frames = scene->colFrames();
    // 0.5 becomes 0 before 1 is added; for objects 0.5 + 1 rounds to 2.
    EXPECT_EQ(Answer<ZintraGroup>("o.GetGroup(0.5)")->InternalObject(), frames.Item(1)->rmfFrame);
    // Asking with 0.5 tells the two conversions apart: 0.5 + 1 is 1.5, which rounds to item 2,
    // while the group lookup above ends at item 1.
    EXPECT_EQ(Answer<ZintraObject>("o.GetObject(0.5)")->InternalObject(),
              scene->colMeshBuilders().Item(2)->rmmbMeshBuilder);
    for (const char* key : {"511", "\"511\""})
        EXPECT_EQ(Answer<ZintraObject>(std::string("o.GetObjectAlternate(") + key + ")")
                      ->InternalObject()
                      ->GetAppData(),
                  511);
    // 5 is the object's ID, not its code 511, so nothing is found. That the error number is also 5
    // is a coincidence.
    EXPECT_EQ(Error("o.GetObjectAlternate 5"), "5|ZintraScene");
    EXPECT_EQ(Text("o.GetGroupCount()"), std::to_string(frames.Count()));
    // Indexes start at 0, so the count itself is the first index past the end.
    EXPECT_EQ(Error("o.GetGroup o.GetGroupCount()"), "9|ZintraScene");
    EXPECT_EQ(Error("o.GetObject o.GetObjectCount()"), "9|ZintraScene");
    // The lights have no trap: the collection's own error.
    EXPECT_EQ(Text("TypeName(o.GetLightCount())"), "Long");
    EXPECT_EQ(Error("o.GetLight o.GetLightCount()"), "9|clsLightCollection");
    EXPECT_EQ(Answer<ZintraLight>("o.GetLight(0)")->InternalObject(),
              scene->colLights().Item(1)->rmlLight);
    // Each call makes a new wrapper, so Is cannot show that two answers mean the same group; the
    // next check compares the wrapped groups.
    EXPECT_EQ(Text("o.GetRootGroup() Is o.GetRootGroup()"), "False");
    EXPECT_EQ(Answer<ZintraGroup>("o.GetRootGroup()")->InternalObject(), scene->rmfScene());
}

TEST_F(SceneModelTest, SelectionCountsNeedTheActiveObjectAndTheirKind) {
    // Face 1 is the quad of points 3 to 6, and the offset of 20 gives it normals 23 to 26, numbers
    // that cannot be confused with its points.
    auto quad = AddObject({{0, 1, 2}, {3, 4, 5, 6}, {7, 8, 9}}, 10, true, 20);
    auto& s = host.selection;
    // The selection is filled in while no object is active, to show that a selection alone is not
    // enough for a count.
    s.SelectionType = ZintraSG::ZGXSelectFace;
    s.ActiveFaces = {0, 1, 2};
    s.ActiveFacesCount = 3;
    // Without an active object every count is a 16-bit 0.
    for (const char* count : {"o.GetActiveFaceCount()", "o.GetActiveEdgeCount()",
                              "o.GetActivePointCount()", "o.GetActiveObjectCount()"})
        EXPECT_EQ(Text(std::string("TypeName(") + count + ") & " + count), "Integer0") << count;
    EXPECT_EQ(Text("TypeName(o.GetActiveObject(\"x\"))"), "Nothing");

    host.active = quad;
    // With an active object and the matching kind the count becomes a 32-bit Long. A kind that is
    // not selected keeps the 16-bit 0, as the edge count shows on the next line.
    EXPECT_EQ(Text("TypeName(o.GetActiveFaceCount()) & o.GetActiveFaceCount()"), "Long3");
    EXPECT_EQ(Text("TypeName(o.GetActiveEdgeCount()) & o.GetActiveEdgeCount()"), "Integer0");
    EXPECT_EQ(Text("TypeName(o.GetActiveObject(\"x\")) & o.GetActiveObjectCount()"),
              "ZintraObject1");
    // The quad's four normals, in corner order.
    EXPECT_EQ(Text("o.GetActiveFace(1).GetNormalCount()"), "4");
    std::string normals;
    for (int c = 0; c < 4; ++c)
        normals += Text("o.GetActiveFace(1).GetNormal(" + std::to_string(c) + ")") + " ";
    EXPECT_EQ(normals, "23 24 25 26 ");
    EXPECT_EQ(Error("o.GetActiveFace 3"), "9|ZintraScene");
    EXPECT_EQ(Error("o.GetActiveFace -1"), "9|ZintraScene");

    // Picked 9, then 4: the affected points come in point order.
    s.SelectionType = ZintraSG::ZGXSelectPoint;
    s.ActivePoints = {9, 4};
    s.ActivePointsCount = 2;
    // GetActivePoint has to answer from this list: index 0 gives 4, although 9 was picked first.
    s.AffectedPoints = {4, 9};
    s.AffectedPointsCount = 2;
    EXPECT_EQ(Text("o.GetActivePointCount() & \":\" & o.GetActivePoint(0) & \",\" & "
                   "o.GetActivePoint(1)"),
              "2:4,9");
    EXPECT_EQ(Error("o.GetActivePoint 2"), "9|ZintraScene");
    // ActiveFaces still holds three entries, but the kind is now points, so the face count falls
    // back to the 16-bit 0.
    EXPECT_EQ(Text("TypeName(o.GetActiveFaceCount())"), "Integer");

    s.SelectionType = ZintraSG::ZGXSelectEdge;
    // The two edge lists run in parallel: entry 0 pairs face 1 with edge 3, and GetActiveEdge
    // returns the pair through its last two arguments.
    s.ActiveEdgesFaces = {1};
    s.ActiveEdgesPoints = {3};
    s.ActiveEdgesCount = 1;
    EXPECT_EQ(Run("Function Main(o)\n o.GetActiveEdge 0, f, e\n Main = f & \",\" & e\nEnd Function",
                  Variant(sceneObject)),
              Variant("1,3"));
    EXPECT_EQ(Error("o.GetActiveEdge 1, f, e"), "9|ZintraScene");
}

// The combined copy the measures stand for: every object and bone mesh of
// the hierarchy in scene coordinates.
com::Ref<ZintraSG::ZintraObject2> CombinedCopy(scene::clsSceneDataBase& scene) {
    auto mesh = meshedit::SharedSceneGraph().CreateObject();
    // Starts with the root's code and grows during the walk, so that groups at any depth are
    // reached. The loop uses an index because adding to the vector can move its contents and would
    // invalidate an iterator.
    std::vector<int32_t> list{scene.rmfScene()->GetAppData()};
    for (size_t cursor = 0; cursor < list.size(); ++cursor) {
        auto children = scene.Frame(std::to_string(list[cursor]))->GetChildren();
        // A child whose code is 0 has no record to look up by code, so it and what lies below it
        // are left out.
        for (int32_t i = 0; i < children->GetSize(); ++i)
            if (int32_t code = children->GetElement(i)->GetAppData()) list.push_back(code);
        meshedit::modGenerallyUseful::AppendFrameMeshes(scene, list[cursor], *mesh);
        meshedit::modGenerallyUseful::AppendFrameBones(scene, list[cursor], *mesh);
    }
    return mesh;
}

TEST_F(SceneModelTest, WholeSceneMeasuresMatchTheCombinedCopy) {
    // Runs GetBoundingBox through a script and collects its six results. Slot 0 holds the scene
    // object, so reading starts at 1, and each result must be a Single.
    auto box = [&] {
        std::vector<Variant> args{Variant(sceneObject), {}, {}, {}, {}, {}, {}};
        Run("Sub Main(o, a, b, c, d, e, f)\n o.GetBoundingBox a, b, c, d, e, f\nEnd Sub", args);
        std::vector<float> values;
        for (size_t i = 1; i < 7; ++i) {
            EXPECT_EQ(args[i].Type(), com::VarType::Single);
            values.push_back(com::CSng(args[i]));
        }
        return values;
    };
    // Checked before anything is added: the loaded scene holds no mesh geometry, and an empty box
    // must come back as six zeros.
    EXPECT_EQ(Text("o.GetPointCount() & \",\" & o.GetFaceCount()"), "0,0");
    EXPECT_EQ(box(), std::vector<float>(6, 0.0f));

    AddObject({{0, 1, 2}, {2, 3, 4}}, 6);
    // A group below the objects' group, 4 back, with an object of its own.
    auto deep = WrapGroup(meshedit::SharedSceneGraph().CreateGroup(nullptr));
    Variant deepArgument(deep);
    WrapGroup(Group(kGroup))->AddChild(deepArgument);
    const auto& frame = deep->InternalObject();
    // The offset is relative to the objects' group, itself at x = 5. The deep points (1, 1, 1) and
    // (-1, 2, 3) therefore end at (6, 1, -3) and (4, 2, -1) in the scene. The first object covers
    // x 5 to 10 and z 0 to 15, so the low x of 4 and low z of -3 come from the deep object and
    // would be wrong if one of the two positions were skipped.
    frame->SetPosition(Group(kGroup), 0, 0, -4);
    auto inner = meshedit::SharedSceneGraph().CreateObject();
    inner->AddPoint(1, 1, 1);
    inner->AddPoint(-1, 2, 3);
    scene->AddMesh(&tree, inner, frame, "Deep", {});
    frame->AddObject(inner);
    // A bone of the objects' group, row and record.
    Exec(
        "INSERT INTO Skeletal (ID, Name, FrameID, Type, Size, Range, Extent) VALUES "
        "(9, 'Bone', 7, 0, 1, 1, 1)");
    auto bone = com::New<scene::clsSkeletal>();
    bone->rmmbMeshBuilder = meshedit::SharedSceneGraph().CreateObject();
    bone->rmmbMeshBuilder->AddPoint(0, 9, 0);
    // The code has to agree with the row above: 916 / 100 is ID 9. lngFrameID repeats the row's
    // FrameID of 7.
    bone->rmmbMeshBuilder->SetAppData(916);
    bone->lngFrameID = kGroup;
    scene->colSkeletal().Add("916", bone);

    auto combined = CombinedCopy(*scene);
    ZintraSG::ZGXBox expected{};
    combined->GetBox(expected);
    EXPECT_EQ(Text("o.GetPointCount()"), std::to_string(combined->GetPointCount()));
    EXPECT_EQ(Text("o.GetFaceCount()"), std::to_string(combined->GetFaceCount()));
    // A fixed total beside the comparison: 6 points of the first object, 2 of the deep one and 1
    // of the bone. Without it, a part missing from both sides would go unnoticed.
    EXPECT_EQ(combined->GetPointCount(), 6 + 2 + 1);
    const auto values = box();
    const std::vector<float> want{expected.Min.x, expected.Min.Y, expected.Min.Z,
                                  expected.Max.x, expected.Max.Y, expected.Max.Z};
    // Stops the test on a wrong size, as the loop below reads six entries.
    ASSERT_EQ(values.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(values[i], want[i], 1e-5f) << i;
}

TEST_F(SceneModelTest, NewMaterialsTakeTheEditorsSettings) {
    struct Case {
        int32_t color;
        float red, green, blue;
    };
    // Red is the low byte of the color: 0x0080FF has red FF, green 80 and blue 00, which gives 1,
    // 128/255 and 0. White alone could not reveal swapped channels.
    for (const Case& c : {Case{0xFFFFFF, 1, 1, 1}, Case{0x0080FF, 1, 128.0f / 255, 0}}) {
        program.editor.color = c.color;
        auto material = Answer<ZintraMaterial>("o.CreateMaterial()");
        ASSERT_TRUE(material);
        std::vector<Variant> args{Variant(material), {}, {}, {}};
        Run("Function Main(m, r, g, b)\n m.GetColor r, g, b\n Main = m.GetDiffuse() & \",\" & "
            "m.GetAmbient() & \",\" & m.GetSpecular() & \",\" & m.GetTranslucent() & \",\" & "
            "m.GetSecondaryTextureTranslucent() & \",\" & m.GetTextureFileName() & "
            "m.GetBumpMapFileName()\nEnd Function",
            args);
        EXPECT_NEAR(com::CSng(args[1]), c.red, 1e-6f);
        EXPECT_NEAR(com::CSng(args[2]), c.green, 1e-6f);
        EXPECT_NEAR(com::CSng(args[3]), c.blue, 1e-6f);
        // The test sets nothing but the color, so the numbers expected here are those the editor
        // settings start with.
        EXPECT_EQ(com::CStr(Run("Function Main(m)\n Main = m.GetDiffuse() & \",\" & "
                                "m.GetAmbient() & \",\" & m.GetSpecular() & \",\" & "
                                "m.GetTranslucent() & \",\" & m.GetSecondaryTextureTranslucent() "
                                "& \",\" & m.GetTextureFileName() & m.GetBumpMapFileName()\n"
                                "End Function",
                                Variant(material))),
                  "60,20,0,0,50,");
    }
    // The setting is text and is converted when a material is made, so a bad value shows up as
    // error 13 from CreateMaterial.
    program.editor.diffuse = "";
    EXPECT_EQ(Error("o.CreateMaterial"), "13|ZintraScene");
}

TEST_F(SceneModelTest, AnimationSettingsBelowOneStoreNothing) {
    EXPECT_EQ(Text("o.GetAnimationKeyFrameCount() & \",\" & o.GetAnimationKeyFPS()"), "100,10");
    // 2.5 frames per second is stored as 2, again by rounding halves to the even neighbour. Each
    // of the two setters applies the settings once, which makes applied 2.
    Run("Sub Main(o)\n o.SetAnimationKeyFrameCount 300\n o.SetAnimationKeyFPS 2.5\nEnd Sub",
        Variant(sceneObject));
    EXPECT_EQ(Text("o.GetAnimationKeyFrameCount() & \",\" & o.GetAnimationKeyFPS()"), "300,2");
    EXPECT_EQ(program.applied, 2);
    // Zero, a negative number, text and Null are refused before the settings are applied, so the
    // count of 2 and the stored 300 and 2 must survive these calls.
    for (const char* call : {"o.SetAnimationKeyFrameCount 0", "o.SetAnimationKeyFPS -3",
                             "o.SetAnimationKeyFrameCount \"x\"", "o.SetAnimationKeyFPS Null"}) {
        SCOPED_TRACE(call);
        EXPECT_NE(Error(call).substr(0, 2), "0|");
    }
    EXPECT_EQ(Error("o.SetAnimationKeyFrameCount 0"), "5|ZintraScene");
    EXPECT_EQ(Error("o.SetAnimationKeyFrameCount \"x\""), "13|ZintraScene");
    EXPECT_EQ(program.applied, 2);
    EXPECT_EQ(Text("o.GetAnimationKeyFrameCount() & \",\" & o.GetAnimationKeyFPS()"), "300,2");
}

TEST_F(SceneModelTest, FactoriesMakeItemsOutsideTheScene) {
    const int32_t groups = scene->colFrames().Count(), objects = scene->colMeshBuilders().Count();
    // Cleared so that the last check sees just the two factory calls.
    host.sceneChanged = 0;
    auto group = Answer<ZintraGroup>("o.CreateGroup()");
    auto object = Answer<ZintraObject>("o.CreateObject()");
    ASSERT_TRUE(group && object);
    // Code 0 and no parent mean the item has no record and no place in the hierarchy. The
    // unchanged collection counts confirm that creating it did not add it to the scene.
    EXPECT_EQ(group->InternalObject()->GetAppData(), 0);
    EXPECT_FALSE(group->InternalObject()->GetParent());
    EXPECT_EQ(object->InternalObject()->GetAppData(), 0);
    EXPECT_EQ(scene->colFrames().Count(), groups);
    EXPECT_EQ(scene->colMeshBuilders().Count(), objects);
    EXPECT_EQ(host.sceneChanged, 0);
}

// ---- lights and the camera ----

class LightModelTest : public SceneModelTest {};

TEST_F(LightModelTest, ASpotLightAnswersItsRecordTypeAndValues) {
    auto spot = meshedit::SharedSceneGraph().CreateLight(rm::LightType::Spot, 0x00FFFFFF);
    // The ID comes from the code as it does for meshes: 1262 / 100 is 12. The loaded scene has no
    // light with that ID, which the group check further down relies on.
    spot->SetAppData(1262);
    auto light = WrapLight(spot);
    EXPECT_EQ(com::CStr(Run("Function Main(l)\n Main = l.GetID() & \",\" & l.GetType() & "
                            "TypeName(l.GetID())\nEnd Function",
                            Variant(light))),
              "12,2Long");
    std::vector<Variant> args{Variant(light), {}, {}, {}};
    Run("Sub Main(l, r, g, b)\n l.SetColor 0.5, 0, 1\n l.SetSpotlightUmbra 0.4\n"
        " l.GetColor r, g, b\nEnd Sub",
        args);
    // The color is kept in steps of 1/255, and 0.5 falls between 127/255 and 128/255, so it cannot
    // come back unchanged. The checks accept either neighbour but insist that the result is a
    // whole step.
    const float red = com::CSng(args[1]);
    EXPECT_EQ(args[1].Type(), com::VarType::Single);
    EXPECT_NE(red, 0.5f);
    EXPECT_EQ(red, float(int(red * 255 + 0.5f)) / 255.0f);
    EXPECT_NEAR(red, 0.5f, 1.0f / 255);
    EXPECT_EQ(com::CSng(args[2]), 0.0f);
    EXPECT_EQ(com::CSng(args[3]), 1.0f);
    // Unlike the color, the umbra is kept as a Single and comes back exactly.
    EXPECT_EQ(com::CSng(light->GetSpotlightUmbra()), 0.4f);
    EXPECT_EQ(light->GetSpotlightUmbra().Type(), com::VarType::Single);
    // No row 12: no group.
    EXPECT_FALSE(light->GetParentGroup().ToObject());
    EXPECT_EQ(ErrorOf("o.SetConstantAttenuation \"x\"", Variant(light)), "13|ZintraLight");
}

TEST_F(LightModelTest, AnUnboundLightFailsByItsTrapOrNot) {
    auto light = com::New<ZintraLight>();
    // GetID lets the error through without naming a source, while the members checked after it
    // report theirs as ZintraLight. GetParentGroup raises nothing and answers with no object.
    EXPECT_EQ(ErrorOf("o.GetID", Variant(light)), "91|");
    EXPECT_EQ(ErrorOf("o.GetType", Variant(light)), "91|ZintraLight");
    EXPECT_EQ(ErrorOf("o.SetColor 1, 1, 1", Variant(light)), "91|ZintraLight");
    EXPECT_EQ(ErrorOf("o.SetSpotlightRange 1", Variant(light)), "91|ZintraLight");
    EXPECT_FALSE(light->GetParentGroup().ToObject());
}

TEST_F(LightModelTest, ASceneLightsGroupComesFromItsRow) {
    auto first = scene->colLights().Item(1);
    auto light = WrapLight(first->rmlLight);
    auto a = com::As<ZintraGroup>(light->GetParentGroup().ToObject());
    auto b = com::As<ZintraGroup>(light->GetParentGroup().ToObject());
    ASSERT_TRUE(a && b);
    // Two wrappers again, so the group is identified by its code below and not by its address.
    EXPECT_NE(a.Get(), b.Get());
    auto rs = db->OpenRecordset("SELECT FrameID FROM Light WHERE ID = 1");
    // The row stores the plain frame ID, and FrameCode turns it into the code that the group
    // carries.
    EXPECT_EQ(a->InternalObject()->GetAppData(), scene::FrameCode(rs->Collect("FrameID").AsLong()));
    rs->Close();
    // The light's record stays in the scene and just its row goes. The group disappearing shows
    // that it is read from the database on each call and not remembered by the wrapper.
    Exec("DELETE FROM Light WHERE ID = 1");
    EXPECT_FALSE(light->GetParentGroup().ToObject());
}

TEST_F(LightModelTest, TheCameraFieldOfViewReachesTheViews) {
    // Nothing is bound to the new object, so the value it reads and writes has to come through the
    // program host; it lands in the scene's first camera.
    auto camera = com::New<ZintraCamera>();
    EXPECT_EQ(com::CSng(camera->GetFieldOfView()), 0.5f);
    Run("Sub Main(c)\n c.SetFieldOfView 0.7\nEnd Sub", Variant(camera));
    EXPECT_EQ(com::CSng(camera->GetFieldOfView()), 0.7f);
    EXPECT_EQ(scene->colCameras().Item(1)->sngFieldOfView, 0.7f);
    // One change asks the views to update once. The refused text below must leave both this count
    // and the stored 0.7 as they are.
    EXPECT_EQ(host.cameraUpdates, 1);
    EXPECT_EQ(ErrorOf("o.SetFieldOfView \"wide\"", Variant(camera)), "13|ZintraCamera");
    EXPECT_EQ(com::CSng(camera->GetFieldOfView()), 0.7f);
    EXPECT_EQ(host.cameraUpdates, 1);
}

}  // namespace
}  // namespace Zintra6::testing
