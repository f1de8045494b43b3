// The visual build: which passes run for plain, smoothed, mirrored and patch
// objects, and the point refresh that only moves vertices and normals.
#include "ZintraSG/testing/MeshSupport.h"

#include <cmath>
#include <cstring>
#include <string>

using namespace ZintraSG;
using sgtest::AddCube;
using sgtest::AddTorus;
using sgtest::ErrorOf;

namespace {

// Drives the build of the shown mesh from the editable one. Tests shape the editable mesh, call
// Build, and then read the render mesh, the levels between the two and the display settings of
// both.
class VisualBuildTest : public sgtest::MeshTest {
protected:
    // With full set, everything is rebuilt from the editable mesh; without it, a build whose
    // structure still holds just refreshes points and normals in place.
    void Build(bool full) { object->BuildVisual({}, 0, full); }
    rm::MeshBuilder& Render() { return *object->RenderMeshBuilder(); }
    rm::MeshBuilder& Editable() { return *object->StandardMeshBuilder(); }

    // Moves every vertex of the editable mesh at from to to.
    void MoveCorner(const rm::Vector& from, const rm::Vector& to) {
        // The vertices are copied first, so a point already moved cannot match again. The
        // comparison is exact, so from must be the stored value to the bit.
        const auto vertices = Editable().Vertices();
        for (size_t v = 0; v < vertices.size(); ++v)
            if (vertices[v].x == from.x && vertices[v].y == from.y && vertices[v].z == from.z)
                object->SetPoint(int32_t(v), to.x, to.y, to.z);
    }

    // A control grid of 4 x 4 points in column runs, with its cells as faces.
    void AddGrid() {
        std::vector<ZGXVector> points;
        // Point (c, r) gets index c * 4 + r. The heights alternate between 0 and 1, so the grid
        // isn't flat.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) points.push_back({float(c), float(r), float((c + r) % 2)});
        std::vector<int32_t> data;
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) {
                data.push_back(4);
                // Goes round the cell: for c = 0 and r = 0 the corners are points 0, 1, 5 and 4.
                // Each index is followed by a normal index, 0 for the single normal passed below.
                for (int i : {c * 4 + r, c * 4 + r + 1, (c + 1) * 4 + r + 1, (c + 1) * 4 + r}) {
                    data.push_back(i);
                    data.push_back(0);
                }
            }
        // A corner count of 0 ends the face data, after nine cells of nine numbers each.
        data.push_back(0);
        com::Ref<ZintraFaceArray> faces;
        object->AddFaces(16, points, 1, {{0, 0, 1}}, data, faces);
        object->SetObjectType(ZGXPatch);
        // The run length must match the column runs above: 16 points at 4 a run make 4 runs.
        object->SetCurvePoints(4);
        object->SetCurveQuality(2.0f);
        object->SetCurveType(ZGXBezier);
    }
};

TEST_F(VisualBuildTest, PlainMeshIsShownDirectly) {
    AddCube(*object);
    // A stray vertex in the render mesh, to show that the build empties it even when nothing is to
    // be drawn from it.
    Render().AddVertex(0, 0, 0);
    Build(true);
    EXPECT_EQ(Render().GetVertexCount(), 0);
    EXPECT_EQ(Render().GetEnable(), rm::enable::Render);
    // Without smoothing or a mirror the editable mesh is itself what is seen, so it takes the
    // object's own quality instead of the wireframe.
    EXPECT_EQ(Editable().GetQuality(), object->Quality());
    EXPECT_EQ(Editable().GetEnable(), rm::enable::All);
    EXPECT_FALSE(object->ModelCurrent());  // nothing captured
    EXPECT_EQ(object->Level(0).PointListCount, 0);
    EXPECT_TRUE(object->RMDataCurrent());
}

TEST_F(VisualBuildTest, SmoothedMeshIsDividedAndShownOverAWireframe) {
    AddCube(*object);
    object->SetSmoothingLevel(2);
    Build(true);
    // Each division splits a four-sided face into four: 6 sides become 24 faces, then 96. The
    // levels past the chosen one stay empty.
    EXPECT_EQ(object->Level(1).FaceListCount, 24);
    EXPECT_EQ(object->Level(2).FaceListCount, 96);
    EXPECT_EQ(object->Level(3).FaceListCount, 0);
    EXPECT_EQ(object->Level(4).FaceListCount, 0);
    EXPECT_EQ(Render().GetFaceCount(), 96);
    EXPECT_EQ(Render().GetQuality(), object->Quality());
    EXPECT_EQ(Render().GetEnable(), rm::enable::Render);
    EXPECT_EQ(Editable().GetQuality(), rm::quality::FillWireframe);
    EXPECT_EQ(Editable().GetEnable(), rm::enable::All);
    EXPECT_TRUE(object->ModelCurrent());
    EXPECT_TRUE(object->RMDataCurrent());
    // Smoothed: the cube's corner has moved inwards.
    for (const auto& v : Render().Vertices()) EXPECT_LT(std::fabs(v.x), 1.0f - 1e-3f);
}

