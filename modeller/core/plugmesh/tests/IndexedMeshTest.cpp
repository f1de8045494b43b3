// The indexed mesh, its build and write-back, detessellation, the face
// helpers and the affected points.
#include "plugmesh/testing/PlugMeshSupport.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <tuple>

#include <meshedit/GeometryTrap.h>
#include <meshedit/ModConvexity.h>
#include <meshedit/modAffectedVertices.h>
#include <meshedit/modColinear.h>
#include <meshedit/modFace.h>
#include <plugmesh/FaceBatch.h>
#include <plugmesh/modIndex.h>
#include <plugmesh/modRMFace.h>
#include <plugmesh/modTessellateFace.h>
#include <plugmesh/modZTRMesh.h>
#include <plugmesh/modZTRMeshDetessellate.h>

namespace {

using namespace plugtest;
using modZTRMesh::IndexedFace;
using modZTRMesh::IndexedMesh;

// The steps in reverse order, so that no step can lean on one before it.
void Backwards(size_t n, const std::function<void(size_t)>& body) {
    for (size_t i = n; i-- > 0;) body(i);
}

// The steps on four threads at once, in no set order.
void OnThreads(size_t n, const std::function<void(size_t)>& body) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (size_t i = next++; i < n; i = next++) body(i);
        });
    for (std::thread& thread : threads) thread.join();
}

TEST_F(MeshLibraryTest, CubeBuildsEightPointsAndFindsNeighboursAcrossEveryEdge) {
    auto cube = Cube();
    IndexedMesh m;
    modZTRMesh::BuildFromObject(*cube, m, true);
    EXPECT_EQ(m.PointListCount, 8);
    ASSERT_EQ(m.FaceList.size(), 6u);
    EXPECT_EQ(m.EdgeIndex.size(), 24u);
    for (int32_t f = 0; f < 6; ++f)
        for (int32_t k = 0; k < 4; ++k) {
            std::array<int32_t, 2> e{};
            modZTRMesh::GetFaceEdge(m.FaceList[size_t(f)], k, e);
            int32_t g = -1, d = -1;
            ASSERT_TRUE(modZTRMesh::FindOppositeEdge(m, e, g, d));
            std::array<int32_t, 2> back{};
            modZTRMesh::GetFaceEdge(m.FaceList[size_t(g)], d, back);
            EXPECT_NE(g, f);
            EXPECT_EQ(back, (std::array<int32_t, 2>{e[1], e[0]}));
        }
    EXPECT_TRUE(Near(m.BoxMin, {-1, -1, -1}));
    EXPECT_TRUE(Near(m.Center, {0, 0, 0}));
    EXPECT_NEAR(m.Radius, std::sqrt(3.0f), 1e-5f);
    const ZGXVector boxNormals[6] = {{0, -1, 0}, {0, 1, 0},  {0, 0, -1},
                                     {0, 0, 1},  {-1, 0, 0}, {1, 0, 0}};
    for (int f = 0; f < 6; ++f) EXPECT_TRUE(Near(m.BoxFaceList[size_t(f)].Normal, boxNormals[f]));
}

TEST_F(MeshLibraryTest, BuildDropsRepeatsAndWriteBackKeepsOnlyUsedPoints) {
    // (A,B,C,A) and (A,A,B,C) -> triangles; (A,A,B) and (A,B,A) dropped, and
    // so are (A,B,A,C) and (A,B,C,A,D), which meet A twice apart.
    const std::vector<ZGXVector> at = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 2, 0}};
    struct Case {
        std::vector<int32_t> face;
        size_t corners;  // 0: dropped
    } cases[] = {{{0, 1, 2, 0}, 3}, {{0, 0, 1, 2}, 3}, {{0, 0, 1}, 0},
                 {{0, 1, 0}, 0},    {{0, 1, 0, 3}, 0}, {{0, 1, 2, 0, 3}, 0}};
    for (const auto& c : cases) {
        auto mesh = MakeMesh(*sg, at, {c.face});
        IndexedMesh m;
        modZTRMesh::BuildFromObject(*mesh, m, false);
        EXPECT_EQ(m.FaceList.size(), c.corners ? 1u : 0u);
        if (c.corners) {
            EXPECT_EQ(m.FaceList[0].PointList.size(), c.corners);
        }
    }

    IndexedMesh m;
    for (int i = 0; i < 6; ++i) m.PointList.push_back({float(i), float(i * i), 0});
    m.PointListCount = 6;
    IndexedFace f;
    modZTRMesh::InitFace(f, 2);
    f.PointList = {0, 1, 2};
    modZTRMesh::AddFace(m, f, true);
    f.PointList = {2, 3, 5};
    f.Color = 77;
    modZTRMesh::AddFace(m, f, true);
    modZTRMesh::DeleteFace(m, 0);
    auto back = modZTRMesh::BuildObject(*sg, m);
    EXPECT_EQ(back->GetPointCount(), 3);
    ASSERT_EQ(back->GetFaceCount(), 1);
    EXPECT_EQ(Corners(*back, 0), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(ColorOf(*back, 0), 77);
    modZTRMesh::DeleteFace(m, 1);
    EXPECT_EQ(modZTRMesh::BuildObject(*sg, m)->GetPointCount(), 0);
}

