/*
 * Exercises a mesh object through its public calls and compares the builders, levels and flags it
 * leaves behind. Three builders hold engine meshes, and a visual mode swaps their contents while
 * an update mode picks the one that edits reach. Capturing copies the edited mesh into level 0,
 * and BuildRMData writes levels back to a builder. Two flags tie these together: setters and edits
 * clear the model flag, except where a smoothed object with a current model passes point edits
 * straight through to level 0. Most cases therefore set a flag by hand, make one call and look at
 * the flag again.
 */
#include "ZintraSG/testing/MeshSupport.h"

#include <com/testing/TempDir.h>

#include <unistd.h>
#include <filesystem>
#include <functional>
#include <string>

using namespace ZintraSG;
using sgtest::AddCube;
using sgtest::ErrorOf;

namespace {

using MeshObjectTest = sgtest::MeshTest;

// Describes a level as clearing leaves it: no elements, and four look-up tables of 256 zero
// entries with type 0. Zero has to mean an empty bucket, since the edge table stores edge numbers
// raised by one.
void ExpectResetLevel(ZGXObject& L) {
    EXPECT_EQ(
        L.PointListCount + L.NormalListCount + L.UVListCount + L.EdgeListCount + L.FaceListCount,
        0);
    for (auto* table : {&L.PointHashTable, &L.NormalHashTable, &L.UVHashTable, &L.EdgeHashTable}) {
        // A failed ASSERT here leaves just this helper, so the calling test goes on with its own
        // checks.
        ASSERT_EQ(table->size(), 256u);
        EXPECT_EQ(std::count(table->begin(), table->end(), 0), 256);
    }
    EXPECT_EQ(
        L.PointHashTableType + L.NormalHashTableType + L.UVHashTableType + L.EdgeHashTableType, 0);
}

TEST_F(MeshObjectTest, NewObjectDefaults) {
    EXPECT_EQ(object->Quality(), 137);
    EXPECT_EQ(object->CreasingFactor(), 70.0f);
    EXPECT_EQ(object->ObjectType(), ZGXMesh);
    EXPECT_EQ(object->CurveType(), ZGXBezier);
    EXPECT_EQ(object->CurvePoints(), 0);
    EXPECT_EQ(object->CurveQuality(), 0.0f);
    EXPECT_EQ(object->SmoothingLevel(), 0);
    EXPECT_EQ(object->SmoothingTension(), 0.0f);
    EXPECT_EQ(object->SmoothingCondition(), ZGXGreaterThan);
    EXPECT_EQ(object->SmoothingAngle(), 0.0f);
    EXPECT_EQ(object->MirrorAxis(), ZGXAxisNone);
    EXPECT_EQ(object->VisualMode(), ZGXStandard);
    EXPECT_EQ(object->UpdateMode(), ZGXStandard);
    EXPECT_EQ(object->OperationControl(), ZGXOperationControlNone);
    EXPECT_EQ(object->ControlLatitude() + object->ControlLongitude(), 0);
    EXPECT_FALSE(object->ModelCurrent());
    EXPECT_FALSE(object->MaterialListCurrent());
    // A new object has nothing waiting to be emitted, so its engine data counts as current
    // although its model does not.
    EXPECT_TRUE(object->RMDataCurrent());
    ExpectResetLevel(object->Level(0));
    // Creation gives level 0 its tables, while level 1 still has none, so code that looks
    // something up in a higher level needs that level cleared or divided into first.
    EXPECT_TRUE(object->Level(1).PointHashTable.empty());
    EXPECT_EQ(object->GetVertexSize(), 36);
    EXPECT_EQ(object->GetVertexFormat(), 338);
    EXPECT_EQ(object->GetVertexBufferCount(), 0);
    EXPECT_EQ(object->GetAppData(), 0);
}

// Pins which setters make a captured model stale. Smoothing, creasing and mirror settings do, even
// when the value stays the same, as with smoothing level 0 set to 0. Curve settings, object type,
// update mode and control counts leave the flag alone.
TEST_F(MeshObjectTest, OnlyGeometrySettingsMarkTheModelOutOfDate) {
    struct Case {
        const char* name;
        std::function<void()> set;
        bool clears;
    } cases[] = {
        {"SmoothingLevel, same value", [&] { object->SetSmoothingLevel(0); }, true},
        {"SmoothingTension", [&] { object->SetSmoothingTension(0.5f); }, true},
        {"SmoothingCondition", [&] { object->SetSmoothingCondition(ZGXLessThan); }, true},
        {"SmoothingAngle", [&] { object->SetSmoothingAngle(30); }, true},
        {"CreasingFactor", [&] { object->SetCreasingFactor(-5); }, true},
        {"MirrorAxis", [&] { object->SetMirrorAxis(ZGXAxisY); }, true},
        {"CurveQuality", [&] { object->SetCurveQuality(3); }, false},
        {"CurvePoints", [&] { object->SetCurvePoints(9); }, false},
        {"CurveType", [&] { object->SetCurveType(ZGXNURBS); }, false},
        {"ObjectType", [&] { object->SetObjectType(ZGXObjectType(7)); }, false},
        {"UpdateMode", [&] { object->SetUpdateMode(ZGXStandard); }, false},
        {"ControlLatitude", [&] { object->SetControlLatitude(4); }, false},
    };
    for (const auto& c : cases) {
        // The flag is raised anew for each case because an earlier setter may have cleared it. The
        // cases share one object, so their settings add up.
        object->SetModelCurrent(true);
        c.set();
        EXPECT_EQ(object->ModelCurrent(), !c.clears) << c.name;
    }
    // Stored unchecked.
    EXPECT_EQ(object->CreasingFactor(), -5.0f);
    EXPECT_EQ(object->ObjectType(), ZGXObjectType(7));
    // The table left mirroring on. Turning it off, with smoothing level 0 still in place, leaves
    // the unusual object type 7 as the thing the next check is about.
    object->SetMirrorAxis(ZGXAxisNone);
    EXPECT_FALSE(object->ShownMeshDerived());  // only 1 means patch

    object->SetOperationControlOrientation(1, 2, 3, 0, 0, 0);
    // The second vector starts at 9 in each component, so a sum of 0 proves that the getter wrote
    // it.
    float d[3], u[3] = {9, 9, 9};
    object->GetOperationControlOrientation(d[0], d[1], d[2], u[0], u[1], u[2]);
    EXPECT_EQ(d[2], 3.0f);
    EXPECT_EQ(u[0] + u[1] + u[2], 0.0f);
    object->SetOperationControlPosition(4, 5, 6);
    float x, y, z;
    object->GetOperationControlPosition(x, y, z);
    EXPECT_EQ(y, 5.0f);
}

// Follows the three builders through a change to render mode and back. The editable cube has 6
// faces and the built mesh 1, so a face count tells which mesh a builder holds at any moment.
TEST_F(MeshObjectTest, VisualModeSwapsTheBuiltMeshInAndTheEditableMeshBack) {
    AddCube(*object);
    auto& standard = *object->StandardMeshBuilder();
    auto& render = *object->RenderMeshBuilder();
    auto& visual = *object->VisualMeshBuilder();
    render.AddVertex(0, 0, 0);
    render.AddVertex(1, 0, 0);
    render.AddVertex(0, 1, 0);
    int32_t first = 0, count = 0;
    // The face data is a corner count, that many vertex numbers and a closing 0: here one triangle
    // over vertices 0, 1 and 2.
    render.AddFacesIndexed(rm::kAddFacesVerticesOnly, std::vector<int32_t>{3, 0, 1, 2, 0}, first,
                           count);
    object->SetQuality(129);

    // The cube moves to the visual builder for keeping, the built triangle and its quality 129
    // move to the standard builder, and the render builder is disabled.
    object->SetVisualMode(ZGXRender);
    EXPECT_EQ(standard.GetFaceCount(), 1);  // shows the built mesh
    EXPECT_EQ(standard.GetQuality(), 129);
    EXPECT_EQ(visual.GetFaceCount(), 6);  // keeps the editable one
    EXPECT_EQ(render.GetEnable(), 0);

    // A repeated swap would put the triangle where the cube is kept and lose the editable mesh, so
    // the visual builder must still hold 6 faces.
    object->SetVisualMode(ZGXRender);  // same value: nothing happens
    EXPECT_EQ(visual.GetFaceCount(), 6);

    // Going back returns the cube with its 24 vertices to the standard builder as a wireframe,
    // empties the visual builder, and gives the render builder its quality 129 and its enabled
    // state again.
    object->SetVisualMode(ZGXStandard);
    EXPECT_EQ(standard.GetFaceCount(), 6);
    EXPECT_EQ(standard.GetVertexCount(), 24);
    EXPECT_EQ(standard.GetQuality(), rm::quality::FillWireframe);
    EXPECT_EQ(visual.GetFaceCount(), 0);
    EXPECT_EQ(render.GetEnable(), rm::enable::Render);
    EXPECT_EQ(render.GetQuality(), 129);
    EXPECT_EQ(object->VisualMode(), ZGXStandard);
}

// An empty builder is not swapped in: the cube stays in the standard builder in both directions,
// and just the render builder's enabled state follows the mode.
TEST_F(MeshObjectTest, VisualModeWithEmptyBuildersOrAnUnknownValue) {
    AddCube(*object);
    object->SetVisualMode(ZGXRender);  // empty render builder: only disabled
    EXPECT_EQ(object->StandardMeshBuilder()->GetFaceCount(), 6);
    EXPECT_EQ(object->RenderMeshBuilder()->GetEnable(), 0);
    object->SetVisualMode(ZGXStandard);  // empty visual builder: content kept
    EXPECT_EQ(object->StandardMeshBuilder()->GetFaceCount(), 6);
    EXPECT_EQ(object->RenderMeshBuilder()->GetEnable(), rm::enable::Render);

    std::string source;
    try {
        // The cast makes a mode that is neither of the two handled ones. The error text names the
        // current mode first and the requested one second, and the current mode stays as it was.
        object->SetVisualMode(ZGXObjectMode(2));
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), com::err::InvalidProcedureCall);
        EXPECT_EQ(e.Description(), "Mode Change not supported: 0 to 2");
        EXPECT_EQ(e.Source(), "ZintraObject2");
    }
    EXPECT_EQ(object->VisualMode(), ZGXStandard);
}