TEST_F(VisualBuildTest, PointRefreshOnlyMovesVerticesAndNormals) {
    AddCube(*object);
    object->SetSmoothingLevel(2);
    Build(true);
    // Holding a reference keeps the old face alive, so a refilled mesh cannot hand out a new face
    // at the same address and pass the comparison below.
    const com::Ref<rm::Face> face = Render().GetFace(0);
    const int32_t vertices = Render().GetVertexCount(), normals = Render().GetNormalCount();
    const auto before = Render().Vertices();

    MoveCorner({1, 1, 1}, {1.5f, 2, 1.5f});
    // Moving a point must leave the model current, as the refresh in place is meant for just this
    // state.
    ASSERT_TRUE(object->ModelCurrent());
    Build(false);
    EXPECT_EQ(Render().GetFace(0), face);  // not emptied and refilled
    EXPECT_EQ(Render().GetVertexCount(), vertices);
    EXPECT_EQ(Render().GetNormalCount(), normals);
    const auto refreshed = Render().Vertices();
    const auto refreshedNormals = Render().Normals();
    bool moved = false;
    // One changed x is enough: it shows that the move of the cage reached the smoothed vertices.
    for (size_t v = 0; v < refreshed.size(); ++v) moved = moved || refreshed[v].x != before[v].x;
    EXPECT_TRUE(moved);

    // A full build of the moved cube gives the same surface.
    Build(true);
    // A full build does replace the faces, which also proves that the identity check above can
    // tell the two paths apart.
    EXPECT_NE(Render().GetFace(0), face);
    // The counts must agree before the loop indexes both lists by the same v.
    ASSERT_EQ(Render().GetVertexCount(), vertices);
    for (size_t v = 0; v < refreshed.size(); ++v) {
        EXPECT_NEAR(refreshed[v].x, Render().Vertices()[v].x, 1e-5) << v;
        EXPECT_NEAR(refreshed[v].y, Render().Vertices()[v].y, 1e-5) << v;
        EXPECT_NEAR(refreshed[v].z, Render().Vertices()[v].z, 1e-5) << v;
    }
    for (size_t k = 0; k < refreshedNormals.size(); ++k)
        EXPECT_NEAR(refreshedNormals[k].x, Render().Normals()[k].x, 1e-5) << k;
}