TEST_F(MeshLibraryTest, RefusedFacesChangeNothingAndLargeFaceIndexesRegister) {
    IndexedMesh m;
    m.PointList = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    m.PointListCount = 4;
    IndexedFace f;
    modZTRMesh::InitFace(f, 2);
    f.PointList = {0, 1, 2};
    modZTRMesh::AddFace(m, f, true);
    const auto error = com::testing::RaisedError([&] { modZTRMesh::AddFace(m, f, true); });
    EXPECT_EQ(error.Number(), modZTRMesh::kIntersectionFailure);
    EXPECT_EQ(error.Source(), "modZTRMesh");
    EXPECT_EQ(m.FaceList.size(), 1u);
    f.PointList = {0, 1, 3, 1};  // runs twice along (1, 3)? no: along 1->3 and 1->0
    f.PointList = {0, 1, 0, 1};
    EXPECT_NE(com::testing::RaisedError([&] { modZTRMesh::AddFace(m, f, false); }).Number(), 0);
    EXPECT_EQ(m.FaceList.size(), 1u);
    // Without the check a face along a held edge is stored, none of its edges held.
    f.PointList = {0, 1, 3};
    EXPECT_EQ(com::testing::RaisedError([&] { modZTRMesh::AddFace(m, f, false); }).Number(), 457);
    EXPECT_EQ(m.FaceList.size(), 2u);
    EXPECT_EQ(m.EdgeIndex.size(), 3u);

    m.FaceList.resize(300000, m.FaceList[0]);
    f.PointList = {3, 2, 1};
    EXPECT_EQ(modZTRMesh::AddFace(m, f, true), 300000);
    int32_t g = 0, d = 0;
    EXPECT_TRUE(modZTRMesh::FindOppositeEdge(m, {3, 1}, g, d));
    EXPECT_EQ(g, 300000);
    EXPECT_EQ(d, 2);
}

// A face along an edge a face before it holds is left out with the check
// and kept without its edges without it, and a triangle meeting a point
// twice is left out; the per-face work spread (here in reverse order)
// builds the same records and edges as the faces one by one.
TEST_F(MeshLibraryTest, BuildKeepsOrLeavesFacesOnHeldEdgesAsAddFaceDoesSpreadOrNot) {
    auto mesh = MakeMesh(*sg, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5f}},
                         {{0, 1, 2}, {1, 3, 2}, {0, 1, 3}, {2, 3, 0}});
    auto same = [](const ZGXVector& a, const ZGXVector& b) {
        return a.x == b.x && a.Y == b.Y && a.Z == b.Z;
    };
    auto sameAll = [&](const auto& a, const auto& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
    };
    const struct {
        bool check, degenerate;
        size_t faces, edges;
    } cases[] = {
        {true, false, 3, 9}, {false, false, 4, 9}, {true, true, 2, 6}, {false, true, 3, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.check ? "checked" : "unchecked") +
                     (c.degenerate ? ", second face degenerate" : ""));
        meshedit::MeshGeometry g = meshedit::ReadMeshGeometry(*mesh);
        const size_t stride = size_t(g.Stride()), second = 1 + 3 * stride;
        // The second face's second corner at its first corner's point.
        if (c.degenerate) g.data.at(second + 1 + stride) = g.data.at(second + 1);
        IndexedMesh alone;
        modZTRMesh::BuildFromGeometry(*mesh, g, alone, c.check);
        ASSERT_EQ(alone.FaceList.size(), c.faces);
        // The face along the held edge 0 -> 1 holds none of its own.
        EXPECT_EQ(alone.EdgeIndex.size(), c.edges);
        EXPECT_EQ(alone.EdgeIndex.Find(0, 1)->Face, 0);
        for (const modZTRMesh::Spread& by :
             {modZTRMesh::Spread(Backwards), modZTRMesh::Spread(OnThreads)}) {
            IndexedMesh spread;
            modZTRMesh::BuildFromGeometry(*mesh, g, spread, c.check, by);
            ASSERT_EQ(spread.FaceList.size(), alone.FaceList.size());
            EXPECT_EQ(spread.EdgeIndex.size(), alone.EdgeIndex.size());
            alone.EdgeIndex.ForEach([&](int32_t a, int32_t b, modZTRMesh::EdgeRef ref) {
                const modZTRMesh::EdgeRef* held = spread.EdgeIndex.Find(a, b);
                ASSERT_NE(held, nullptr) << a << " " << b;
                EXPECT_EQ(held->Face, ref.Face);
                EXPECT_EQ(held->Corner, ref.Corner);
            });
            for (size_t f = 0; f < alone.FaceList.size(); ++f) {
                const IndexedFace &a = alone.FaceList[f], &b = spread.FaceList[f];
                EXPECT_EQ(std::vector<int32_t>(a.PointList.begin(), a.PointList.end()),
                          std::vector<int32_t>(b.PointList.begin(), b.PointList.end()));
                EXPECT_EQ(a.EdgeMarkList.size(), a.PointList.size());
                EXPECT_TRUE(same(a.Normal, b.Normal));
                EXPECT_FALSE(same(a.Normal, {}));
                EXPECT_TRUE(sameAll(a.EdgeOriginList, b.EdgeOriginList));
                EXPECT_TRUE(sameAll(a.EdgeNormalList, b.EdgeNormalList));
                EXPECT_EQ(a.EdgeNormalList.size(), a.PointList.size());
                EXPECT_EQ(a.Color, b.Color);
            }
        }
    }
}