// Point edits and GetAppData go to the builder chosen by the update mode, whereas SetAppData
// writes to the standard builder in either mode. The 5 stored during render mode is thus read as 0
// until the mode returns to standard.
TEST_F(MeshObjectTest, UpdateModeChoosesTheEditedBuilder) {
    object->SetUpdateMode(ZGXRender);
    object->AddPoint(1, 2, 3);
    EXPECT_EQ(object->RenderMeshBuilder()->GetVertexCount(), 1);
    EXPECT_EQ(object->StandardMeshBuilder()->GetVertexCount(), 0);
    object->SetAppData(5);  // lives on the standard builder
    EXPECT_EQ(object->GetAppData(), 0);
    object->SetUpdateMode(ZGXStandard);
    EXPECT_EQ(object->GetAppData(), 5);
    object->AddPoint(1, 2, 3);
    EXPECT_EQ(object->StandardMeshBuilder()->GetVertexCount(), 1);
}

// Capture of a smoothed cube maps its 24 vertices onto 8 level-0 points.
class WriteThroughTest : public MeshObjectTest {
protected:
    // The order matters: the base creates the object, and setting the smoothing level marks the
    // model stale, so the capture has to come last. Without a current model no edit would be
    // written through, hence the ASSERT.
    void SetUp() override {
        MeshObjectTest::SetUp();
        AddCube(*object);
        object->SetSmoothingLevel(1);
        object->CaptureModel();
        ASSERT_TRUE(object->ModelCurrent());
    }
    // Finds the level-0 point behind an engine vertex through the translation list. Several
    // vertices may give the same point.
    ZGXVector LevelPointOf(int32_t vertex) {
        ZGXObject& L = object->Level(0);
        return L.PointList[size_t(L.RMPointTranslationList[size_t(vertex)])].Point;
    }
};