// Two equal objects go through the same drag, one free to refresh just what depends on the moved
// points, the other forced to refresh everything. Their render meshes must agree to the bit after
// every step, so a partial refresh may not even round differently.
TEST_F(VisualBuildTest, RefreshOfTheMovedPointsLeavesWhatTheWholeRefreshLeaves) {
    struct Case {
        const char* name;
        int32_t levels;
        ZGXCondition condition;
        float angle, tension;
    };
    // The angle conditions and the tension are varied because they change how a point is smoothed,
    // and so what a moved point may affect.
    const Case cases[] = {{"one level", 1, ZGXGreaterThan, 0, 0},
                          {"two levels", 2, ZGXGreaterThan, 0, 0},
                          {"three levels, flat spots only, tension", 3, ZGXGreaterThan, 20, 0.25f},
                          {"sharp spots only", 2, ZGXLessThan, 170, 0}};
    // The drag's steps: where some points of the cage are now, off their
    // start.
    const std::vector<std::vector<std::pair<int, ZGXVector>>> steps = {
        {{0, {0.1f, 0, 0.2f}}},
        {{0, {0.2f, 0, 0.3f}}, {1, {0, 0.1f, 0}}},
        {},
        {{0, {0, 0, 0}}, {1, {0, 0, 0}}},
        {{37, {-0.3f, 0.2f, 0.1f}}, {38, {0.3f, 0, 0}}, {61, {0, 0, -0.4f}}, {95, {0.5f, 0.5f, 0}}},
    };
    for (const Case& c : cases) {
        // a follows the moved points; b, whose derived points are disturbed
        // before each step, has to refresh them all.
        auto a = sg->CreateObject(), b = sg->CreateObject();
        for (auto* o : {&a, &b}) {
            AddTorus(**o, 12, 8);
            (*o)->SetSmoothingLevel(c.levels);
            (*o)->SetSmoothingCondition(c.condition);
            (*o)->SetSmoothingAngle(c.angle);
            (*o)->SetSmoothingTension(c.tension);
            (*o)->BuildVisual({}, 0, true);
        }
        // A copy of the positions before any move. Offsets are added to these and don't pile up:
        // after the second step point 0 is 0.2 off in x, not 0.3.
        const auto start = a->StandardMeshBuilder()->Vertices();
        for (size_t k = 0; k < steps.size(); ++k) {
            // The third step moves nothing and the fourth puts points 0 and 1 back at their start;
            // both must still leave the two objects equal.
            for (auto [p, d] : steps[k]) {
                const rm::Vector& s = start[size_t(p)];
                a->SetPoint(p, s.x + d.x, s.y + d.Y, s.z + d.Z);
                b->SetPoint(p, s.x + d.x, s.y + d.Y, s.z + d.Z);
            }
            // Every case has at least one level, so this point exists. If b kept it, the shift by
            // 1 would show up as a difference from a.
            b->Level(1).PointList[0].Point.x += 1;
            a->BuildVisual({}, 0, false);
            b->BuildVisual({}, 0, false);
            const rm::MeshBuilder &ra = *a->RenderMeshBuilder(), &rb = *b->RenderMeshBuilder();
            // The sizes are asserted first because memcmp takes its length from a's lists and
            // would read past shorter ones of b.
            ASSERT_EQ(ra.Vertices().size(), rb.Vertices().size()) << c.name;
            ASSERT_EQ(ra.Normals().size(), rb.Normals().size()) << c.name;
            // Comparing bytes is stricter than comparing floats: 0 and -0 already count as
            // different.
            EXPECT_EQ(std::memcmp(ra.Vertices().data(), rb.Vertices().data(),
                                  ra.Vertices().size() * sizeof(rm::Vector)),
                      0)
                << c.name << ", step " << k << ": points";
            EXPECT_EQ(std::memcmp(ra.Normals().data(), rb.Normals().data(),
                                  ra.Normals().size() * sizeof(rm::Vector)),
                      0)
                << c.name << ", step " << k << ": normals";
        }
    }
}

// Every entry of every list and table, past the counts too.
void ExpectSameLevel(const ZGXObject& a, const ZGXObject& b, const std::string& what) {
    // The coordinates are compared as bytes, the rest by value. The links to the next entry count
    // too, here and for edges, normals and UVs, so lists of equal geometry that are chained
    // differently fail.
    auto samePoint = [](const ZGXPoint& p, const ZGXPoint& q) {
        return std::memcmp(&p.Point, &q.Point, sizeof p.Point) == 0 && p.Weight == q.Weight &&
               p.FaceList == q.FaceList && p.FaceCount == q.FaceCount && p.EdgeList == q.EdgeList &&
               p.EdgeCount == q.EdgeCount && p.NextPoint == q.NextPoint;
    };
    auto sameEdge = [](const ZGXEdge& e, const ZGXEdge& f) {
        return e.Point[0] == f.Point[0] && e.Point[1] == f.Point[1] && e.FaceList == f.FaceList &&
               e.FaceCount == f.FaceCount && e.ApplicationData == f.ApplicationData &&
               e.NextEdge == f.NextEdge;
    };
    auto sameFace = [](const ZGXFace& f, const ZGXFace& g) {
        // Corner lists of different length are told apart first, since the loop uses the same
        // index in both.
        if (f.PointList.size() != g.PointList.size()) return false;
        for (size_t c = 0; c < f.PointList.size(); ++c)
            if (f.PointList[c].Point != g.PointList[c].Point ||
                f.PointList[c].Normal != g.PointList[c].Normal ||
                f.PointList[c].UV != g.PointList[c].UV)
                return false;
        return f.EdgeList == g.EdgeList && f.PointCount == g.PointCount &&
               f.Material == g.Material && f.TextureTopology[0] == g.TextureTopology[0] &&
               f.TextureTopology[1] == g.TextureTopology[1] &&
               f.ApplicationData == g.ApplicationData;
    };
    // A failed ASSERT returns from this lambda alone: the first difference ends the check of its
    // list, and the lists after it are still compared.
    auto sameList = [&](const auto& x, const auto& y, auto same, const char* name) {
        ASSERT_EQ(x.size(), y.size()) << what << ": " << name;
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_TRUE(same(x[i], y[i])) << what << ": " << name << " " << i;
    };
    // The counts are checked apart from the list sizes, because a list may be longer than the part
    // in use.
    EXPECT_EQ(a.PointListCount, b.PointListCount) << what;
    EXPECT_EQ(a.NormalListCount, b.NormalListCount) << what;
    EXPECT_EQ(a.UVListCount, b.UVListCount) << what;
    EXPECT_EQ(a.EdgeListCount, b.EdgeListCount) << what;
    EXPECT_EQ(a.FaceListCount, b.FaceListCount) << what;
    sameList(a.PointList, b.PointList, samePoint, "point");
    sameList(a.EdgeList, b.EdgeList, sameEdge, "edge");
    sameList(a.FaceList, b.FaceList, sameFace, "face");
    sameList(
        a.NormalList, b.NormalList,
        [](const ZGXNormal& m, const ZGXNormal& n) {
            return std::memcmp(&m.Vector, &n.Vector, sizeof m.Vector) == 0 &&
                   m.NextNormal == n.NextNormal;
        },
        "normal");
    sameList(
        a.UVList, b.UVList,
        [](const ZGXUVCoordinate& t, const ZGXUVCoordinate& u) {
            return t.Coordinate.U == u.Coordinate.U && t.Coordinate.V == u.Coordinate.V &&
                   t.NextUV == u.NextUV;
        },
        "uv");
    // The tables have to match as well, since a bucket left from an earlier mesh could lead a
    // later lookup to a wrong entry.
    EXPECT_EQ(a.PointHashTable, b.PointHashTable) << what;
    EXPECT_EQ(a.EdgeHashTable, b.EdgeHashTable) << what;
    EXPECT_EQ(a.NormalHashTable, b.NormalHashTable) << what;
    EXPECT_EQ(a.UVHashTable, b.UVHashTable) << what;
}