// A batch whose edges are filed at Flush holds, once flushed, the faces and
// edges of one that files them as it goes, whatever order the steps run in;
// before the Flush the mesh holds nothing of it.
TEST_F(MeshLibraryTest, BatchFilingEdgesAtFlushEndsAsOneFilingThemAtOnce) {
    IndexedMesh base;
    modZTRMesh::BuildFromObject(*Cube(), base, true);
    const modZTRMesh::Spread backwards = Backwards;
    auto build = [&](bool edgesLater, const modZTRMesh::Spread& spread) {
        IndexedMesh m;
        m.PointList = base.PointList;
        m.PointListCount = base.PointListCount;
        modZTRMesh::FaceBatch batch(m, spread, edgesLater);
        for (size_t f = 0; f < base.FaceList.size(); ++f) {
            const auto& corners = base.FaceList[f].PointList;
            EXPECT_EQ(batch.Add({corners.data(), corners.size()}, int32_t(f), 2), int32_t(f));
        }
        EXPECT_EQ(m.EdgeIndex.size(), edgesLater ? 0u : 24u);
        EXPECT_TRUE(m.FaceList.empty());
        batch.Flush();
        return m;
    };
    const IndexedMesh plain = build(false, {});
    for (const auto& spread : {modZTRMesh::Spread{}, backwards, modZTRMesh::Spread(OnThreads)}) {
        const IndexedMesh later = build(true, spread);
        ASSERT_EQ(later.FaceList.size(), plain.FaceList.size());
        EXPECT_EQ(later.EdgeIndex.size(), plain.EdgeIndex.size());
        plain.EdgeIndex.ForEach([&](int32_t a, int32_t b, modZTRMesh::EdgeRef ref) {
            const modZTRMesh::EdgeRef* held = later.EdgeIndex.Find(a, b);
            ASSERT_NE(held, nullptr);
            EXPECT_EQ(held->Face, ref.Face);
            EXPECT_EQ(held->Corner, ref.Corner);
        });
        for (size_t f = 0; f < plain.FaceList.size(); ++f) {
            const IndexedFace &a = plain.FaceList[f], &b = later.FaceList[f];
            EXPECT_TRUE(std::equal(a.PointList.begin(), a.PointList.end(), b.PointList.begin(),
                                   b.PointList.end()));
            EXPECT_EQ(b.Color, int32_t(f));
            EXPECT_EQ(b.Status, 2);
            EXPECT_EQ(std::memcmp(&a.Normal, &b.Normal, sizeof a.Normal), 0);
            EXPECT_TRUE(modZTRMesh::HoldsItsEdges(later, int32_t(f)));
        }
    }
}

// The weld with the work spread takes every point as its own only when no
// two are equal: a point within the tolerance of an earlier one still merges
// into it, and one that is not a number still equals nothing, exactly as
// when the points go in one by one.
TEST_F(MeshLibraryTest, BuildWithSpreadWeldsPointsAsOneByOne) {
    auto mesh = MakeMesh(*sg, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5f}},
                         {{0, 1, 2}, {1, 3, 2}, {2, 3, 0}});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        ZGXVector extra;
        bool used;
        int32_t points;
    } cases[] = {{"apart", {2, 2, 2}, true, 5},
                 {"near an earlier one", {1.00005f, 0, 0}, true, 4},
                 {"not a number", {nan, 0, 0}, false, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        meshedit::MeshGeometry g = meshedit::ReadMeshGeometry(*mesh);
        g.points.resize(size_t(g.pointCount));
        g.points.push_back(c.extra);
        ++g.pointCount;
        // The second face's first corner at the extra point.
        const size_t second = 1 + 3 * size_t(g.Stride());
        ASSERT_EQ(g.data.at(second), 3);
        if (c.used) g.data.at(second + 1) = g.pointCount - 1;
        IndexedMesh alone;
        modZTRMesh::BuildFromGeometry(*mesh, g, alone, true);
        EXPECT_EQ(alone.PointListCount, c.points);
        for (const modZTRMesh::Spread& by :
             {modZTRMesh::Spread(Backwards), modZTRMesh::Spread(OnThreads)}) {
            IndexedMesh spread;
            modZTRMesh::BuildFromGeometry(*mesh, g, spread, true, by);
            ASSERT_EQ(spread.PointListCount, alone.PointListCount);
            for (int32_t i = 0; i < alone.PointListCount; ++i) {
                const ZGXVector &a = alone.PointList[size_t(i)], &b = spread.PointList[size_t(i)];
                EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << i;
            }
            ASSERT_EQ(spread.FaceList.size(), alone.FaceList.size());
            for (size_t f = 0; f < alone.FaceList.size(); ++f)
                EXPECT_EQ(std::vector<int32_t>(spread.FaceList[f].PointList.begin(),
                                               spread.FaceList[f].PointList.end()),
                          std::vector<int32_t>(alone.FaceList[f].PointList.begin(),
                                               alone.FaceList[f].PointList.end()));
            // The welds answer alike for every point given.
            for (const ZGXVector& p : g.points)
                EXPECT_EQ(spread.PointHash.Find(p, spread.PointList),
                          alone.PointHash.Find(p, alone.PointList));
        }
    }
}

