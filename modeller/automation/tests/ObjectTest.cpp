// The mesh object through real scripts: binding, identity, points, faces,
// bones, hostile arguments, and what an animation script receives.
#include "ObjectModelFixture.h"

#include "Zintra6/ZintraBone.h"
#include "Zintra6/ZintraFace.h"
#include "Zintra6/ZintraGroup.h"
#include "Zintra6/ZintraScene.h"

#include <meshedit/GeometryTrap.h>
#include <win/Prompt.h>

#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>

#include <gtest/gtest.h>

#include <cmath>

namespace Zintra6::testing {
namespace {

using com::Variant;

// ErrorOf's text for error 91, VBScript's "object variable not set", raised under the mesh
// wrapper's own name.
constexpr const char* kNotSet = "91|ZintraObject";

// The type is a 16-bit 2 and the group is Nothing, so the three parts join to "Integer2Nothing".
// The calls listed below must fail with 91 instead of returning a default.
TEST_F(ObjectModelTest, AnUnboundWrapperAnswersOnlyItsTypeAndParentGroup) {
    auto object = com::New<ZintraObject>();
    EXPECT_EQ(com::CStr(Run("Function Main(o)\n Main = TypeName(o.GetType()) & o.GetType() & "
                            "TypeName(o.GetParentGroup())\nEnd Function",
                            Variant(object))),
              "Integer2Nothing");
    for (const char* call :
         {"o.GetID", "o.GetName", "o.Clear", "o.Transform", "o.InverseTransform", "o.GetPointCount",
          "o.GetFace 0", "o.CreateFace", "o.GetBoneCount", "o.GetMaterialCount", "o.SetName \"x\"",
          "o.WriteScriptOperationLayer", "o.GetCreaseFactor", "o.AddPoint 1, 2, 3"}) {
        SCOPED_TRACE(call);
        EXPECT_EQ(ErrorOf(call, Variant(object)), kNotSet);
    }
}

TEST_F(ObjectModelTest, IdentityNameAndGroupComeFromTheScene) {
    auto mesh = AddObject({{0, 1, 2}});
    auto object = Wrap(mesh);
    // Integer division drops the last two digits of the mesh's code and leaves the record ID: 511
    // gives 5.
    const int32_t id = mesh->GetAppData() / 100;
    EXPECT_EQ(object->GetID(), Variant(id));
    EXPECT_EQ(object->GetType(), Variant(int16_t(0)));
    EXPECT_EQ(object->GetName(), Variant("Thing"));

    // Zeroed here because building the object may already have counted changes; the later check
    // for 1 then covers the rename alone.
    host.sceneChanged = 0;
    Run("Sub Main(o)\n o.SetName \"Renamed\"\nEnd Sub", Variant(object));
    EXPECT_EQ(object->GetName(), Variant("Renamed"));
    // The new name has to reach the Mesh row as well as the answer of GetName.
    EXPECT_EQ(Rows("SELECT * FROM Mesh WHERE ID = " + std::to_string(id) + " AND Name = 'Renamed'"),
              1);
    EXPECT_EQ(host.sceneChanged, 1);

    // Two calls give two wrapper objects, so Is answers False although both stand for the same
    // group. Identity has to be compared through InternalObject, as done below.
    auto groups =
        Run("Function Main(o)\n Main = (o.GetParentGroup() Is o.GetParentGroup())\n"
            "End Function",
            Variant(object));
    EXPECT_EQ(groups, Variant(false));
    auto group = com::As<ZintraGroup>(object->GetParentGroup().ToObject());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->InternalObject(), Group(kGroup));
}

TEST_F(ObjectModelTest, AnObjectOutsideEveryGroupHasNoIDNameOrBones) {
    // With inScene false the mesh never goes through AddMesh, so it has no record: its ID is 0 and
    // its type is 2, where an object in the scene answers 0.
    auto loose = Wrap(AddObject({{0, 1, 2}}, 10, false));
    EXPECT_EQ(loose->GetID(), Variant(int32_t(0)));
    EXPECT_EQ(loose->GetType(), Variant(int16_t(2)));
    // The answer is set up before the script runs, because SetName on a loose object shows a
    // message box. It warns the user and raises nothing, hence "0|" and one recorded message.
    prompts->AnswerMsgBox(win::vbOK);
    EXPECT_EQ(ErrorOf("o.SetName \"x\"", Variant(loose)), "0|");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0],
              "An object must be made a child of a frame using 'AddObject' before it can be "
              "named.");
    for (const char* call : {"o.GetParentGroup", "o.Transform", "o.WriteScriptOperationLayer"})
        EXPECT_EQ(ErrorOf(call, Variant(loose)), kNotSet) << call;
    // Bones that deform nothing carry mesh ID 0: they are not this object's.
    auto bone = com::New<scene::clsSkeletal>();
    // The loose object's ID is 0 too, so comparing mesh IDs alone would wrongly match this bone.
    // The test pins down that ID 0 means no owner.
    bone->rmmbMeshBuilder = meshedit::SharedSceneGraph().CreateObject();
    bone->rmmbMeshBuilder->SetAppData(916);
    scene->colSkeletal().Add("916", bone);
    // Without bones the count is Empty, not a number 0; scripts see a different type from the
    // 16-bit count of an object that has bones.
    EXPECT_TRUE(loose->GetBoneCount().IsEmpty());
    Variant zero(int32_t(0));
    EXPECT_FALSE(loose->GetBone(zero).ToObject());
}