TEST_F(WriteThroughTest, SetPointsReachTheMappedPointsOfACurrentModel) {
    // Vertices 10 and 11 must map to different points, or the 8 written second would replace the 7
    // expected for vertex 10.
    object->SetPoints(10, 2, {{7, 7, 7}, {8, 8, 8}});
    ZGXVector v;
    object->GetPoint(11, v);
    EXPECT_EQ(v.x, 8.0f);
    EXPECT_EQ(LevelPointOf(10).x, 7.0f);
    EXPECT_EQ(LevelPointOf(11).Y, 8.0f);
    EXPECT_TRUE(object->ModelCurrent());

    // Normals have a translation list of their own, so this write takes another path than the
    // points did.
    object->SetNormal(0, 0, 0, 5);
    ZGXObject& L = object->Level(0);
    EXPECT_EQ(L.NormalList[size_t(L.RMNormalTranslationList[0])].Vector.Z, 5.0f);
}

TEST_F(WriteThroughTest, TranslateMovesOnlyPointsThatVerticesMapTo) {
    // This point is added to level 0 alone. No engine vertex maps to it, so moving the vertices
    // has to leave it at 50.
    int32_t lonely = object->AddPoint2(sgtest::PointAt(50, 50, 50));
    object->Translate(1, 0, 0);
    // A cube corner is shared by three vertices. An offset of 1, not 3, shows that the point is
    // not shifted once per vertex.
    EXPECT_EQ(LevelPointOf(0).x, sgtest::CubeCorner(sgtest::kCubeSides[0][0]).x + 1);
    EXPECT_EQ(object->Level(0).PointList[size_t(lonely)].Point.x, 50.0f);
    object->Resize(2, 2, 2);
    // The translation changed x alone, so corner 0 still had Y = -1 and doubling gives -2.
    EXPECT_EQ(LevelPointOf(0).Y, -2.0f);
    EXPECT_TRUE(object->ModelCurrent());
}

