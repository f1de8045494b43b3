// The open-edge test and the repair of open indexed meshes.
#include "BooleanSupport.h"

#include <booleans/modCSG.h>
#include <booleans/modZTRMeshSolidify.h>
#include <meshedit/modTessellate.h>

namespace {

using namespace booltest;
using modCSG::IndexedMesh;

IndexedMesh Build(meshedit::Mesh& mesh) {
    IndexedMesh m;
    modZTRMesh::BuildFromObject(mesh, m, true);
    return m;
}

TEST_F(BooleanTest, AClosedMeshOrOneWithoutFacesIsLeftAlone) {
    IndexedMesh cube = Build(*ToMesh(*sg, Box({0, 0, 0}, {1, 1, 1})));
    EXPECT_TRUE(modCSG::IsSolid(cube));
    EXPECT_TRUE(modZTRMeshSolidify::MakeSolid(cube, true));
    EXPECT_EQ(cube.FaceList.size(), 6u);
    EXPECT_EQ(LiveFaces(cube), 6);
    IndexedMesh none;
    EXPECT_TRUE(modCSG::IsSolid(none));
    EXPECT_TRUE(modZTRMeshSolidify::MakeSolid(none, true));
}

TEST_F(BooleanTest, AMissingTriangleTakesOneAndAMissingQuadTwoAlongTheShorterDiagonal) {
    // A box of triangles without its last one.
    auto tris = ToMesh(*sg, Box({0, 0, 0}, {1, 1, 1}));
    modTessellate::TessellateMesh(*tris);
    IndexedMesh m = Build(*tris);
    modZTRMesh::DeleteFace(m, 11);
    EXPECT_FALSE(modCSG::IsSolid(m));
    EXPECT_TRUE(modZTRMeshSolidify::MakeSolid(m, true));
    EXPECT_EQ(m.FaceList.size(), 13u);
    EXPECT_EQ(LiveFaces(m), 12);

    // A box of quads without its top, corner 7 pulled out so that the
    // hole's diagonal 5-6 is the shorter one.
    Shape s = Box({0, 0, 0}, {1, 1, 1});
    s.points[7] = {1.5f, 1.5f, 1};
    s.faces.erase(s.faces.begin());  // the top (4, 5, 7, 6)
    IndexedMesh q = Build(*ToMesh(*sg, s));
    EXPECT_TRUE(modZTRMeshSolidify::MakeSolid(q, true));
    ASSERT_EQ(q.FaceList.size(), 7u);
    const auto& first = q.FaceList[5].PointList;
    auto uses = [&](int32_t p) { return std::count(first.begin(), first.end(), p) == 1; };
    // Points 4..7 of the shape keep their order in the indexed mesh.
    EXPECT_TRUE(uses(5) && uses(6)) << first[0] << first[1] << first[2];
    EXPECT_TRUE(modCSG::IsSolid(q));
}

TEST_F(BooleanTest, AFlapGoesBeforeAnyTriangleIsAdded) {
    Shape s = Box({0, 0, 0}, {1, 1, 1});
    // A triangle on its own beside the cube: every edge open.
    s.points.insert(s.points.end(), {{3, 3, 3}, {4, 3, 3}, {3, 4, 3}});
    s.faces.push_back({8, 9, 10});
    IndexedMesh m = Build(*ToMesh(*sg, s));
    EXPECT_FALSE(modCSG::IsSolid(m));
    int32_t deleted = 0;
    EXPECT_TRUE(modZTRMeshSolidify::MakeSolid(m, true, &deleted));
    EXPECT_EQ(deleted, int32_t(m.FaceList.size()) - 6);
    EXPECT_EQ(LiveFaces(m), 6);
}

TEST_F(BooleanTest, AOneSidedBandIsStillOpenAfterFiftyCycles) {
    auto band = ToMesh(*sg, Band(24));
    modTessellate::TessellateMesh(*band);
    IndexedMesh m = Build(*band);
    int32_t deleted = 0;
    EXPECT_FALSE(modZTRMeshSolidify::MakeSolid(m, true, &deleted));
    EXPECT_FALSE(modCSG::IsSolid(m));
    EXPECT_GT(deleted, 0);
}

TEST_F(BooleanTest, FirstScansJoinOnlyTargetWithToolFaces) {
    // A triangle hole whose three neighbours all come from the target: the
    // first scan adds nothing, the any-side scan closes it.
    auto tris = ToMesh(*sg, Box({0, 0, 0}, {1, 1, 1}));
    modTessellate::TessellateMesh(*tris);
    IndexedMesh m = Build(*tris);
    for (auto& f : m.FaceList) f.Status = 2;
    modZTRMesh::DeleteFace(m, 0);
    modZTRMeshSolidify::OpenEdges open;
    modZTRMeshSolidify::CollectOpenEdges(m, open);
    ASSERT_EQ(open.Count(), 3);
    modZTRMeshSolidify::CloseOpenEdges(m, open, false);
    EXPECT_EQ(open.Count(), 3);
    modZTRMeshSolidify::CloseOpenEdges(m, open, true);
    EXPECT_EQ(open.Count(), 0);
    EXPECT_EQ(m.FaceList.back().Status, 2);
    EXPECT_TRUE(modCSG::IsSolid(m));
}

}  // namespace