TEST_F(ObjectModelTest, PointsReadAndWriteThroughScripts) {
    auto mesh = AddObject({}, 3);
    auto object = Wrap(mesh);
    // The last three entries start empty and are filled by reference, since GetPoint hands its
    // results back through its arguments.
    std::vector<Variant> args{Variant(object), Variant(1.5), {}, {}, {}};
    const char* read = "Sub Main(o, i, x, y, z)\n o.GetPoint i, x, y, z\nEnd Sub";
    Run(read, args);
    EXPECT_EQ(args[2], Variant(2.0f));  // 1.5 goes to the even neighbour
    EXPECT_EQ(args[4], Variant(6.0f));
    EXPECT_EQ(args[1], Variant(1.5));  // only the results are written
    // Halves go to the even neighbour, so 2.5 gives 2 just as 1.5 did. Rounding up would ask for
    // point 3, which this mesh of three points does not have.
    args = {Variant(object), Variant(2.5), {}, {}, {}};
    Run(read, args);
    EXPECT_EQ(args[2], Variant(2.0f));

    // Point 1 is (1, 2, 3). The text fails to convert before anything is stored, so x is still 1
    // afterwards.
    EXPECT_EQ(ErrorOf("o.SetPoint 1, \"abc\", 0, 0", Variant(object)), "13|ZintraObject");
    ZintraSG::ZGXVector p{};
    mesh->GetPoint(1, p);
    EXPECT_EQ(p.x, 1.0f);
    // Index 3 is one past the last point. Only the error's source is checked; its number is left
    // open.
    EXPECT_TRUE(ErrorOf("o.GetPoint 3, x, y, z", Variant(object)).ends_with("|ZintraObject"));

    // The added point takes index 3, after the existing 0 to 2, and brings the count to 4.
    // SetPoint then replaces point 0 without changing the count.
    Run("Sub Main(o)\n o.AddPoint 7, 8, 9\n o.SetPoint 0, -1, -2, -3\nEnd Sub", Variant(object));
    EXPECT_EQ(mesh->GetPointCount(), 4);
    mesh->GetPoint(3, p);
    EXPECT_EQ(p.Z, 9.0f);
    mesh->GetPoint(0, p);
    EXPECT_EQ(p.Y, -2.0f);
}