TEST_F(WriteThroughTest, APlainMeshOrAStaleModelIsNotWrittenThrough) {
    object->SetSmoothingLevel(0);  // also marks the model out of date
    // The flag is raised by hand so that smoothing level 0 is the remaining reason for not writing
    // through. The edit then clears the flag instead, which leaves level 0 to be captured again.
    object->SetModelCurrent(true);
    const ZGXVector before = LevelPointOf(3);
    object->SetPoint(3, 9, 9, 9);
    EXPECT_FALSE(object->ModelCurrent());
    EXPECT_EQ(LevelPointOf(3).x, before.x);

    object->SetSmoothingLevel(2);  // derived, but the model is stale
    object->SetPoint(3, 9, 9, 9);
    EXPECT_EQ(LevelPointOf(3).x, before.x);
}

// After an emission the mesh builder holds one vertex per point and texture
// coordinate pair: edits of its vertices must reach those points.
TEST_F(WriteThroughTest, AfterBuildRMDataEditsFollowTheEmittedVertices) {
    // Emission replaces the 24 captured vertices, so the translation made by the capture no longer
    // fits. From here PointUVList, with one entry per vertex, gives the point of each vertex.
    object->BuildRMData({}, 0);
    ASSERT_TRUE(object->ModelCurrent());
    const int32_t vertices = object->GetPointCount();
    ASSERT_EQ(vertices, object->PointUVListCount());
    for (int32_t t = 0; t < vertices; ++t) {
        // Each edit is checked at once, because a later vertex may belong to the same point with
        // another texture coordinate and overwrite the value.
        object->SetPoint(t, float(t), 0, 0);
        const int32_t point = object->PointUVList()[size_t(t)].Point;
        EXPECT_EQ(object->Level(0).PointList[size_t(point)].Point.x, float(t)) << t;
    }
}

TEST_F(MeshObjectTest, CreaseApproximation) {
    AddCube(*object);
    object->SetSmoothingLevel(1);
    object->SetModelCurrent(true);
    object->CreaseApproximate();
    EXPECT_TRUE(object->ModelCurrent());  // smoothed: nothing happens

    object->SetSmoothingLevel(0);
    // The factor runs against the angle: 100 means 0 degrees here, while factor 0 means 180
    // degrees.
    object->SetCreasingFactor(100);  // angle 0: no vertex shares across sides
    object->CreaseApproximate();
    EXPECT_FALSE(object->ModelCurrent());
    ZGXVector n;
    object->GetNormal(0, n);
    EXPECT_NEAR(n.Z, 1.0f, 1e-5);

    auto single = sg->CreateObject();
    com::Ref<ZintraFaceArray> faces;
    // The face data is one corner count followed by pairs of point and normal numbers: 3, then (0,
    // 0), (1, 0), (2, 0), then the closing 0.
    single->AddFaces(3, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 1, {{0, 0, 1}}, {3, 0, 0, 1, 0, 2, 0, 0},
                     faces);
    single->SetModelCurrent(true);
    single->CreaseApproximate2(0.1f);
    EXPECT_FALSE(single->ModelCurrent());
    EXPECT_EQ(single->GetNormalCount(), 1);
}