// Edges come and go as a cut and a repair add and delete faces: after each
// change every edge still held is found with its face, every freed one is
// not, and an erase by a face that does not hold the edge keeps it.
// A triangle's edges go in together or, when one is held, not at all.
TEST_F(MeshLibraryTest, EdgeTableAnswersAsAMapWhileEdgesComeAndGo) {
    modZTRMesh::EdgeTable table;
    // Each held edge's face and corner.
    std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>> held;
    std::mt19937 random(11);
    // Few starts and ends, so that runs of keys collide and erases move them.
    std::uniform_int_distribution<int32_t> point(0, 60);
    for (int32_t step = 0; step < 20000; ++step) {
        const int32_t a = point(random), b = point(random), c = point(random);
        const auto it = held.find({a, b});
        const auto pick = random() % 6;
        if (pick == 0 && a != b && b != c && c != a) {
            const std::array<int32_t, 3> corners{a, b, c};
            bool free = true;
            for (size_t k = 0; k < 3; ++k)
                free = free && !held.count({corners[k], corners[(k + 1) % 3]});
            EXPECT_EQ(table.InsertAllNew(corners, {step, 0}), free);
            if (free)
                for (size_t k = 0; k < 3; ++k)
                    held[{corners[k], corners[(k + 1) % 3]}] = {step, int32_t(k)};
        } else if (pick % 3 != 0) {
            EXPECT_EQ(table.Insert(a, b, {step, step % 5}), it == held.end());
            if (it == held.end()) held[{a, b}] = {step, step % 5};
        } else if (it != held.end()) {
            table.Erase(a, b, it->second.first + 1);  // not the holder: kept
            table.Erase(a, b, it->second.first);
            held.erase(it);
        }
        if (step % 97 != 0) continue;
        ASSERT_EQ(table.size(), held.size());
        for (int32_t s = 0; s <= 60; ++s)
            for (int32_t e = 0; e <= 60; ++e) {
                const modZTRMesh::EdgeRef* found = table.Find(s, e);
                const auto want = held.find({s, e});
                ASSERT_EQ(found != nullptr, want != held.end()) << s << " " << e;
                if (found) {
                    EXPECT_EQ(found->Face, want->second.first);
                    EXPECT_EQ(found->Corner, want->second.second);
                }
            }
    }
    EXPECT_EQ(table.Find(-1, 0), nullptr);
    EXPECT_EQ(modZTRMesh::EdgeTable().Find(0, 0), nullptr);
}

TEST_F(MeshLibraryTest, PointHashMergesAcrossCellBoundariesLikeALinearSearch) {
    std::vector<ZGXVector> list;
    int32_t count = 0;
    modIndex::PointHash hash;
    EXPECT_EQ(modIndex::IndexPoint({0.99998f, 0, 0}, list, count, hash), 0);
    EXPECT_EQ(modIndex::IndexPoint({1.00003f, 0.00005f, 0}, list, count, hash), 0);
    EXPECT_EQ(modIndex::IndexPoint({1.0002f, 0, 0}, list, count, hash), 1);
    // Either side of a cell border, on every axis.
    const float b = (1025 - 0.3711f) / 1024;
    EXPECT_EQ(modIndex::IndexPoint({b - 0.00004f, b - 0.00004f, b - 0.00004f}, list, count, hash),
              2);
    EXPECT_EQ(modIndex::IndexPoint({b + 0.00004f, b + 0.00004f, b + 0.00004f}, list, count, hash),
              2);
    EXPECT_EQ(count, 3);
    // Far and non-finite places: equal far points merge, NaN equals nothing.
    EXPECT_EQ(modIndex::IndexPoint({3e38f, -3e38f, 0}, list, count, hash), 3);
    EXPECT_EQ(modIndex::IndexPoint({3e38f, -3e38f, 0}, list, count, hash), 3);
    EXPECT_EQ(modIndex::IndexPoint({NAN, 0, 0}, list, count, hash), 4);
    EXPECT_EQ(modIndex::IndexPoint({NAN, 0, 0}, list, count, hash), 5);
}