TEST_F(VisualBuildTest, RebuildsOfAnotherMeshGiveTheLevelsOfAFreshObject) {
    // The editable mesh is refilled with a larger, then a smaller, then a
    // larger mesh and the object rebuilt at other levels than before, over
    // the lists of its last levels; a fresh object of each mesh built once
    // must hold the same levels.
    struct Step {
        const char* name;
        int u, v;  // torus size; 0: the cube
        int32_t levels;
    };
    // The order matters: the cube at 2 follows a torus at 3, so a level that was filled is now
    // unused, and the last torus needs more room than any mesh before it.
    const Step steps[] = {{"torus at 3", 12, 8, 3},
                          {"cube at 2", 0, 0, 2},
                          {"torus at 1", 6, 4, 1},
                          {"larger torus at 2", 16, 10, 2}};
    auto add = [](ZintraObject2& o, const Step& s) {
        if (s.u == 0)
            AddCube(o);
        else
            AddTorus(o, s.u, s.v);
        o.SetSmoothingLevel(s.levels);
        o.SetSmoothingTension(0.25f);
    };
    for (const Step& s : steps) {
        // Just the editable mesh is emptied by hand; clearing the levels and the render mesh is
        // left to the build.
        Editable().Empty(0);
        add(*object, s);
        Build(true);
        auto fresh = sg->CreateObject();
        add(*fresh, s);
        fresh->BuildVisual({}, 0, true);
        // Goes through unused levels as well. After the cube at 2, level 3 must look like that of
        // an object which never had one, with nothing left of the torus.
        for (int32_t i = 0; i < ZintraObject2::kLevelCount; ++i)
            ExpectSameLevel(object->Level(i), fresh->Level(i),
                            std::string(s.name) + ", level " + std::to_string(i));
        const rm::MeshBuilder& r = *fresh->RenderMeshBuilder();
        ASSERT_EQ(Render().Vertices().size(), r.Vertices().size()) << s.name;
        EXPECT_EQ(std::memcmp(Render().Vertices().data(), r.Vertices().data(),
                              r.Vertices().size() * sizeof(rm::Vector)),
                  0)
            << s.name;
    }
}