TEST_F(ObjectModelTest, FacesCarryTheirOwnNormalIndices) {
    // Point numbers 4, 5, 6 with normals 7, 8, 9; a quad beside it.
    auto mesh = AddObject({{0, 1, 2, 3}, {4, 5, 6}}, 10, true, 3);
    auto object = Wrap(mesh);
    // Main grows by one "normal,point" pair for each corner of face 1. Its points 4, 5, 6 were
    // built with an offset of 3, which gives "7,4 8,5 9,6 ".
    auto normals =
        Run("Function Main(o)\n Set f = o.GetFace(1)\n For i = 0 To f.GetNormalCount() - 1\n"
            "  Main = Main & f.GetNormal(i) & \",\" & f.GetPoint(i) & \" \"\n Next\nEnd Function",
            Variant(object));
    EXPECT_EQ(com::CStr(normals), "7,4 8,5 9,6 ");
    // Corner 3 of the quad is point 3, and the offset of 3 makes its normal 6.
    auto quad =
        Run("Function Main(o)\n Main = o.GetFace(0).GetNormal(3)\nEnd Function", Variant(object));
    EXPECT_EQ(quad, Variant(int32_t(6)));

    // A new face has no corner: its normals cannot be read back until one is added.
    auto made = Run(
        "Function Main(o)\n Set f = o.CreateFace()\n n = o.GetFaceCount() - 1\n"
        " On Error Resume Next\n o.GetFace n\n Main = Err.Number & \" \" & f.GetNormalCount()\n"
        " Err.Clear\n f.AddPointAndNormal 5, 2\n Set g = o.GetFace(n)\n"
        " Main = Main & \" \" & Err.Number & \" \" & g.GetNormal(0) & g.GetPoint(0)\nEnd Function",
        Variant(object));
    // Read in order: error 9 from GetFace on the empty face, 0 normals through the wrapper
    // CreateFace returned, then error 0 after a corner is added, and normal 2 beside point 5 as
    // "25". Err.Clear in the script matters, as the old 9 would otherwise show again in the third
    // place.
    EXPECT_EQ(com::CStr(made), "9 0 0 25");
    // Outside the counts: 9 from the face.
    EXPECT_EQ(ErrorOf("o.GetFace(1).GetNormal 3", Variant(object)), "9|ZintraFace");
    EXPECT_EQ(ErrorOf("o.GetFace(1).GetPoint -1", Variant(object)), "9|ZintraFace");
}

// A bone belongs to an object when its record carries the object's ID. Both the count and the
// index of GetBone pass over bones of other meshes.
TEST_F(ObjectModelTest, BonesAreThoseThatDeformTheObject) {
    auto object = Wrap(AddObject({{0, 1, 2}}));
    const int32_t id = com::CLng(object->GetID());
    EXPECT_TRUE(object->GetBoneCount().IsEmpty());
    for (int32_t key : {916, 1016, 1116}) {
        auto bone = com::New<scene::clsSkeletal>();
        bone->rmmbMeshBuilder = meshedit::SharedSceneGraph().CreateObject();
        bone->rmmbMeshBuilder->SetAppData(key);
        // The middle bone, 1016, is given no mesh, so two of the three belong to the object.
        bone->lngMeshID = key == 1016 ? 0 : id;
        scene->colSkeletal().Add(std::to_string(key), bone);
    }
    EXPECT_EQ(object->GetBoneCount(), Variant(int16_t(2)));
    std::vector<int32_t> keys;
    // Index 1 has to skip 1016 and reach 1116. Indexes 2 and -1 lie outside the two bones and
    // answer with no bone, recorded as 0, where GetPoint would raise an error.
    for (int32_t i : {0, 1, 2, -1}) {
        Variant index(i);
        auto bone = com::As<ZintraBone>(object->GetBone(index).ToObject());
        keys.push_back(bone ? bone->InternalKey() : 0);
    }
    EXPECT_EQ(keys, (std::vector<int32_t>{916, 1116, 0, 0}));
}

// Error 438 is VBScript's "object doesn't support this property or method": the names exist in C++
// but are not offered to scripts. Just the number is compared, so the source may differ between
// the classes.
TEST_F(ObjectModelTest, ProgramOnlyMembersAreNotScriptable) {
    auto object = Wrap(AddObject({{0, 1, 2}}));
    for (const char* call :
         {"o.InternalObject", "Set o.InternalObject = Nothing",
          "o.GetFace(0).InternalNormalIndices 1", "o.GetMaterial(0).InternalColor"}) {
        SCOPED_TRACE(call);
        EXPECT_EQ(ErrorOf(call, Variant(object)).substr(0, 4), "438|");
    }
}