TEST_F(MeshLibraryTest, DetessellationJoinsFlatConvexPairsOnly) {
    struct Case {
        const char* name;
        std::vector<ZGXVector> at;
        bool joined;
    } cases[] = {
        {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true},
        {"concave", {{0, 0, 0}, {1, 0, 0}, {0.2f, 0.2f, 0}, {0, 1, 0}}, false},
        {"tilted", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.5f}}, false},
    };
    for (const auto& c : cases) {
        auto mesh = MakeMesh(*sg, c.at, {{0, 1, 2}, {0, 2, 3}});
        com::Ref<meshedit::Face> face;
        mesh->GetFace(0, face);
        face->SetColor(11);
        mesh->GetFace(1, face);
        face->SetColor(22);
        IndexedMesh m;
        modZTRMesh::BuildFromObject(*mesh, m, false);
        modZTRMeshDetessellate::Detessellate(*sg, m, false);
        auto back = modZTRMesh::BuildObject(*sg, m);
        ASSERT_EQ(back->GetFaceCount(), c.joined ? 1 : 2) << c.name;
        if (!c.joined) continue;
        // From the end of the shared edge (2 -> 0) around the first triangle.
        EXPECT_TRUE(Near(Positions(*back, 0)[0], {0, 0, 0})) << c.name;
        EXPECT_EQ(Positions(*back, 0).size(), 4u);
        EXPECT_EQ(ColorOf(*back, 0), 11);
    }
    // A flat fan around a hexagon's centre collapses into one face.
    std::vector<ZGXVector> at = {{0, 0, 0}};
    std::vector<std::vector<int32_t>> fan;
    for (int i = 0; i < 6; ++i) {
        at.push_back({std::cos(float(i) * 1.0471976f), std::sin(float(i) * 1.0471976f), 0});
        fan.push_back({0, 1 + i, 1 + (i + 1) % 6});
    }
    auto hex = MakeMesh(*sg, at, fan);
    IndexedMesh m;
    modZTRMesh::BuildFromObject(*hex, m, false);
    modZTRMeshDetessellate::Detessellate(*sg, m, false);
    EXPECT_EQ(modZTRMesh::BuildObject(*sg, m)->GetFaceCount(), 1);
}

TEST_F(MeshLibraryTest, DetessellationDropsOneStraightCornerFromBothSides) {
    // Top: A and B meet at s = (1, 1) on the straight line y = 1; below it C
    // and D hold the other sides of (p, s) and (s, n).
    const std::vector<ZGXVector> at = {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {0, 2, 0},
                                       {0, 1, 0}, {0, 0, 0}, {2, 0, 0}};
    auto mesh = MakeMesh(*sg, at, {{0, 1, 2, 3}, {4, 0, 3}, {5, 0, 4}, {5, 6, 1, 0}});
    IndexedMesh m;
    modZTRMesh::BuildFromObject(*mesh, m, false);
    modZTRMeshDetessellate::Detessellate(*sg, m, false);
    auto back = modZTRMesh::BuildObject(*sg, m);
    ASSERT_EQ(back->GetFaceCount(), 2);
    EXPECT_EQ(back->GetPointCount(), 6);
    EXPECT_FALSE(HasPoint(*back, {1, 1, 0}));
    EXPECT_EQ(Positions(*back, 0).size(), 4u);
    EXPECT_EQ(Positions(*back, 1).size(), 4u);
}

TEST_F(MeshLibraryTest, PairsOnlyJoinNextFacesWithinTheLooseTolerance) {
    // Tilted by 0.005: within 0.01, beyond 0.001.
    auto mesh =
        MakeMesh(*sg, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.005f}}, {{0, 1, 2}, {0, 2, 3}});
    for (bool pairs : {true, false}) {
        IndexedMesh m;
        modZTRMesh::BuildFromObject(*mesh, m, false);
        modZTRMeshDetessellate::Detessellate(*sg, m, pairs);
        EXPECT_EQ(modZTRMesh::BuildObject(*sg, m)->GetFaceCount(), pairs ? 1 : 2);
    }
}