TEST_F(MeshObjectTest, ListFormsIndexEveryElement) {
    // The 42 shows that an empty input leaves the caller's index list untouched rather than
    // emptying it.
    std::vector<int32_t> indexes{42};
    object->AddPoints2({}, indexes);
    EXPECT_EQ(indexes, std::vector<int32_t>{42});

    // The third point repeats the first, so it gets index 0 again and the list grows by two, not
    // three.
    object->AddPoints2(
        {sgtest::PointAt(1, 0, 0), sgtest::PointAt(2, 0, 0), sgtest::PointAt(1, 0, 0)}, indexes);
    EXPECT_EQ(indexes, (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(object->Level(0).PointListCount, 2);

    // The two V values differ by 0.00001, which is close enough to be taken as one entry.
    object->AddUVs2({{0.5f, 0.5f}, {0.5f, 0.50001f}}, indexes);
    EXPECT_EQ(indexes, (std::vector<int32_t>{0, 0}));
    object->AddNormals2({{0, 0, 1}, {0, 1, 0}}, indexes);
    EXPECT_EQ(indexes, (std::vector<int32_t>{0, 1}));
}

TEST_F(MeshObjectTest, QualityOfSmoothedObjectsShowsTheEditableMeshAsWireframe) {
    object->SetQuality(137);
    EXPECT_EQ(object->GetQuality(), 137);
    // With smoothing on, the standard builder shows the editable mesh at quality 64, and the
    // requested 136 goes to the render builder.
    object->SetSmoothingLevel(1);
    object->SetQuality(136);
    EXPECT_EQ(object->RenderMeshBuilder()->GetQuality(), 136);
    EXPECT_EQ(object->GetQuality(), 64);
    object->SetUpdateMode(ZGXRender);  // both calls reach the render builder
    // In render update mode the 137 and the wireframe 64 land on the same builder and the 64 wins,
    // while the object still remembers 137.
    object->SetQuality(137);
    EXPECT_EQ(object->RenderMeshBuilder()->GetQuality(), 64);
    EXPECT_EQ(object->Quality(), 137);
}

TEST_F(MeshObjectTest, ClearEmptiesBuildersAndLevels) {
    AddCube(*object);
    // Capturing first fills level 0, so the later checks show that Clear resets levels that held
    // data.
    object->CaptureModel();
    object->VisualMeshBuilder()->AddVertex(0, 0, 0);
    object->Clear();
    for (auto* mb : {&object->StandardMeshBuilder(), &object->RenderMeshBuilder(),
                     &object->VisualMeshBuilder()})
        EXPECT_EQ((*mb)->GetVertexCount(), 0);
    for (int i = 0; i < ZintraObject2::kLevelCount; ++i) ExpectResetLevel(object->Level(i));
    EXPECT_TRUE(object->RMDataCurrent());
    EXPECT_FALSE(object->ModelCurrent());
    object->BuildRMData({}, 0);
    EXPECT_EQ(object->GetPointCount(), 0);
}

// The size arguments go both ways: the caller passes the room it has and reads back what is needed
// or was delivered.
TEST_F(MeshObjectTest, GeometryReadAndErrors) {
    AddCube(*object);
    // Room for 10 data entries is too little. The call fails but writes the needed size, 6 faces x
    // (1 count + 4 point and normal pairs) + 1 closing 0 = 55, and the same variables then serve
    // the second call.
    int32_t pc = 24, nc = 24, dc = 10;
    std::vector<ZGXVector> points, normals;
    std::vector<int32_t> data;
    std::string source;
    EXPECT_EQ(ErrorOf([&] { object->GetGeometry(pc, points, nc, normals, dc, data); }, &source),
              com::err::SubscriptOutOfRange);
    EXPECT_EQ(source, "ZintraObject2");
    EXPECT_EQ(dc, 6 * 9 + 1);  // what the mesh needs
    object->GetGeometry(pc, points, nc, normals, dc, data);
    EXPECT_EQ(points.size(), 24u);
    EXPECT_EQ(data[0], 4);
    EXPECT_EQ(data[size_t(dc - 1)], 0);

    // Starting at 20 of 24 points, a request for 30 is cut to the 4 that remain.
    int32_t count = 30;
    object->GetPoints(20, count, points);
    EXPECT_EQ(count, 4);
    ASSERT_EQ(points.size(), 4u);
    for (int32_t i = 0; i < 4; ++i) {
        ZGXVector p;
        object->GetPoint(20 + i, p);
        EXPECT_EQ(points[size_t(i)].x, p.x);
        EXPECT_EQ(points[size_t(i)].Z, p.Z);
    }
    // Past the end: none; a negative index or count: the engine's error, the
    // list as it was.
    for (auto read : {&ZintraObject2::GetPoints, &ZintraObject2::GetNormals}) {
        // Index 24 is one past the last element: an empty result, not an error. The read of two
        // elements that follows fills the list, so the failing calls can be seen to leave its size
        // at 2.
        count = 3;
        (object.Get()->*read)(24, count, points);
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(points.empty());
        count = 2;
        (object.Get()->*read)(1, count, points);
        for (auto [first, n] : {std::pair{-1, 2}, std::pair{0, -1}}) {
            count = n;
            EXPECT_EQ(ErrorOf([&] { (object.Get()->*read)(first, count, points); }),
                      rm::err::BadIndex);
            EXPECT_EQ(points.size(), 2u);
        }
    }
    ZGXBox box;
    object->GetBox(box);
    EXPECT_EQ(box.Min.x, -1.0f);
    EXPECT_EQ(box.Max.Z, 1.0f);
    com::Ref<ZintraFace2> face;
    object->GetFace(5, face);
    EXPECT_EQ(face->GetPointCount(), 4);
    EXPECT_EQ(face->Owner(), object);
    EXPECT_EQ(ErrorOf([&] { object->GetFace(6, face); }, &source), com::err::SubscriptOutOfRange);
    EXPECT_EQ(source, "ZintraObject2");
    // The few members without a handler keep the engine's source.
    EXPECT_EQ(ErrorOf([&] { object->SetNormal(99, 0, 0, 1); }, &source), 9);
    EXPECT_EQ(source, "rm");
}

// Copying brings over the faces and the creasing factor 20 but leaves the target's own application
// data at 0, and the target's model becomes stale.
TEST_F(MeshObjectTest, AddObjectCopiesMeshAndCreasingFactorButNotAppData) {
    auto other = sg->CreateObject();
    AddCube(*other);
    other->SetCreasingFactor(20);
    other->SetAppData(9);
    object->SetModelCurrent(true);
    object->AddObject(other);
    EXPECT_EQ(object->GetFaceCount(), 6);
    EXPECT_EQ(object->CreasingFactor(), 20.0f);
    EXPECT_EQ(object->GetAppData(), 0);
    EXPECT_FALSE(object->ModelCurrent());
    EXPECT_EQ(ErrorOf([&] { object->AddObject(com::Nothing); }), com::err::ObjectVariableNotSet);
}

// Each setter must mark the model stale. The material list becomes stale as well, except after the
// texture topology and perspective calls, which change no face's texture or material.
TEST_F(MeshObjectTest, AppearanceSettersMarkModelAndMaterials) {
    AddCube(*object);
    auto texture = sg->CreateTextureFromSurface(QImage(2, 2, QImage::Format_RGB32));
    auto material = sg->CreateMaterial(5);
    struct Case {
        const char* name;
        std::function<void()> set;
        bool materials;
    } cases[] = {
        {"SetTexture", [&] { object->SetTexture(texture); }, true},
        {"SetTexture(Nothing)", [&] { object->SetTexture(com::Nothing); }, true},
        {"SetMaterial", [&] { object->SetMaterial(material); }, true},
        {"SetMaterial(Nothing)", [&] { object->SetMaterial(com::Nothing); }, true},
        {"SetColor", [&] { object->SetColor(int32_t(0xFF00FF00u)); }, true},
        {"SetColorRGB", [&] { object->SetColorRGB(1, 0, 0); }, true},
        {"SetTextureTopology", [&] { object->SetTextureTopology(1, 0); }, false},
        {"SetPerspective", [&] { object->SetPerspective(1); }, false},
        {"CreateFace",
         [&] {
             com::Ref<ZintraFace2> f;
             object->CreateFace(f);
         },
         true},
    };
    for (const auto& c : cases) {
        object->SetModelCurrent(true);
        object->SetMaterialListCurrent(true);
        c.set();
        EXPECT_FALSE(object->ModelCurrent()) << c.name;
        EXPECT_EQ(object->MaterialListCurrent(), !c.materials) << c.name;
    }
    // The cases run in order, and the two with Nothing come after those that assign, so face 0
    // must end with neither a texture nor a material.
    com::Ref<ZintraFace2> face;
    object->GetFace(0, face);
    EXPECT_FALSE(face->GetTexture());
    EXPECT_FALSE(face->RMFace()->GetMaterial());
}

TEST_F(MeshObjectTest, NamesEnableAndAppData) {
    std::string name = "x";
    object->GetName(name);
    EXPECT_EQ(name, "");
    // A name of 254 characters is returned whole, while one of 255 is returned as an empty string
    // rather than cut short.
    object->StandardMeshBuilder()->SetName(std::string(254, 'a'));
    object->GetName(name);
    EXPECT_EQ(name.size(), 254u);
    object->StandardMeshBuilder()->SetName(std::string(255, 'a'));
    object->GetName(name);
    EXPECT_EQ(name, "");

    // The standard builder takes the value as given. The render builder gets 1 for the value 2 and
    // 0 for the value 0.
    object->Enable(2);
    int32_t flags = 0;
    object->GetEnable(flags);
    EXPECT_EQ(flags, 2);
    EXPECT_EQ(object->RenderMeshBuilder()->GetEnable(), 1);
    object->Enable(0);
    EXPECT_EQ(object->RenderMeshBuilder()->GetEnable(), 0);

    object->SetAppData(5);
    EXPECT_EQ(object->GetAppData(), 5);
    // Application data belongs to a builder: the render builder's 8 is read after the update mode
    // changes, although the standard builder holds 5.
    object->RenderMeshBuilder()->SetAppData(8);
    object->SetUpdateMode(ZGXRender);
    EXPECT_EQ(object->GetAppData(), 8);
}

TEST_F(MeshObjectTest, LoadCapturesFaceMaterialsOnceAndKeepsFlagsOnFailure) {
    // A cube whose first two sides are red, the others white.
    auto source = sg->CreateObject();
    AddCube(*source);
    for (int32_t f = 0; f < 2; ++f) {
        com::Ref<ZintraFace2> face;
        source->GetFace(f, face);
        face->SetColor(int32_t(0xFFFF0000u));
    }
    com::testing::TempDir tmp{"mesh-load"};
    const std::string file = tmp.file("cube.x");
    source->Save(file, rm::XFileFormat::Text, rm::save::All);

    // The flag is raised first so that a failed load can be seen to leave it raised.
    object->SetModelCurrent(true);
    std::string errorSource;
    EXPECT_NE(ErrorOf([&] { object->Load(file + ".missing"); }, &errorSource), 0);
    EXPECT_EQ(errorSource, "ZintraObject2");
    EXPECT_TRUE(object->ModelCurrent());

    object->Load(file);
    EXPECT_FALSE(object->ModelCurrent());
    EXPECT_TRUE(object->MaterialListCurrent());
    // Six faces in two colours give two list entries. Loading again gives 6 faces, not 12, so a
    // load replaces the mesh instead of adding to it.
    EXPECT_EQ(object->FaceMaterialListCount(), 2);
    object->Load(file);  // the list is current: not read again
    EXPECT_EQ(object->FaceMaterialListCount(), 2);
    EXPECT_EQ(object->GetFaceCount(), 6);
    std::filesystem::remove(file);
}

}  // namespace
