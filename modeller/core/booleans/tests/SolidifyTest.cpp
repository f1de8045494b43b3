// The open-edge test and the repair of open indexed meshes.
#include "BooleanSupport.h"

#include <booleans/modCSG.h>
#include <booleans/modZTRMeshSolidify.h>
#include <meshedit/modTessellate.h>

#include <algorithm>
#include <vector>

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

TEST_F(BooleanTest, AFirstLookThroughTheFacesThatMayBeOpenRepairsAsALookAtEveryFace) {
    // Triangle boxes with holes, and a flap beside one: given the faces
    // with an open edge, or those and some closed ones, the repair makes
    // the same faces as when it looks at every face.
    auto tris = ToMesh(*sg, Box({0, 0, 0}, {1, 1, 1}));
    modTessellate::TessellateMesh(*tris);
    Shape flap = Box({0, 0, 0}, {1, 1, 1});
    flap.points.insert(flap.points.end(), {{3, 3, 3}, {4, 3, 3}, {3, 4, 3}});
    flap.faces.push_back({8, 9, 10});
    auto flapped = ToMesh(*sg, flap);
    struct Case {
        const char* what;
        meshedit::Mesh* mesh;
        std::vector<int32_t> gone;
        bool withClosed;
    } cases[] = {
        {"a triangle gone", tris.Get(), {11}, false},
        {"two apart", tris.Get(), {0, 7}, false},
        {"two side by side, with closed faces", tris.Get(), {4, 5}, true},
        {"a flap", flapped.Get(), {}, true},
    };
    for (const auto& c : cases) {
        IndexedMesh every = Build(*c.mesh);
        for (int32_t f : c.gone) modZTRMesh::DeleteFace(every, f);
        IndexedMesh some = every;
        modZTRMeshSolidify::OpenEdges open;
        modZTRMeshSolidify::CollectOpenEdges(some, open);
        ASSERT_GT(open.Count(), 0) << c.what;
        std::vector<int32_t> mayBeOpen;
        for (const auto& e : open.Entries()) mayBeOpen.push_back(e.face);
        if (c.withClosed)
            for (int32_t f = 0; f < int32_t(some.FaceList.size()); f += 3) mayBeOpen.push_back(f);
        std::sort(mayBeOpen.begin(), mayBeOpen.end());
        mayBeOpen.erase(std::unique(mayBeOpen.begin(), mayBeOpen.end()), mayBeOpen.end());
        int32_t deletedEvery = 0, deletedSome = 0;
        const bool closed = modZTRMeshSolidify::MakeSolid(every, true, &deletedEvery);
        EXPECT_EQ(modZTRMeshSolidify::MakeSolid(some, true, &deletedSome, &mayBeOpen), closed)
            << c.what;
        EXPECT_TRUE(closed) << c.what;
        EXPECT_EQ(deletedSome, deletedEvery) << c.what;
        EXPECT_EQ(FaceCorners(some), FaceCorners(every)) << c.what;
    }
    // A face that is not there is refused before anything changes.
    IndexedMesh m = Build(*tris);
    modZTRMesh::DeleteFace(m, 3);
    for (const std::vector<int32_t>& bad : {std::vector<int32_t>{-1}, std::vector<int32_t>{12}}) {
        IndexedMesh copy = m;
        EXPECT_THROW(modZTRMeshSolidify::MakeSolid(copy, true, nullptr, &bad), com::Error);
        EXPECT_EQ(LiveFaces(copy), 11);
    }
}

}  // namespace