TEST_F(MeshLibraryTest, JoinsDecidedAheadAreTheSameInTheSameOrder) {
    // A grid flat on one half and bumpy on the other, each cell's diagonal
    // at random: some neighbours join within either tolerance, some do not,
    // and many faces lie ahead. Then the same with some triangles twice: a
    // copy is kept without its edges, and joins with it take the long way,
    // or raise.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> bump(0, 0.03f);
    constexpr int kCells = 40;
    std::vector<ZGXVector> at;
    for (int y = 0; y <= kCells; ++y)
        for (int x = 0; x <= kCells; ++x)
            at.push_back({float(x), float(y), x < kCells / 2 ? 0 : bump(random)});
    std::vector<std::vector<int32_t>> triangles;
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) {
            const int32_t a = y * (kCells + 1) + x, b = a + 1, c = b + kCells + 1, d = c - 1;
            if (random() % 2)
                triangles.insert(triangles.end(), {{a, b, c}, {a, c, d}});
            else
                triangles.insert(triangles.end(), {{b, c, d}, {b, d, a}});
        }
    std::vector<std::vector<int32_t>> doubled;
    for (size_t t = 0; t < triangles.size(); ++t) {
        doubled.push_back(triangles[t]);
        if (t % 150 == 6) doubled.push_back(triangles[t]);
    }
    // And the rows as strips after a lone triangle: each triangle may join
    // the next, so a join decided ahead may be for a triangle that an
    // earlier join deletes, and the next face's turn must decide.
    const auto lone = int32_t(at.size());
    at.insert(at.end(), {{0, 0, 50}, {1, 0, 50}, {0, 1, 50}});
    std::vector<std::vector<int32_t>> strips = {{lone, lone + 1, lone + 2}};
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) {
            const int32_t a = y * (kCells + 1) + x, b = a + 1, c = b + kCells + 1, d = c - 1;
            strips.insert(strips.end(), {{a, b, d}, {b, c, d}});
        }
    // The faces left, the edges held (start, end, face, corner) and the
    // error raised.
    using Joined =
        std::tuple<std::vector<std::vector<int32_t>>, std::vector<std::array<int32_t, 4>>, int32_t>;
    for (const auto* outlines : {&triangles, &doubled, &strips}) {
        auto mesh = MakeMesh(*sg, at, *outlines);
        for (bool pairs : {true, false}) {
            auto joined = [&](const modZTRMeshDetessellate::Spread& spread) {
                IndexedMesh m;
                modZTRMesh::BuildFromObject(*mesh, m, false);
                int32_t raised = 0;
                try {
                    modZTRMeshDetessellate::Detessellate(*sg, m, pairs, spread);
                } catch (const com::Error& e) {
                    raised = e.Number();
                }
                Joined out{{}, {}, raised};
                for (const auto& f : m.FaceList)
                    if (!f.Deleted)
                        std::get<0>(out).emplace_back(f.PointList.begin(), f.PointList.end());
                m.EdgeIndex.ForEach([&](int32_t start, int32_t end, const modZTRMesh::EdgeRef& r) {
                    std::get<1>(out).push_back({start, end, r.Face, r.Corner});
                });
                std::sort(std::get<1>(out).begin(), std::get<1>(out).end());
                return out;
            };
            const auto inTurn = joined({});
            // Looked at backwards, so that no answer can lean on one before it.
            const auto ahead = joined([](size_t n, const std::function<void(size_t)>& body) {
                for (size_t i = n; i-- > 0;) body(i);
            });
            const char* name = pairs ? "pairs" : "any neighbours";
            EXPECT_EQ(ahead, inTurn) << name
                                     << (outlines == &doubled  ? ", some twice"
                                         : outlines == &strips ? ", strips"
                                                               : "");
            const auto& faces = std::get<0>(inTurn);
            const auto kept =
                std::count_if(faces.begin(), faces.end(),
                              [](const std::vector<int32_t>& f) { return f.size() == 3; });
            EXPECT_GT(kept, 0) << name;
            EXPECT_LT(size_t(kept), faces.size()) << name;
        }
    }
}

TEST_F(MeshLibraryTest, TwoTrianglesJoinExactlyWhenTheCornerAndConvexityTestsSayTheyMay) {
    // Around each tolerance: a fold of the square, a corner near straight,
    // the same at other sizes and away from the origin. The join must agree
    // with the tests on the joined outline, however the join comes to it.
    struct Family {
        const char* name;
        float scale, offset, fold, bend;
        float x;  // of the last corner; at 1 the corner before it is straight
    } families[] = {
        {"folds", 1, 0, 0.03f, 0, 0.2f},
        {"near-straight corners", 1, 0, 0, 0.04f, 1},
        {"both, small and far out", 0.001f, 5, 0.03f, 0.04f, 1},
        {"both, larger", 50, -3, 0.002f, 0.04f, 1},
    };
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1, 1);
    for (const auto& f : families) {
        int agreed[2][2] = {};
        for (int round = 0; round < 300; ++round) {
            const float dz = f.fold * unit(random), dx = f.bend * unit(random);
            auto at = [&](float x, float y, float z) {
                return ZGXVector{f.offset + f.scale * x, f.offset + f.scale * y,
                                 f.offset + f.scale * z};
            };
            const std::vector<ZGXVector> points = {at(0, 0, 0), at(1, 0, 0), at(1, 1, 0),
                                                   at(f.x + dx, 2, dz)};
            auto mesh = MakeMesh(*sg, points, {{0, 1, 2}, {0, 2, 3}});
            for (bool pairs : {false, true}) {
                IndexedMesh m;
                modZTRMesh::BuildFromObject(*mesh, m, false);
                ASSERT_EQ(m.FaceList.size(), 2u);
                int32_t g = 0, d = 0;
                ASSERT_TRUE(modZTRMesh::FindOppositeEdge(
                    m, {m.FaceList[0].PointList[2], m.FaceList[0].PointList[0]}, g, d));
                std::vector<ZGXVector> outline;
                std::vector<int32_t> indexes;
                modZTRMeshDetessellate::BuildJoinedPolygon(m, 0, 2, g, d, outline, indexes);
                bool straight = false;
                for (int32_t i = 0; i < int32_t(outline.size()); ++i) {
                    std::array<ZGXVector, 3> corner{};
                    modFace::GetCornerPoints(outline, i, corner);
                    straight = straight || modColinear::IsColinear(*sg, corner);
                }
                const bool expected =
                    pairs ? ModConvexity::IsPolygonConvex(*sg, outline, true)
                          : !straight && ModConvexity::IsPolygonConvex(*sg, outline, false);
                const bool joined =
                    pairs ? modZTRMeshDetessellate::JoinAdjacentFaces(*sg, m, 0, 2, g, d)
                          : modZTRMeshDetessellate::JoinFaces(*sg, m, 0, 2, g, d);
                EXPECT_EQ(joined, expected) << f.name << " round " << round << " dz " << dz
                                            << " dx " << dx << (pairs ? " pairs" : "");
                ++agreed[pairs][expected];
            }
        }
        // Both answers occur, so each family crossed its tolerance.
        for (int pairs = 0; pairs < 2; ++pairs) {
            EXPECT_GT(agreed[pairs][0], 0) << f.name;
            EXPECT_GT(agreed[pairs][1], 0) << f.name;
        }
    }
}

