/*
 * Checks how a mesh object moves geometry between its modelled form, a level of points, faces,
 * edges, normals and texture coordinates, and the render mesh held by its mesh builder. AddFaces2
 * links faces, edges and points, BuildRMData emits the level into the mesh, and CaptureModel reads
 * the mesh back into a level. The two directions share the flags ModelCurrent and RMDataCurrent: a
 * step whose target is already current does nothing, so a test that wants the work repeated clears
 * the flag first. Further tests cover the shared material list and the generated vertex and face
 * normals.
 */
#include "ZintraSG/modIndex2.h"
#include "ZintraSG/testing/MeshSupport.h"

#include <cmath>

using namespace ZintraSG;
using sgtest::AddCube;
using sgtest::BuildLevel0;
using sgtest::ErrorOf;
using sgtest::Face;

namespace {

class MeshModelTest : public sgtest::MeshTest {
protected:
    // The result is one flat run: for each face its corner count, then a vertex index and a normal
    // index per corner, with a single 0 after the last face. The vertices and normals fetched
    // alongside are dropped.
    std::vector<int32_t> FaceData() {
        std::vector<rm::Vector> v, n;
        std::vector<int32_t> data;
        object->StandardMeshBuilder()->GetGeometry(v, n, data);
        return data;
    }
};

// ---- edges ----

TEST_F(MeshModelTest, TwoTrianglesShareOneEdge) {
    BuildLevel0(*object, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                {Face({0, 1, 2}), Face({2, 1, 3})});
    ZGXObject& L = object->Level(0);
    ASSERT_EQ(L.EdgeListCount, 5);
    // Edges are numbered as the walk round each face first meets them, and each stores its lower
    // point first. Face 0 gives 0-1, 1-2 and the closing 2-0, kept as {0, 2}. Face 1 starts with
    // 2-1, which is edge 1 again, and then adds 1-3 and 3-2 as edges 3 and 4.
    const int32_t ends[5][2] = {{0, 1}, {1, 2}, {0, 2}, {1, 3}, {2, 3}};
    for (int e = 0; e < 5; ++e) {
        EXPECT_EQ(L.EdgeList[size_t(e)].Point[0], ends[e][0]) << e;
        EXPECT_EQ(L.EdgeList[size_t(e)].Point[1], ends[e][1]) << e;
        EXPECT_EQ(L.EdgeList[size_t(e)].FaceCount, e == 1 ? 2 : 1) << e;
        EXPECT_EQ(L.EdgeList[size_t(e)].ApplicationData, 0);
    }
    EXPECT_EQ(L.EdgeList[1].FaceList, (ShortList<int32_t, 2>{0, 1}));
    EXPECT_EQ(L.FaceList[0].EdgeList, (ShortList<int32_t, 4>{0, 1, 2}));
    EXPECT_EQ(L.FaceList[1].EdgeList, (ShortList<int32_t, 4>{1, 3, 4}));
    // A point lists an edge only where a face's walk leaves that point along it, not at both ends.
    // Point 2 has {2, 1} because face 0 leaves it on edge 2 and face 1 leaves it on edge 1. Point
    // 0 has edge 0 alone, although edge 2 also ends there.
    const ShortList<int32_t, 4> pointEdges[4] = {{0}, {1, 3}, {2, 1}, {4}};
    const ShortList<int32_t, 4> pointFaces[4] = {{0}, {0, 1}, {0, 1}, {1}};
    for (size_t p = 0; p < 4; ++p) {
        EXPECT_EQ(L.PointList[p].EdgeList, pointEdges[p]) << p;
        EXPECT_EQ(L.PointList[p].EdgeCount, int32_t(pointEdges[p].size()));
        EXPECT_EQ(L.PointList[p].FaceList, pointFaces[p]) << p;
    }
    EXPECT_FALSE(object->RMDataCurrent());
}

TEST_F(MeshModelTest, EdgeListGrowsAndOppositeDirectionsShareAnEdge) {
    auto quad = Face({0, 1, 2, 3});
    quad.ApplicationData = 7;
    BuildLevel0(*object, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {quad});
    ZGXObject& L = object->Level(0);
    EXPECT_EQ(L.EdgeListCount, 4);
    EXPECT_EQ(L.EdgeList.size(), 4u);  // reserved at 3
    // The closing edge runs from 3 to 0 but is stored lower point first, which is what lets two
    // faces walking it in opposite directions find the same entry.
    EXPECT_EQ(L.EdgeList[3].Point[0], 0);
    EXPECT_EQ(L.EdgeList[3].Point[1], 3);
    // The 7 set on the input face is not carried over; the stored face starts at 0.
    EXPECT_EQ(L.FaceList[0].ApplicationData, 0);

    auto other = sg->CreateObject();
    BuildLevel0(*other, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                {Face({0, 1, 2}), Face({1, 0, 3})});
    // Two triangles have six sides. 0-1 in the first and 1-0 in the second are one edge, which
    // leaves five.
    EXPECT_EQ(other->Level(0).EdgeListCount, 5);
    EXPECT_EQ(other->Level(0).EdgeList[0].FaceList, (ShortList<int32_t, 2>{0, 1}));
}

TEST_F(MeshModelTest, NoFacesOnlyMarksTheMeshOutOfDate) {
    object->AddPoint2(sgtest::PointAt(1, 2, 3));
    object->AddFaces2({}, 0, {});
    EXPECT_FALSE(object->RMDataCurrent());
    EXPECT_EQ(object->Level(0).EdgeList.size(), 0u);
    EXPECT_EQ(object->Level(0).FaceListCount, 0);
}

// Faces given again replace the earlier ones instead of piling stale edges
// and adjacency onto them.
TEST_F(MeshModelTest, AddFaces2AgainReplacesTheFaces) {
    BuildLevel0(*object, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                {Face({0, 1, 2}), Face({2, 1, 3})});
    // Only the faces and what hangs off them are replaced. The four points stay, and point 2, used
    // by both earlier faces but not by {0, 1, 3}, must drop to a face count of 0.
    object->AddFaces2({Face({0, 1, 3})}, 1, {});
    ZGXObject& L = object->Level(0);
    EXPECT_EQ(L.FaceListCount, 1);
    EXPECT_EQ(L.EdgeListCount, 3);
    EXPECT_EQ(L.PointListCount, 4);
    EXPECT_EQ(L.PointList[1].FaceList, (ShortList<int32_t, 4>{0}));
    EXPECT_EQ(L.PointList[2].FaceCount, 0);
    EXPECT_EQ(ErrorOf([&] {
                  object->AddFaces2({Face({0, 9, 1})}, 1, {});
              }),
              com::err::SubscriptOutOfRange);
}

// ---- emission ----

TEST_F(MeshModelTest, QuadEmitsFaceDataWithPairsAndNormals) {
    for (float x : {0.f, 1.f, 2.f, 3.f}) object->AddPoint2(sgtest::PointAt(x, 0, 0));
    for (float u : {0.f, 0.25f, 0.5f, 0.75f}) object->AddUV2({u, 1});
    for (float z = 1; z <= 6; ++z) object->AddNormal2({0, 0, z});
    // The arguments are the points, one normal index for the whole face and a texture coordinate
    // index per corner. Normal 5 is the sixth one added, so it follows every vertex index in the
    // expected data.
    object->AddFaces2({Face({0, 1, 2, 3}, 5, {0, 1, 2, 3})}, 1, {});
    object->BuildRMData({}, 0);
    EXPECT_EQ(FaceData(), (std::vector<int32_t>{4, 0, 5, 1, 5, 2, 5, 3, 5, 0}));
    EXPECT_EQ(object->GetPointCount(), 4);
    float u = 0, v = 0;
    object->GetTextureCoordinates(2, u, v);
    EXPECT_EQ(u, 0.5f);
    EXPECT_TRUE(object->ModelCurrent());
    EXPECT_TRUE(object->RMDataCurrent());
}

TEST_F(MeshModelTest, APointWithTwoTextureCoordinatesBecomesTwoVertices) {
    struct Case {
        int32_t secondUV;
        // Vertices are distinct pairs of point and texture coordinate. Point 2 has coordinate 1 in
        // the first face; with secondUV 2 it also needs the pair (2, 2), making five vertices,
        // while with secondUV 1 the pair is met again and four are enough.
        int32_t vertices;
    } cases[] = {{2, 5}, {1, 4}};
    for (const auto& c : cases) {
        auto o = sg->CreateObject();
        for (int i = 0; i < 4; ++i) o->AddPoint2(sgtest::PointAt(float(i), float(i * i), 0));
        for (float uv : {0.f, 1.f, 2.f}) o->AddUV2({uv, 0});
        o->AddNormal2({0, 0, 1});
        o->AddFaces2({Face({0, 1, 2}, 0, {0, 1, 1}), Face({2, 1, 3}, 0, {c.secondUV, 1, 1})}, 2,
                     {});
        o->BuildRMData({}, 0);
        EXPECT_EQ(o->GetPointCount(), c.vertices) << c.secondUV;
    }
}

// Vertices numbered as the pair table's walk numbers them, on a level large
// enough for the table of 65,536 buckets, with seams where a point takes two
// or three texture coordinates and pairs met again far apart.
TEST_F(MeshModelTest, PairsOfALargeLevelAreNumberedAsTheTableWalks) {
    constexpr int32_t side = 70;  // 4,900 points
    for (int32_t j = 0; j < side; ++j)
        for (int32_t i = 0; i < side; ++i)
            object->AddPoint2(sgtest::PointAt(float(i), float(j), float((i * j) % 5)));
    for (int32_t k = 0; k < 3; ++k) object->AddUV2({float(k), 0});
    object->AddNormal2({0, 0, 1});
    std::vector<ZGXFace> faces;
    for (int32_t j = 0; j + 1 < side; ++j)
        for (int32_t i = 0; i + 1 < side; ++i) {
            // The coordinate is chosen per cell. Below row 35 it is 0, 1 or 2 as the column passes
            // 20 and 45; from row 35 on it is 0 or 1. Points on the border between two such areas
            // are split: 70 along column 20, 36 along column 45 and 24 more along row 35, so the
            // 4,900 points make 5,030 distinct pairs.
            const int32_t p = j * side + i;
            // Columns 20 and 45 are seams; rows past the middle use a third set.
            const int32_t uv = (i >= 20) + (i >= 45) * (j < side / 2 ? 1 : 0);
            faces.push_back(Face({p, p + 1, p + side + 1, p + side}, 0, {uv, uv, uv, uv}));
        }
    object->AddFaces2(faces, int32_t(faces.size()), {});
    object->BuildRMData({}, 0);

    // The expected data is built by sending the corners through IndexPointUV in face order. The
    // pairs, the count and the table must live across all the calls, since a later corner finds
    // its earlier pair through them.
    std::vector<ZGXPointUV> pairs;
    std::vector<int32_t> table(65536, 0);
    int32_t count = 0;
    std::vector<int32_t> expected;
    for (const ZGXFace& f : faces) {
        expected.push_back(4);
        for (const ZGXFacePoint& c : f.PointList) {
            expected.push_back(modIndex2::IndexPointUV({c.Point, c.UV, 0}, pairs, count, table, 1));
            expected.push_back(0);
        }
    }
    expected.push_back(0);
    EXPECT_EQ(object->GetPointCount(), count);
    // Guards the test itself: without split points the count would be just 4,900 and the seams
    // would prove nothing.
    EXPECT_GT(count, side * side);
    EXPECT_EQ(FaceData(), expected);
}

TEST_F(MeshModelTest, BuildRMDataSkipsWhileCurrentOrWithoutFaces) {
    AddCube(*object);
    object->BuildRMData({}, 0);  // RMDataCurrent: untouched
    EXPECT_EQ(object->GetPointCount(), 24);
    EXPECT_TRUE(object->ModelCurrent());

    auto o = sg->CreateObject();
    AddCube(*o);
    o->AddPoint2(sgtest::PointAt(0, 0, 0));
    // With the flag cleared, the currency check can no longer be what stops the build, so the next
    // call tests the lack of faces alone.
    o->SetRMDataCurrent(false);
    o->BuildRMData({}, 0);  // points but no faces: not emptied
    EXPECT_EQ(o->GetPointCount(), 24);
}

TEST_F(MeshModelTest, TexturesBindByExactNameAndMaterialsAreShared) {
    auto texture = [&](const std::string& name) {
        auto t = sg->CreateTextureFromSurface(QImage(2, 2, QImage::Format_RGB32));
        t->SetName(name);
        return t;
    };
    std::vector<com::Ref<ZintraTexture2>> textures{texture("wood"), texture("Stone"),
                                                   texture("stone"), texture("stone")};
    // The two faces name the material entries in reverse order, so a mix-up between face index and
    // entry index would show in the checks below.
    BuildLevel0(*object, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                {Face({0, 1, 2}, 0, {}, 1), Face({2, 1, 3}, 0, {}, 0)});
    auto& list = object->FaceMaterialList();
    list.resize(2);
    list[0].Texture = "STONE";
    list[0].Color = int32_t(0xFF00FF00u);
    list[1].Texture = "stone";
    list[1].Power = 7;
    object->FaceMaterialListCount() = 2;
    object->BuildRMData(textures, 4);

    auto& mb = *object->StandardMeshBuilder();
    const auto& second = mb.GetFace(0);                         // material entry 1
    EXPECT_EQ(second->GetTexture(), textures[2]->RMTexture());  // the lower of equal names
    EXPECT_EQ(second->GetMaterial()->GetPower(), 7.0f);
    // The emitted material carries the index of its list entry as application data.
    EXPECT_EQ(second->GetMaterial()->GetAppData(), 1);
    const auto& first = mb.GetFace(1);
    EXPECT_FALSE(first->GetTexture());  // case counts
    EXPECT_EQ(first->GetColor(), 0xFF00FF00u);
    EXPECT_EQ(first->GetMaterial()->GetAppData(), 0);
    // The texture search stops at the given count.
    EXPECT_EQ(ErrorOf([&] {
                  // The earlier build left the mesh current, so without this the call would return
                  // before reaching the textures. "STONE" matches none of the four, and a count of
                  // 5 then sends the search to an index past the end.
                  object->SetRMDataCurrent(false);
                  object->BuildRMData(textures, 5);
              }),
              com::err::SubscriptOutOfRange);
}

TEST_F(MeshModelTest, EmissionErrorsForIndexesOutsideTheLists) {
    BuildLevel0(*object, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {Face({0, 1, 2}, 0, {0, 0, 3})});
    std::string source;
    // A failed emission is not rolled back: the error comes from texture coordinate index 3 on the
    // last corner, after the face is already in the mesh.
    EXPECT_EQ(ErrorOf([&] { object->BuildRMData({}, 0); }, &source), 9);
    EXPECT_EQ(source, "ZintraObject2");
    EXPECT_EQ(object->GetFaceCount(), 1);  // faces were added before the failure
}

// ---- capture ----

TEST_F(MeshModelTest, CubeCapturesToEightPointsAndSixNormals) {
    AddCube(*object);
    object->CaptureModel();
    ZGXObject& L = object->Level(0);
    EXPECT_EQ(L.PointListCount, 8);
    EXPECT_EQ(L.NormalListCount, 6);
    EXPECT_EQ(L.UVListCount, 4);
    EXPECT_EQ(L.FaceListCount, 6);
    EXPECT_EQ(L.EdgeListCount, 12);
    // One entry per mesh vertex, giving the model point it was merged into. The cube's vertices
    // come four to a side, so vertex 13 is corner 1 of side 3.
    EXPECT_EQ(L.RMPointTranslationList.size(), 24u);
    for (size_t i = 0; i < 24; ++i) {
        const ZGXVector& p = L.PointList[size_t(L.RMPointTranslationList[i])].Point;
        const ZGXVector expected = sgtest::CubeCorner(sgtest::kCubeSides[i / 4][i % 4]);
        EXPECT_EQ(p.x, expected.x);
        EXPECT_EQ(p.Z, expected.Z);
    }
    EXPECT_TRUE(object->ModelCurrent());
    // Capturing leaves the mesh marked out of date, so a following BuildRMData does emit the model
    // again.
    EXPECT_FALSE(object->RMDataCurrent());
    EXPECT_TRUE(object->MaterialListCurrent());
    EXPECT_EQ(object->FaceMaterialListCount(), 1);

    // The odd value acts as a marker: if the mesh were read again, the real corner position would
    // overwrite it.
    L.PointList[0].Point.x = 99;  // a second capture changes nothing
    object->CaptureModel();
    EXPECT_EQ(L.PointList[0].Point.x, 99.0f);
}

TEST_F(MeshModelTest, PatchCaptureKeepsEveryVertexWithItsOwnTextureCoordinate) {
    AddCube(*object);
    object->SetObjectType(ZGXPatch);
    object->CaptureModel();
    ZGXObject& L = object->Level(0);
    EXPECT_EQ(L.PointListCount, 24);
    EXPECT_EQ(L.PointList[5].Point.x, sgtest::CubeCorner(sgtest::kCubeSides[1][1]).x);
    // Nothing is merged for a patch, so the translation from vertex to point is the identity, and
    // corner 3 of face 1 has texture coordinate 1 * 4 + 3 = 7.
    EXPECT_EQ(L.RMPointTranslationList[17], 17);
    EXPECT_EQ(L.UVListCount, 24);
    EXPECT_GE(L.UVList.size(), size_t(L.UVListCount));
    EXPECT_EQ(L.UVList[7].Coordinate.V, 1.0f);
    EXPECT_EQ(L.FaceList[1].PointList[3].UV, 7);
    EXPECT_EQ(L.FaceList[1].PointList[3].Normal, 0);
    // Emission sizes its pairs from the texture-coordinate count.
    object->BuildRMData({}, 0);
    EXPECT_EQ(object->GetPointCount(), 24);
}

TEST_F(MeshModelTest, CaptureDropsFacesWithFewerThanThreeCorners) {
    auto& mb = *object->StandardMeshBuilder();
    for (int i = 0; i < 5; ++i) mb.AddVertex(float(i), float(i % 2), 0);
    int32_t first = 0, count = 0;
    mb.AddFacesIndexed(rm::kAddFacesVerticesOnly,
                       std::vector<int32_t>{3, 0, 1, 2, 2, 1, 2, 3, 2, 3, 4, 0}, first, count);
    object->CaptureModel();
    ZGXObject& L = object->Level(0);
    ASSERT_EQ(L.FaceListCount, 2);
    EXPECT_EQ(L.FaceList[1].PointList[2].Point, 4);

    // Nothing but lines: no model, and no error.
    auto lines = sg->CreateObject();
    auto& lmb = *lines->StandardMeshBuilder();
    for (int i = 0; i < 3; ++i) lmb.AddVertex(float(i), 0, 0);
    lmb.AddFacesIndexed(rm::kAddFacesVerticesOnly, std::vector<int32_t>{2, 0, 1, 2, 1, 2, 0}, first,
                        count);
    EXPECT_EQ(ErrorOf([&] { lines->CaptureModel(); }), 0);
    EXPECT_EQ(lines->Level(0).PointListCount, 0);
    EXPECT_EQ(lines->Level(0).FaceListCount, 0);
    EXPECT_FALSE(lines->ModelCurrent());
}

TEST_F(MeshModelTest, EmitThenCaptureGivesTheModelBack) {
    AddCube(*object);
    object->CaptureModel();
    object->BuildRMData({}, 0);
    const int32_t emitted = object->GetPointCount();
    EXPECT_GT(emitted, 8);  // points split by texture coordinates
    // The model is still current after the emission; clearing the flag forces the capture to read
    // the split vertices and merge them back into eight points.
    object->SetModelCurrent(false);
    object->CaptureModel();
    EXPECT_EQ(object->Level(0).PointListCount, 8);
    EXPECT_EQ(object->Level(0).FaceListCount, 6);
    EXPECT_EQ(object->Level(0).UVListCount, 4);
}

// Materials that differ only in their ray-trace values stay apart across an
// emission and the next capture.
TEST_F(MeshModelTest, RaytraceValuesSurviveEmissionAndCapture) {
    BuildLevel0(*object, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                {Face({0, 1, 2}, 0, {}, 0), Face({2, 1, 3}, 0, {}, 1)});
    auto& list = object->FaceMaterialList();
    list.resize(2);
    list[0].RaytraceAttributes = "reflect 0.5";
    list[1].RaytraceAttributes = "refract 1.3";
    object->FaceMaterialListCount() = 2;
    object->BuildRMData({}, 0);
    object->SetModelCurrent(false);
    object->CaptureModel();
    // Had the two entries been merged, the count would be 1 and both faces would name material 0.
    ASSERT_EQ(object->FaceMaterialListCount(), 2);
    EXPECT_EQ(object->FaceMaterialList()[1].RaytraceAttributes, "refract 1.3");
    EXPECT_EQ(object->Level(0).FaceList[1].Material, 1);
}

// Without normals the faces get the engine's face normals.
TEST_F(MeshModelTest, ALevelWithoutNormalsEmitsFacesOfItsPoints) {
    for (auto p : {sgtest::PointAt(0, 0, 0), sgtest::PointAt(1, 0, 0), sgtest::PointAt(0, 1, 0)})
        object->AddPoint2(p);
    object->AddUV2({0, 0});
    object->AddFaces2({Face({2, 1, 0})}, 1, {});
    ASSERT_EQ(object->Level(0).NormalListCount, 0);
    object->BuildRMData({}, 0);
    // Vertices are numbered in the order the corners are walked, not in point order, so 2, 1, 0
    // come out as 0, 1, 2. All three corners share the single generated normal 0.
    EXPECT_EQ(FaceData(), (std::vector<int32_t>{3, 0, 0, 1, 0, 2, 0, 0}));
    ZGXVector p, n;
    object->GetPoint(0, p);
    EXPECT_EQ(p.Y, 1.0f);  // the first pair is point 2
    object->GetNormal(0, n);
    // The sign depends on the winding of the face, so only the axis is compared.
    EXPECT_NEAR(std::fabs(n.Z), 1.0f, 1e-6);
}

// ---- face materials ----

TEST_F(MeshModelTest, FacesWithEqualValuesShareOneMaterial) {
    AddCube(*object);
    auto& mb = *object->StandardMeshBuilder();
    auto t1 = sg->CreateTextureFromSurface(QImage(1, 1, QImage::Format_RGB32));
    t1->SetName("Brick");
    auto t2 = sg->CreateTextureFromSurface(QImage(1, 1, QImage::Format_RGB32));
    t2->SetName("brick");
    auto m0 = com::New<rm::Material>(3.0f), m1 = com::New<rm::Material>(3.0f);
    mb.GetFace(0)->SetMaterial(m0.Get());
    mb.GetFace(1)->SetMaterial(m1.Get());  // equal values, other object
    mb.GetFace(2)->SetTexture(t1->RMTexture().Get());
    mb.GetFace(3)->SetTexture(t2->RMTexture().Get());
    object->CaptureFaceMaterials(object->FaceMaterialList(), object->FaceMaterialListCount());
    // (m0 = m1), Brick, brick, and the default material of power 0 made for
    // the two faces without one.
    ASSERT_EQ(object->FaceMaterialListCount(), 4);
    const auto& list = object->FaceMaterialList();
    EXPECT_EQ(list[0].Power, 3.0f);
    // An entry without a texture has the name "0", not an empty one.
    EXPECT_EQ(list[0].Texture, "0");
    EXPECT_EQ(list[1].Texture, "Brick");
    EXPECT_EQ(list[1].Power, 0.0f);
    EXPECT_EQ(list[2].Texture, "brick");
    // The capture also writes to the mesh: faces with equal values are pointed at one material
    // object, so m1 is no longer the one face 1 holds.
    EXPECT_EQ(mb.GetFace(1)->GetMaterial(), mb.GetFace(0)->GetMaterial());
    EXPECT_EQ(mb.GetFace(5)->GetMaterial()->GetAppData(), 3);
    EXPECT_EQ(mb.GetFace(4)->GetMaterial(), mb.GetFace(5)->GetMaterial());

    mb.GetFace(5)->SetColor(0xFF0000FFu);  // the list is current: not read
    object->CaptureFaceMaterials(object->FaceMaterialList(), object->FaceMaterialListCount());
    EXPECT_EQ(object->FaceMaterialListCount(), 4);
    // Direct changes to a mesh face are not noticed until the flags are reset. Then face 5, now
    // with its own colour, parts from face 4 and adds a fifth entry.
    object->ResetBuildFlags();
    object->CaptureFaceMaterials(object->FaceMaterialList(), object->FaceMaterialListCount());
    EXPECT_EQ(object->FaceMaterialListCount(), 5);
}

// ---- vertex normals ----

TEST_F(MeshModelTest, CubeVertexNormalsPointAlongTheDiagonals) {
    std::vector<ZGXVector> corners;
    for (int i = 0; i < 8; ++i) corners.push_back(sgtest::CubeCorner(i));
    corners.push_back({5, 5, 5});  // used by no face
    std::vector<ZGXFace> sides;
    for (const auto& s : sgtest::kCubeSides) sides.push_back(Face({s[0], s[1], s[2], s[3]}));
    sides.push_back(Face({8, 0}));  // a line: adds nothing
    BuildLevel0(*object, corners, sides);
    ZGXObject& L = object->Level(0);
    object->GenerateVertexNormals(L);
    EXPECT_EQ(L.NormalListCount, 9);
    // Three sides meet at each corner, and their unit normals add up to a vector with 1 or -1 on
    // each axis. Its length is the square root of 3, so each component of the unit normal is about
    // 0.577 in size.
    const float d = 1.0f / std::sqrt(3.0f);
    for (const auto& face : L.FaceList) {
        for (const auto& corner : face.PointList) {
            // Point 8 belongs only to the line, which gives it no direction to check, though it is
            // counted among the nine normals.
            if (corner.Point == 8) continue;
            const ZGXVector& n = L.NormalList[size_t(corner.Normal)].Vector;
            const ZGXVector c = sgtest::CubeCorner(corner.Point);
            EXPECT_NEAR(n.x, c.x * d, 1e-5);
            EXPECT_NEAR(n.Y, c.Y * d, 1e-5);
            EXPECT_NEAR(n.Z, c.Z * d, 1e-5);
        }
    }
    // Corners at one point share its normal; the first face's points come first.
    EXPECT_EQ(L.FaceList[0].PointList[0].Normal, 0);
    EXPECT_EQ(L.FaceList[5].PointList[0].Normal, L.FaceList[1].PointList[0].Normal);
}

// ---- face normals ----

TEST_F(MeshModelTest, FaceNormals) {
    // Face 2 starts with three points on the x axis, face 3 has two corners, and face 4 has its
    // last corner lifted to z = 1.
    BuildLevel0(
        *object, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 1}, {1, 1, 0}},
        {Face({0, 1, 2}), Face({2, 1, 0}), Face({0, 1, 3, 4}), Face({0, 1}), Face({0, 3, 4, 5})});
    struct Case {
        int32_t face;
        ZGXVector simple, accurate;
    } cases[] = {
        {0, {0, 0, 1}, {0, 0, 1}},
        {1, {0, 0, -1}, {0, 0, -1}},
        {2, {0, 0, 0}, {0, 0, 1}},  // first corners in a line
        {3, {0, 0, 0}, {0, 0, 0}},  // a line has no normal
    };
    for (const auto& c : cases) {
        const ZGXVector s = object->GetNormal2(c.face), a = object->GetNormal2Accurate(c.face);
        EXPECT_NEAR(s.x, c.simple.x, 1e-6) << c.face;
        EXPECT_NEAR(s.Z, c.simple.Z, 1e-6) << c.face;
        EXPECT_NEAR(a.Y, c.accurate.Y, 1e-6) << c.face;
        EXPECT_NEAR(a.Z, c.accurate.Z, 1e-6) << c.face;
    }
    // A face that is not flat: the accurate normal weighs every edge.
    const ZGXVector s = object->GetNormal2(4), a = object->GetNormal2Accurate(4);
    // The first three corners of face 4 lie in the plane z = 0, so the simple normal ignores the
    // lifted one. Summing cross products round all four edges gives (2, -2, 8), of length about
    // 8.49, so z is about 0.94 and stays under the limit below.
    EXPECT_NEAR(s.Z, 1.0f, 1e-6);
    EXPECT_LT(a.Z, 0.99f);
    EXPECT_NEAR(a.x * a.x + a.Y * a.Y + a.Z * a.Z, 1.0f, 1e-5);
    // Five faces were built, so 5 is the first index outside the list.
    EXPECT_EQ(ErrorOf([&] { object->GetNormal2(5); }), com::err::SubscriptOutOfRange);
}

}  // namespace