TEST_F(ObjectModelTest, HostileArgumentsChangeNothing) {
    auto mesh = AddObject({{0, 1, 2}}, 3);
    auto object = Wrap(mesh);
    // An object of the wrong class, passed to the scripts as f. It has to give 13, a type
    // mismatch, where Nothing gives 91.
    auto other = com::New<ZintraFace>();
    struct Case {
        const char* statement;
        const char* error;
    };
    // Null gives 94, a value of the wrong type 13, a number too large 6, and an index outside the
    // counts 9. 1e40 exceeds a Single's limit of about 3.4e38, and 99999999999 exceeds the 32-bit
    // limit of 2147483647.
    const Case cases[] = {
        {"o.SetPoint Null, 1, 1, 1", "94|ZintraObject"},
        {"o.SetPoint 0, 1, 1, Null", "94|ZintraObject"},
        {"o.SetPoint \"x\", 1, 1, 1", "13|ZintraObject"},
        {"o.SetPoint 0, 1e40, 1, 1", "6|ZintraObject"},
        {"o.SetPoint -1, 1, 1, 1", "9|ZintraObject"},
        {"o.SetPoint 3, 1, 1, 1", "9|ZintraObject"},
        {"o.SetNormal 99999999999, 1, 1, 1", "6|ZintraObject"},
        {"o.SetPointTextureCoordinate 0, \"u\", 1", "13|ZintraObject"},
        {"o.AddObject Nothing", "91|ZintraObject"},
        {"o.AddObject 5", "13|ZintraObject"},
        {"o.AddObject f", "13|ZintraObject"},
        {"o.SetObjectMaterial Nothing", "91|ZintraObject"},
        {"o.SetObjectMaterial f", "13|ZintraObject"},
        {"o.SetObjectMaterial \"red\"", "13|ZintraObject"},
        {"o.GetMaterial -1", "9|ZintraObject"},
        {"o.GetMaterial 1", "9|ZintraObject"},
        {"o.GetFaceMaterialIndex 5", "9|ZintraObject"},
        {"o.SetCreaseFactor \"x\"", "13|ZintraObject"},
        {"o.SetTextureTopology Null, 1", "94|ZintraObject"},
        {"o.GetFace(0).SetMaterial Nothing", "91|ZintraFace"},
        {"o.GetFace(0).SetMaterial o", "13|ZintraFace"},
        {"o.GetFace(0).AddPointAndNormal 1e40, 0", "6|ZintraFace"},
        {"o.GetFace(0).SetTextureTopology \"a\", 0", "13|ZintraFace"},
        {"o.GetBone Null", "0|"},  // no bone is met, so the index is never read
    };
    // Taken before the first case, so that a refused SetMaterial which still touched the face
    // would show up as a changed color.
    const int32_t faceColor = [&] {
        com::Ref<ZintraSG::ZintraFace2> f;
        mesh->GetFace(0, f);
        return f->GetColor();
    }();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        // ErrorOf passes a single argument, and these statements also need f, so the same wrapper
        // function is written out here with two.
        std::vector<Variant> args{Variant(object), Variant(other)};
        engine->Reset();
        engine->AddCode(std::string("Function Main(o, f)\n On Error Resume Next\n ") + c.statement +
                        "\n Main = Err.Number & \"|\" & Err.Source\nEnd Function");
        EXPECT_EQ(com::CStr(engine->Run("Main", args)), c.error);
        // The mesh is shared by the cases and checked after each one, so a partial change is
        // reported under the statement that caused it. Point 0 starts at the origin, so its
        // coordinates must still add up to 0.
        EXPECT_EQ(mesh->GetPointCount(), 3);
        EXPECT_EQ(mesh->GetFaceCount(), 1);
        ZintraSG::ZGXVector p{};
        mesh->GetPoint(0, p);
        EXPECT_EQ(p.x + p.Y + p.Z, 0.0f);
        com::Ref<ZintraSG::ZintraFace2> f;
        mesh->GetFace(0, f);
        EXPECT_EQ(f->GetPointCount(), 3);
        EXPECT_EQ(f->GetColor(), faceColor);
    }
}

TEST_F(ObjectModelTest, AnAnimationScriptReceivesTheMeshObject) {
    auto mesh = AddObject({{0, 1, 2}}, 3);
    // The mesh's record is filed under its code as text, not under its ID.
    auto builder = scene->colMeshBuilders().Item(std::to_string(mesh->GetAppData()));
    const std::string script =
        "Language = VBScript\nSub AnimateObject(Time, Obj)\n"
        " For i = 0 To Obj.GetPointCount() - 1\n  Obj.GetPoint i, x, y, z\n"
        "  Obj.SetPoint i, x, y + 1, z\n Next\nEnd Sub\n";
    // Loading has to succeed first, since RunAnimationScript takes no script text and runs what
    // the record holds.
    ASSERT_TRUE(builder->LoadScript(*scene, &tree, script, true));
    // The script adds 1 to the y of each point and writes x and z back as read. Point 2 starts at
    // (2, 4, 6), so its y must end at 5.
    builder->RunAnimationScript(*scene, &tree);
    EXPECT_TRUE(Messages().empty());
    ZintraSG::ZGXVector p{};
    mesh->GetPoint(2, p);
    EXPECT_EQ(p.Y, 5.0f);
}

}  // namespace
}  // namespace Zintra6::testing