TEST_F(MeshLibraryTest, DeletingAFaceKeepsTheOthersWithTheirAttributes) {
    auto mesh = MakeMesh(*sg, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}},
                         {{0, 1, 2}, {0, 2, 3}, {1, 4, 2}, {0, 1, 2, 3}});
    std::vector<float> us;
    for (int32_t f = 0; f < 4; ++f) {
        com::Ref<meshedit::Face> face;
        mesh->GetFace(f, face);
        face->SetColor(100 + f);
        face->SetTextureTopology(f & 1, 1);
        face->SetTextureCoordinates(1, 0.25f * float(f), 0.5f);
    }
    for (int32_t f = 0; f < 4; ++f) {
        com::Ref<meshedit::Face> face;
        mesh->GetFace(f, face);
        float tu = 0, tv = 0;
        face->GetTextureCoordinates(1, tu, tv);
        us.push_back(tu);
    }
    mesh->SetCreasingFactor(45);
    modRMFace::DeleteFaces(*sg, *mesh, {1, 1}, false);
    ASSERT_EQ(mesh->GetFaceCount(), 3);
    EXPECT_EQ(mesh->GetPointCount(), 5);
    EXPECT_EQ(mesh->CreasingFactor(), 45);
    const int32_t was[] = {0, 2, 3};
    for (int32_t f = 0; f < 3; ++f) {
        com::Ref<meshedit::Face> face;
        mesh->GetFace(f, face);
        EXPECT_EQ(face->GetColor(), 100 + was[f]);
        int32_t u = -1, v = -1;
        face->GetTextureTopology(u, v);
        EXPECT_EQ(u != 0, (was[f] & 1) != 0);
        float tu = 0, tv = 0;
        face->GetTextureCoordinates(1, tu, tv);
        EXPECT_FLOAT_EQ(tu, us[size_t(was[f])]);
    }
    modRMFace::DeleteFaces(*sg, *mesh, {}, true);
    EXPECT_EQ(mesh->GetFaceCount(), 3);
    modRMFace::DeleteFaces(*sg, *mesh, {0, 1, 2}, true);
    EXPECT_EQ(mesh->GetPointCount(), 0);
    EXPECT_EQ(mesh->GetFaceCount(), 0);
    EXPECT_EQ(
        com::testing::RaisedError([&] { modRMFace::DeleteFaces(*sg, *mesh, {3}, false); }).Source(),
        "modRMFace");
}

// Joining in one pass leaves what the copies step by step leave: points,
// normals, faces, and every face's colour, wrap, material and corners'
// texture coordinates; a front without points takes the steps.
TEST_F(MeshLibraryTest, FacesPutFirstMatchTheStepByStepCopies) {
    const auto shared = sg->CreateMaterial(5.0f);
    auto dress = [&](meshedit::Mesh& mesh, int32_t seed) {
        for (int32_t f = 0; f < mesh.GetFaceCount(); ++f) {
            com::Ref<meshedit::Face> face;
            mesh.GetFace(f, face);
            face->SetColor(seed + f);
            face->SetTextureTopology(f & 1, (f + seed) & 1);
            if ((f + seed) % 3 == 0) face->SetMaterial(shared);
            for (int32_t k = 0; k < face->GetPointCount(); ++k)
                face->SetTextureCoordinates(k, 0.1f * float(seed + f), 0.01f * float(k));
        }
    };
    auto object = [&] {
        auto mesh =
            MakeMesh(*sg, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {9, 9, 9}},
                     {{0, 1, 2}, {0, 2, 3}, {1, 4, 2}, {0, 1, 2, 3}});
        dress(*mesh, 10);
        return mesh;
    };
    auto front = [&](bool empty) {
        if (empty) return sg->CreateObject();
        auto mesh = MakeMesh(*sg, {{5, 5, 5}, {7, 5, 5}, {6, 6, 5}, {3, 3, 3}}, {{2, 1, 0}});
        dress(*mesh, 20);
        return mesh;
    };
    auto state = [](meshedit::Mesh& mesh) {
        int32_t points = 1000, normals = 1000, count = 1000;
        std::vector<ZGXVector> p, n;
        std::vector<int32_t> data;
        mesh.GetGeometry(points, p, normals, n, count, data);
        std::vector<float> out;
        for (const auto& v : p) out.insert(out.end(), {v.x, v.Y, v.Z});
        for (const auto& v : n) out.insert(out.end(), {v.x, v.Y, v.Z});
        for (int32_t i = 0; i < count; ++i) out.push_back(float(data[size_t(i)]));
        for (int32_t f = 0; f < mesh.GetFaceCount(); ++f) {
            com::Ref<meshedit::Face> face;
            mesh.GetFace(f, face);
            int32_t u = 0, v = 0;
            face->GetTextureTopology(u, v);
            const bool material = face->RMFace()->GetMaterial().Get() != nullptr;
            out.insert(out.end(), {float(face->GetColor()), float(u), float(v), float(material)});
            for (int32_t k = 0; k < face->GetPointCount(); ++k) {
                float tu = 0, tv = 0;
                face->GetTextureCoordinates(k, tu, tv);
                out.insert(out.end(), {tu, tv});
            }
        }
        return out;
    };
    struct Case {
        std::vector<int32_t> left;
        bool emptyFront;
        int32_t faces;
    } cases[] = {{{1, 1}, false, 4},
                 {{}, false, 5},
                 {{3, 0, 1, 2}, false, 1},
                 {{2}, true, 3},
                 {{0, 1, 2, 3}, true, 0}};
    for (const auto& c : cases) {
        auto stepped = object(), joined = object();
        auto frontA = front(c.emptyFront), frontB = front(c.emptyFront);
        modRMFace::CopyMeshWithoutFaces(*sg, *frontA, *stepped, c.left, false);
        stepped->Clear();
        modRMFace::CopyMeshWithoutUnusedPoints(*stepped, *frontA);
        modRMFace::ReplaceWithFacesFirst(*sg, *joined, *frontB, c.left);
        EXPECT_EQ(joined->GetFaceCount(), c.faces);
        EXPECT_EQ(state(*joined), state(*stepped));
    }
    auto mesh = object();
    EXPECT_EQ(com::testing::RaisedError([&] {
                  modRMFace::ReplaceWithFacesFirst(*sg, *mesh, *front(false), {4});
              }).Source(),
              "modRMFace");
    EXPECT_EQ(mesh->GetFaceCount(), 4);
}