TEST_F(VisualBuildTest, MirroredMeshHidesItsEditableHalf) {
    AddCube(*object);
    object->SetMirrorAxis(ZGXAxisX);
    Build(true);
    // The side at the plane x = 1 is left out; five sides twice.
    EXPECT_EQ(object->MirrorModel().FaceListCount, 10);
    EXPECT_EQ(Render().GetFaceCount(), 10);
    float maxX = -1e9f;
    // The cube reaches from -1 to 1 and is mirrored at x = 1, so x becomes 2 - x and the far side
    // at -1 lands on 3.
    for (const auto& v : Render().Vertices()) maxX = std::max(maxX, v.x);
    EXPECT_FLOAT_EQ(maxX, 3.0f);
    // The editable half can still be picked but is no longer drawn; the render mesh holds both
    // halves and would cover it.
    EXPECT_EQ(Editable().GetEnable(), rm::enable::Pick);
    EXPECT_EQ(Render().GetEnable(), rm::enable::Render);
    EXPECT_EQ(Render().GetQuality(), object->Quality());

    // Point moves that keep the structure refresh the mirror in place.
    const com::Ref<rm::Face> face = Render().GetFace(0);
    // This corner lies away from the mirror plane, so the plane stays at x = 1 and no side is
    // gained or lost.
    MoveCorner({-1, -1, -1}, {-2, -1, -1});
    Build(false);
    EXPECT_EQ(Render().GetFace(0), face);
    EXPECT_EQ(object->MirrorModel().FaceListCount, 10);
    float maxAfter = -1e9f;
    for (const auto& v : Render().Vertices()) maxAfter = std::max(maxAfter, v.x);
    // The moved corner at -2 is reflected to 2 + 2 = 4.
    EXPECT_FLOAT_EQ(maxAfter, 4.0f);
}

TEST_F(VisualBuildTest, MirroredAndSmoothedDividesTheMirror) {
    AddCube(*object);
    object->SetMirrorAxis(ZGXAxisX);
    object->SetSmoothingLevel(1);
    Build(true);
    // The mirror comes first and the division works on its result: 10 faces of four corners give
    // 40.
    EXPECT_EQ(object->Level(1).FaceListCount, 40);
    EXPECT_EQ(Render().GetFaceCount(), 40);
    // With smoothing the editable mesh is shown as a wireframe, unlike the mirror alone, which
    // leaves it undrawn.
    EXPECT_EQ(Editable().GetQuality(), rm::quality::FillWireframe);
}

TEST_F(VisualBuildTest, PatchSurfaceFullAndRefreshed) {
    AddGrid();
    Build(true);
    ZGXObject& surface = object->Level(1);
    // With 4 control points a side and quality 2 the surface has 7 x 7 points, and so 6 x 6 faces.
    EXPECT_EQ(surface.PointListCount, 49);
    EXPECT_EQ(surface.FaceListCount, 36);
    EXPECT_EQ(Render().GetFaceCount(), 36);
    EXPECT_EQ(Editable().GetQuality(), rm::quality::FillWireframe);

    const com::Ref<rm::Face> face = Render().GetFace(0);
    // Point 0 is a corner of the control grid, and a Bezier surface passes through its corners, so
    // surface point 0 must follow to exactly this height.
    object->SetPoint(0, 0, 0, 3);
    Build(false);
    EXPECT_EQ(Render().GetFace(0), face);
    EXPECT_NEAR(surface.PointList[0].Point.Z, 3.0f, 1e-5);
    EXPECT_EQ(surface.FaceListCount, 36);
}

TEST_F(VisualBuildTest, MirroredPatchReflectsAcrossItsFarthestSurfacePoint) {
    AddGrid();
    object->SetMirrorAxis(ZGXAxisX);
    Build(true);
    // Both halves of 36 faces are kept, as no face of the sheet lies in the mirror plane.
    EXPECT_EQ(object->MirrorModel().FaceListCount, 72);
    EXPECT_EQ(Render().GetFaceCount(), 72);
    float maxX = -1e9f;
    for (const auto& v : Render().Vertices()) maxX = std::max(maxX, v.x);
    // The surface runs from x = 0 to 3 and is mirrored at 3, so its start at 0 lands on 6. The
    // tolerance allows for rounding in the computed surface points.
    EXPECT_NEAR(maxX, 6.0f, 1e-4);
}

TEST_F(VisualBuildTest, PatchThatCannotMakeASurfaceIsRefusedBeforeAnyChange) {
    AddGrid();
    struct Case {
        int32_t curvePoints;
        float quality;
        int32_t error;
    };
    // In turn: no points per run, no quality, a quality too low, and 16 points per run, which
    // leaves the 16 grid points as a single run with nothing to span a surface to.
    for (Case c : {Case{0, 2, 11}, Case{4, 0, 9}, Case{4, 0.1f, 9}, Case{16, 2, 9}}) {
        object->SetCurvePoints(c.curvePoints);
        object->SetCurveQuality(c.quality);
        std::string source;
        EXPECT_EQ(ErrorOf([&] { Build(true); }, &source), c.error) << c.curvePoints;
        EXPECT_EQ(source, "ZintraObject2");
        // The settings are checked before the mesh is captured, so level 0 is still empty after
        // each refusal and the next case starts from the same state.
        EXPECT_FALSE(object->ModelCurrent());
        EXPECT_EQ(object->Level(0).PointListCount, 0);
        EXPECT_TRUE(object->RMDataCurrent());
    }
}

}  // namespace