namespace Zintra6::testing {
namespace {

TEST_F(ObjectModelTest, AddObjectAppendsTheOthersGeometryAndCreaseFactor) {
    auto mesh = AddObject({{0, 1, 2}}, 3);
    auto other = AddObject({{0, 1, 2}, {1, 2, 3}}, 4, false);
    other->SetCreasingFactor(2.5f);
    auto object = Wrap(mesh);
    // The third argument is a second wrapper around the same mesh as the first, so the script's
    // last call appends the mesh to itself.
    std::vector<com::Variant> args{com::Variant(object), com::Variant(Wrap(other)),
                                   com::Variant(Wrap(mesh))};
    Run("Function Main(o, p, q)\n o.AddObject p\n Main = o.GetCreaseFactor()\n o.AddObject q\n"
        "End Function",
        args);
    // Faces go from 1 to 3 and then double to 6; points go from 3 to 7 and then to 14. Appending a
    // mesh to itself must copy what was there at the start and stop, and the other mesh keeps its
    // 2 faces.
    EXPECT_EQ(mesh->GetFaceCount(), 6);  // 1, with the other's 2, then itself again
    EXPECT_EQ(mesh->GetPointCount(), 14);
    EXPECT_EQ(other->GetFaceCount(), 2);
    EXPECT_EQ(object->GetCreaseFactor(), 2);  // 2.5 to the even neighbour
}

}  // namespace
}  // namespace Zintra6::testing

namespace Zintra6::testing {
namespace {

TEST_F(ObjectModelTest, TransformsBoxAndNormals) {
    auto mesh = AddObject({{0, 1, 2}}, 3);
    auto object = Wrap(mesh);
    // Transform applies the position of the object's group, (5, 0, 0), to the points themselves: x
    // of point 1 goes from 1 to 6. InverseTransform must bring it back to 1, within rounding.
    auto moved = Run(
        "Function Main(o)\n o.Transform\n o.GetPoint 1, x, y, z\n Main = x\n o.InverseTransform\n"
        "End Function",
        com::Variant(object));
    EXPECT_NEAR(com::CDbl(moved), 6.0, 1e-5);
    ZintraSG::ZGXVector p{};
    mesh->GetPoint(1, p);
    EXPECT_NEAR(p.x, 1.0f, 1e-5);

    // Slot 0 is the object; the other six receive the low corner and then the high one. Points (0,
    // 0, 0) to (2, 4, 6) give exactly those two corners.
    std::vector<com::Variant> box(7);
    box[0] = com::Variant(object);
    Run("Sub Main(o, a, b, c, d, e, f)\n o.GetBoundingBox a, b, c, d, e, f\nEnd Sub", box);
    EXPECT_EQ(
        std::vector<com::Variant>(box.begin() + 1, box.end()),
        (std::vector<com::Variant>{com::Variant(0.0f), com::Variant(0.0f), com::Variant(0.0f),
                                   com::Variant(2.0f), com::Variant(4.0f), com::Variant(6.0f)}));

    // One face: no change at all; two: every point gets its normals again.
    const int32_t normals = mesh->GetNormalCount();
    Run("Sub Main(o)\n o.GenerateNormals 0.5\nEnd Sub", com::Variant(object));
    EXPECT_EQ(mesh->GetNormalCount(), normals);
    auto pair = AddObject({{0, 1, 2}, {0, 2, 3}}, 4);
    // AddObject puts its points on one line, so its faces have no area and no direction. The
    // points are moved to a flat square at y = 0, where both faces have a normal along the y axis.
    const float square[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int32_t i = 0; i < 4; ++i) {
        pair->SetPoint(i, square[i][0], 0, square[i][1]);
        // Set sideways on purpose: a normal that GenerateNormals leaves alone has y = 0 and fails
        // the check below.
        pair->SetNormal(i, 1, 0, 0);
    }
    Run("Sub Main(o)\n o.GenerateNormals 3.2\nEnd Sub", com::Variant(Wrap(pair)));
    for (int32_t i = 0; i < pair->GetNormalCount(); ++i) {
        ZintraSG::ZGXVector n{};
        pair->GetNormal(i, n);
        // The sign is dropped because the test does not fix which side of the square the normals
        // face.
        EXPECT_NEAR(std::fabs(n.Y), 1.0f, 1e-5) << i;
    }
}

}  // namespace
}  // namespace Zintra6::testing