TEST_F(MeshLibraryTest, QuadTessellationEndsWithItsTwoTriangles) {
    auto mesh = MakeMesh(*sg, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}},
                         {{0, 1, 2, 3}, {1, 4, 2}});
    plugmesh::modTessellate::TessellateFace(*sg, 0, *mesh, true);
    ASSERT_EQ(mesh->GetFaceCount(), 3);
    EXPECT_EQ(Corners(*mesh, 0), (std::vector<int32_t>{1, 4, 2}));
    EXPECT_EQ(Corners(*mesh, 1), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Corners(*mesh, 2), (std::vector<int32_t>{0, 2, 3}));
}

TEST_F(MeshLibraryTest, AffectedPointsListTheSelectedPointFirst) {
    std::vector<ZGXVector> at(30);
    for (int i = 0; i < 30; ++i) at[size_t(i)] = {float(i), 0, 0};
    at[3] = at[10] = at[25] = {5.5f, 1, 1};
    auto mesh = MakeMesh(*sg, at, {{0, 1, 2}});
    ZintraSG::ZGXSelection s;
    s.SelectionType = ZintraSG::ZGXSelectPoint;
    s.ActivePoints = {10};
    s.ActivePointsCount = 1;
    modAffectedVertices::DetermineAffectedVertices(*mesh, s);
    EXPECT_EQ(s.AffectedPoints, (std::vector<int32_t>{10, 3, 25}));
    EXPECT_EQ(s.AffectedPointsCount, 3);
}

TEST_F(MeshLibraryTest, AffectedPointsFindNeighboursAcrossCellsOnly) {
    // The face's corner 0 (point 0) stands at p; point 3 is within the
    // tolerance of p or just beyond it, across cell borders on both sides.
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        ZGXVector p, other;
        std::vector<int32_t> affected;
    };
    const Case cases[] = {
        {{0.00019f, 0, 0}, {0.00021f, 0, 0}, {0, 1, 2, 3}},
        {{-0.00005f, 0, 0}, {0.00004f, 0, 0}, {0, 1, 2, 3}},
        {{0, -0.00015f, 7}, {0, -0.00025f, 7}, {0, 1, 2}},
        {{-3, 4, -0.00001f}, {-3.00009f, 4.00009f, 0.00008f}, {0, 1, 2, 3}},
        {{1, 1, 1}, {1, 1, 1.00011f}, {0, 1, 2}},
        {{1e13f, 0, 0}, {1e13f, 0, 0}, {0, 1, 2, 3}},  // far out, still equal
        {{inf, 0, 0}, {inf, 0, 0}, {1, 2}},            // equals nothing, not even itself
    };
    for (const auto& c : cases) {
        auto mesh = MakeMesh(*sg, {c.p, {5, 5, 5}, {6, 5, 5}, c.other}, {{0, 1, 2}});
        ZintraSG::ZGXSelection s;
        s.SelectionType = ZintraSG::ZGXSelectFace;
        s.ActiveFaces = {0};
        s.ActiveFacesCount = 1;
        modAffectedVertices::DetermineAffectedVertices(*mesh, s);
        EXPECT_EQ(s.AffectedPoints, c.affected) << c.p.x << " " << c.other.x;
    }
}

}  // namespace
