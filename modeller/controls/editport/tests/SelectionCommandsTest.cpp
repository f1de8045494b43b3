// The selection commands: conversions between faces, edges and points,
// Grow, the edge loop, the whole-object selections and the alternate
// selection modes.
#include "CommandsFixture.h"

#include <meshedit/modAffectedVertices.h>

#include <cmath>

using namespace eptest;

namespace {

using Points = std::vector<ZGXVector>;
using Faces = std::vector<std::vector<int32_t>>;

// Two unit quads side by side whose shared edge is split: each face has
// points of its own.
const Points kSeamPoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                            {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}};
// Points 1 and 4 share a position, and so do 2 and 7. Face 0 walks the seam from 1 to 2 as its
// corner 1; face 1 walks it back from 7 to 4 as its corner 3.
const Faces kSeamFaces = {{0, 1, 2, 3}, {4, 5, 6, 7}};

const Points kCubePoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                            {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
// Each quad is wound with its normal outward, so the two faces at an edge walk it in opposite
// directions. Three edges meet at each corner point, and the loop test depends on that.
const Faces kCubeQuads = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                          {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};

// Cuts each quad from its first to its third corner. The winding stays and each quad gains one
// inner edge, which takes a cube from 12 edges to 18.
Faces Triangulated(const Faces& quads) {
    Faces out;
    for (const auto& q : quads) {
        out.push_back({q[0], q[1], q[2]});
        out.push_back({q[0], q[2], q[3]});
    }
    return out;
}

// An n x m grid of unit quads in the XY plane, wound (x, y), (x+1, y),
// (x+1, y+1), (x, y+1); cell (x, y) is face y * n + x.
std::pair<Points, Faces> Grid(int n, int m) {
    Points p;
    Faces f;
    for (int y = 0; y <= m; ++y)
        for (int x = 0; x <= n; ++x) p.push_back({float(x), float(y), 0});
    for (int y = 0; y < m; ++y)
        for (int x = 0; x < n; ++x) {
            // Points lie in rows of n + 1, so the point above a is a + n + 1. In a 3 x 3 grid,
            // cell (1, 1) is face 4 with a = 5 and corners 5, 6, 10, 9.
            const int a = y * (n + 1) + x;
            f.push_back({a, a + 1, a + n + 2, a + n + 1});
        }
    return {p, f};
}

// A torus of u x v quads; face i * v + j starts with the ring edge from
// point (i, j) to point (i + 1, j).
std::pair<Points, Faces> Torus(int u, int v) {
    Points p;
    Faces f;
    for (int i = 0; i < u; ++i)
        for (int j = 0; j < v; ++j) {
            const double a = 2 * M_PI * i / u, b = 2 * M_PI * j / v, r = 3 + std::cos(b);
            p.push_back({float(r * std::cos(a)), float(r * std::sin(a)), float(std::sin(b))});
        }
    // Both indices wrap, so the last ring joins the first and the mesh has no border.
    auto at = [&](int i, int j) { return (i % u) * v + (j % v); };
    for (int i = 0; i < u; ++i)
        for (int j = 0; j < v; ++j)
            f.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
    return {p, f};
}

std::vector<int32_t> Upto(int32_t n) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < n; ++i) v.push_back(i);
    return v;
}

// Lets a test write the active selection record by hand, run a menu command on it and read the
// result back, while reports notes the type at each state change. An edge is a pair of face and
// corner and runs from that corner to the next one round the face. The select helpers need an
// active mesh, so MakeMesh comes first.
class SelectionCommandsTest : public CommandsTestBase {
protected:
    void SetUp() override {
        CommandsTestBase::SetUp();
        e.SetEditMode(ztrFaceEditing);
        QObject::connect(&e, &Editport::evtActiveStateChange,
                         [this](const ZGXSelection& s) { reports.push_back(s.SelectionType); });
    }
    ZGXSelection& S() { return e.udtActiveSelection(); }
    // Writes through the reference, which raises no report. The record is cleared first so that
    // lists of another kind do not linger, and the affected points come last because they are
    // derived from the type, lists and count set here.
    void SelectEdges(std::vector<std::pair<int32_t, int32_t>> edges) {
        S() = {};
        S().SelectionType = ZintraSG::ZGXSelectEdge;
        for (auto [f, j] : edges) {
            S().ActiveEdgesFaces.push_back(f);
            S().ActiveEdgesPoints.push_back(j);
        }
        S().ActiveEdgesCount = int32_t(edges.size());
        modAffectedVertices::DetermineAffectedVertices(*e.ActiveMeshBuilder(), S());
    }
    void SelectFaces(std::vector<int32_t> faces) {
        S() = {};
        S().SelectionType = ZintraSG::ZGXSelectFace;
        S().ActiveFaces = faces;
        S().ActiveFacesCount = int32_t(faces.size());
        modAffectedVertices::DetermineAffectedVertices(*e.ActiveMeshBuilder(), S());
    }
    void SelectPoints(std::vector<int32_t> points) {
        S() = {};
        S().SelectionType = ZintraSG::ZGXSelectPoint;
        S().ActivePoints = points;
        S().ActivePointsCount = int32_t(points.size());
        modAffectedVertices::DetermineAffectedVertices(*e.ActiveMeshBuilder(), S());
    }
    std::vector<std::pair<int32_t, int32_t>> Edges() {
        std::vector<std::pair<int32_t, int32_t>> v;
        for (int32_t k = 0; k < S().ActiveEdgesCount; ++k)
            v.push_back({S().ActiveEdgesFaces[size_t(k)], S().ActiveEdgesPoints[size_t(k)]});
        return v;
    }
    std::vector<int32_t> Faces_() {
        return {S().ActiveFaces.begin(), S().ActiveFaces.begin() + S().ActiveFacesCount};
    }
    std::vector<int32_t> Points_() {
        return {S().ActivePoints.begin(), S().ActivePoints.begin() + S().ActivePointsCount};
    }
    // The affected points the shared routine gives for the selection now held.
    void ExpectAffectedAsShared(const char* what) {
        // Recomputing on a copy leaves the record as the command left it. The held list is cut to
        // its count and the copy's is taken whole, so values, order and length must all agree.
        ZGXSelection copy = S();
        modAffectedVertices::DetermineAffectedVertices(*e.ActiveMeshBuilder(), copy);
        EXPECT_EQ(std::vector<int32_t>(S().AffectedPoints.begin(),
                                       S().AffectedPoints.begin() + S().AffectedPointsCount),
                  copy.AffectedPoints)
            << what;
    }

    // Types in the order they were reported: 1 for faces, 2 for points, 3 for edges.
    std::vector<int32_t> reports;
};

TEST_F(SelectionCommandsTest, ConversionsTreatASplitSeamAsOneEdge) {
    MakeMesh(kSeamPoints, kSeamFaces);
    // The seam edge, from face 0's corner 1.
    SelectEdges({{0, 1}});
    // Edge (0, 1) joins points 1 and 2, and face 1 uses neither. It is found by position, through
    // its points 4 and 7.
    ASSERT_EQ(Run("mnuSelectFaces"), 0);
    EXPECT_EQ(S().SelectionType, ZintraSG::ZGXSelectFace);
    EXPECT_EQ(Faces_(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(S().ActiveEdgesCount, 0);
    ExpectAffectedAsShared("faces");

    // Two quads have eight edges between them, but the seam counts once, so seven remain.
    ASSERT_EQ(Run("mnuSelectEdges"), 0);
    // Face 1's corner 3 runs back along the seam and is left out.
    EXPECT_EQ(Edges(), (std::vector<std::pair<int32_t, int32_t>>{
                           {0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}}));
    EXPECT_EQ(S().ActiveFacesCount, 0);
    ExpectAffectedAsShared("edges");

    ASSERT_EQ(Run("mnuSelectPoints"), 0);
    // Points are not merged by position: the seven edges end at six places, yet all eight indices
    // come back.
    EXPECT_EQ(Points_(), Upto(8));
    EXPECT_EQ(S().ActiveEdgesCount, 0);
    EXPECT_EQ(reports, (std::vector<int32_t>{1, 3, 2}));
}

TEST_F(SelectionCommandsTest, SeamPointsMatchWithinATenThousandthAlsoAcrossCells) {
    // The seam lies near x = 1.0005, where the index's cells meet.
    for (auto [gap, faces] : {std::pair{0.00008f, std::vector<int32_t>{0, 1}},
                              {-0.00008f, std::vector<int32_t>{0, 1}},
                              {0.00013f, std::vector<int32_t>{0}},
                              {-0.00013f, std::vector<int32_t>{0}}}) {
        // A gap of 0.00008 puts b at 1.00054, so the sides of the seam lie on either side of
        // 1.0005 though they are close enough to match. With -0.00008 b is 1.00038 and both lie
        // below. At 0.00013 the points are too far apart, and only the face that holds the edge is
        // found.
        const float a = 1.00046f, b = a + gap;
        MakeMesh({{0, 0, 0},
                  {a, 0, 0},
                  {a, 1, 0},
                  {0, 1, 0},
                  {b, 0, 0},
                  {2, 0, 0},
                  {2, 1, 0},
                  {b, 1, 0}},
                 kSeamFaces);
        SelectEdges({{0, 1}});
        ASSERT_EQ(Run("mnuSelectFaces"), 0);
        EXPECT_EQ(Faces_(), faces) << gap;
        ExpectAffectedAsShared("seam");
    }
}

TEST_F(SelectionCommandsTest, ConversionsFromPointsAndEmptySelections) {
    // Face 0 is 0, 1, 4, 3 and face 1 is 1, 2, 5, 4. Their common edge between 1 and 4 is listed
    // from face 0 as (0, 1) and not again as face 1's corner 3.
    const auto [points, faces] = Grid(2, 1);  // points 0..2 below, 3..5 above
    MakeMesh(points, faces);
    struct Case {
        const char* name;
        std::vector<int32_t> selected;
        const char* command;
        std::vector<int32_t> faces;
        std::vector<std::pair<int32_t, int32_t>> edges;
    } cases[] = {
        // A face that touches the selection at one corner counts.
        {"faces from a corner", {2}, "mnuSelectFaces", {1}, {}},
        // Every edge with an end at the point, each once.
        {"edges from a point", {1}, "mnuSelectEdges", {}, {{0, 0}, {0, 1}, {1, 0}}},
        {"faces from nothing", {}, "mnuSelectFaces", {}, {}},
        {"edges from nothing", {}, "mnuSelectEdges", {}, {}},
    };
    for (const Case& c : cases) {
        SelectPoints(c.selected);
        reports.clear();
        ASSERT_EQ(Run(c.command), 0) << c.name;
        EXPECT_EQ(Faces_(), c.faces) << c.name;
        EXPECT_EQ(Edges(), c.edges) << c.name;
        EXPECT_EQ(S().ActivePointsCount, 0) << c.name;
        // An empty selection is converted and reported like any other.
        EXPECT_EQ(reports.size(), 1u) << c.name;
        ExpectAffectedAsShared(c.name);
    }
    // Points from an empty selection: an empty point selection.
    S() = {};
    S().SelectionType = ZintraSG::ZGXSelectFace;
    ASSERT_EQ(Run("mnuSelectPoints"), 0);
    EXPECT_EQ(S().SelectionType, ZintraSG::ZGXSelectPoint);
    EXPECT_EQ(S().ActivePointsCount, 0);
    EXPECT_EQ(S().AffectedPointsCount, 0);
}

// Grow passes through another kind of selection and comes back, so the first report carries the
// type in between: faces and edges go through points, points go through edges. A listener sees
// both.
TEST_F(SelectionCommandsTest, GrowAddsOneRingAndReportsTwice) {
    struct Case {
        const char* name;
        Points points;
        Faces faces;
        std::function<void()> select;
        std::vector<int32_t> reports;
        std::function<void()> check;
    };
    const auto [grid, cells] = Grid(3, 3);
    const std::vector<Case> cases = {
        {"every face of a closed cube",
         kCubePoints,
         kCubeQuads,
         [this] { SelectFaces(Upto(6)); },
         {2, 1},
         [this] { EXPECT_EQ(Faces_(), Upto(6)); }},
        {"the middle cell of a grid",
         grid,
         cells,
         [this] { SelectFaces({4}); },
         {2, 1},
         [this] { EXPECT_EQ(Faces_(), Upto(9)); }},
        {"a corner point of a grid",
         grid,
         cells,
         [this] { SelectPoints({0}); },
         {3, 2},
         [this] {
             // Point 5 lies across the cell's diagonal and no edge joins it to point 0, so it
             // stays out.
             EXPECT_EQ(Points_(), (std::vector<int32_t>{0, 1, 4}));
         }},
        {"an edge of a grid",
         grid,
         cells,
         [this] {
             // Edge (0, 0) joins points 0 and 1. In the result (0, 1) also stands for the edge
             // that face 1 walks back as its corner 3.
             SelectEdges({{0, 0}});
         },
         {2, 3},
         [this] {
             // Every edge with an end at (0, 0) or (1, 0).
             EXPECT_EQ(Edges(),
                       (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 1}, {0, 3}, {1, 0}}));
         }},
    };
    for (const Case& c : cases) {
        MakeMesh(c.points, c.faces);
        c.select();
        const int32_t type = S().SelectionType;
        reports.clear();
        ASSERT_EQ(Run("mnuSelectGrow"), 0) << c.name;
        EXPECT_EQ(reports, c.reports) << c.name;
        EXPECT_EQ(S().SelectionType, type) << c.name;
        c.check();
        ExpectAffectedAsShared(c.name);
    }
}

TEST_F(SelectionCommandsTest, EdgeLoopRunsStraightOnUntilItClosesOrStops) {
    struct Case {
        const char* name;
        std::pair<Points, Faces> mesh;
        std::pair<int32_t, int32_t> start;
        std::vector<std::pair<int32_t, int32_t>> loop;
    };
    // A point with four edges leaving it at 45 degrees to either side of
    // the way in: the tie goes to the face listed first.
    const Points fan = {{0, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {1, -1, 0}, {1, 1, 0}, {0, 1, 0}};
    // The candidates are the edges as they leave the centre. Here 0 to 4 is in face 0 and 0 to 3
    // in face 4, so up wins; in the other list 0 to 3 is in face 3 and 0 to 4 in face 4, so down
    // wins.
    const Faces fanUpFirst = {{0, 4, 5}, {0, 5, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4}};
    const Faces fanDownFirst = {{0, 5, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}};
    std::vector<std::pair<int32_t, int32_t>> ring;
    // Starting at ring 2, the faces are 13, 19, 25, 31, 37, 43, 1 and 7: the loop crosses the wrap
    // and ends before it would repeat its first edge.
    for (int i = 0; i < 8; ++i) ring.push_back({((i + 2) % 8) * 6 + 1, 0});
    const Case cases[] = {
        {"a torus ring", Torus(8, 6), {2 * 6 + 1, 0}, ring},
        {"a cube's corners are poles of three", {kCubePoints, kCubeQuads}, {0, 0}, {{0, 0}}},
        // (1, 1) to (0, 1) ends on the border: the loop runs from (1, 1).
        {"from a border", Grid(3, 3), {0, 2}, {{0, 2}, {4, 0}, {5, 0}}},
        {"a tie, up first", {fan, fanUpFirst}, {1, 2}, {{1, 2}, {0, 0}}},
        {"a tie, down first", {fan, fanDownFirst}, {0, 2}, {{0, 2}, {3, 0}}},
    };
    for (const Case& c : cases) {
        MakeMesh(c.mesh.first, c.mesh.second);
        SelectEdges({c.start});
        reports.clear();
        ASSERT_EQ(Run("mnuSelectLoop"), 0) << c.name;
        // The start comes first in the list. In the grid it runs from point 5 to 4, and the loop
        // goes on from 5 to 6 and from 6 to 7, where the far border stops it.
        EXPECT_EQ(Edges(), c.loop) << c.name;
        EXPECT_EQ(reports, std::vector<int32_t>{3}) << c.name;
        ExpectAffectedAsShared(c.name);
    }
}

TEST_F(SelectionCommandsTest, AllEdgesListsEachEdgeOnceAndReports) {
    struct Case {
        const char* name;
        Faces faces;
        // Each edge of a closed mesh lies in two faces: 6 * 4 / 2 = 12 and 12 * 3 / 2 = 18.
        int32_t edges;
    } cases[] = {{"quads", kCubeQuads, 12}, {"triangles", Triangulated(kCubeQuads), 18}};
    for (const Case& c : cases) {
        MakeMesh(kCubePoints, c.faces);
        reports.clear();
        ASSERT_EQ(Run("mnuSelectAllEdges"), 0) << c.name;
        EXPECT_EQ(S().ActiveEdgesCount, c.edges) << c.name;
        EXPECT_EQ(Edges()[0], std::make_pair(0, 0)) << c.name;
        EXPECT_EQ(S().AffectedPointsCount, 8) << c.name;
        EXPECT_EQ(reports, std::vector<int32_t>{3}) << c.name;
    }
}

TEST_F(SelectionCommandsTest, AllFacesAndAllPointsTakeEveryIndex) {
    MakeMesh(kCubePoints, kCubeQuads);
    // A mark the commands must leave alone: they replace the lists but keep the mesh ID.
    S().ActiveMeshID = 77;
    ASSERT_EQ(Run("mnuSelectAllFaces"), 0);
    EXPECT_EQ(Faces_(), Upto(6));
    EXPECT_EQ(S().AffectedPoints, Upto(8));
    EXPECT_EQ(S().ActivePointsCount, 0);
    ASSERT_EQ(Run("mnuSelectAllPoints"), 0);
    EXPECT_EQ(Points_(), Upto(8));
    EXPECT_EQ(S().ActiveFacesCount, 0);
    EXPECT_EQ(S().ActiveMeshID, 77);
    EXPECT_EQ(reports, (std::vector<int32_t>{1, 2}));
}

TEST_F(SelectionCommandsTest, ByDirectionTakesNormalsWithinAThousandth) {
    // Face 0 is flat; the others lean by 0.0005 and 0.002, or face down.
    auto quad = [](float x, float lean) {
        // The normal is (0, -lean, 1) before scaling, so it differs from face 0's by about the
        // lean: 0.0005 is inside the limit, 0.002 outside.
        return Points{{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, lean}, {x, 1, lean}};
    };
    Points points;
    for (auto [x, lean] : {std::pair{0.0f, 0.0f}, {2.0f, 0.0005f}, {4.0f, 0.002f}, {6.0f, 0.0f}})
        for (const ZGXVector& p : quad(x, lean)) points.push_back(p);
    MakeMesh(points, {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {15, 14, 13, 12}});
    // The command takes no argument; the face whose direction counts comes from this field.
    Internals(e).lngDynamicFaceID = 0;
    ASSERT_EQ(Run("mnuSelectByDirection"), 0);
    EXPECT_EQ(Faces_(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(reports, std::vector<int32_t>{1});
}

TEST_F(SelectionCommandsTest, SelectHierarchyAndGroupHandTheItemToTheHostsMode) {
    for (bool hierarchy : {true, false}) {
        for (bool active : {false, true}) {
            e.ReleaseActive();
            Item it = ItemOf(11);
            if (active) MakeActive(it);
            events.clear();
            reports.clear();
            ASSERT_EQ(Run(hierarchy ? "mnuSelectHierarchy" : "mnuSelectGroup"), 0);
            EXPECT_EQ(events, std::vector<std::string>{hierarchy ? "evtAlternateSelect hierarchy"
                                                                 : "evtAlternateSelect"});
            EXPECT_EQ(e.lngLastModeAlternate(), hierarchy ? 2 : 1);
            // The release reports once when there was an item.
            EXPECT_EQ(reports.size(), active ? 2u : 1u);
            // The item is released on the way, yet its frame is the active one when the command
            // returns.
            EXPECT_EQ(e.ActiveFrame(), active ? it.frame : GroupRef());
            EXPECT_EQ(e.ActiveState(), 0);
        }
    }
}

TEST_F(SelectionCommandsTest, ADamagedRecordIsRefusedWithAnError) {
    MakeMesh(kSeamPoints, kSeamFaces);
    // An edge record as it stands, without its affected points.
    auto Edge = [this](int32_t face, int32_t corner, int32_t count) {
        S() = {};
        S().SelectionType = ZintraSG::ZGXSelectEdge;
        S().ActiveEdgesFaces = {face};
        S().ActiveEdgesPoints = {corner};
        S().ActiveEdgesCount = count;
    };
    // Faces 0 and 1 exist, so 2 is the first index past the end. The loop needs an edge to start
    // from, whereas the conversions to faces and edges accept an empty selection.
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* command;
    } cases[] = {
        {"a loop without an edge", [&] { Edge(0, 0, 0); }, "mnuSelectLoop"},
        {"an edge of no face", [&] { Edge(-1, 0, 1); }, "mnuSelectFaces"},
        {"an edge of a face past the last", [&] { Edge(2, 0, 1); }, "mnuSelectLoop"},
        {"a corner below 0", [&] { Edge(0, -1, 1); }, "mnuSelectFaces"},
        {"a count past the list",
         [this] {
             SelectPoints({0});
             S().AffectedPointsCount = 5;
         },
         "mnuSelectPoints"},
    };
    for (const Case& c : cases) {
        c.damage();
        EXPECT_EQ(Run(c.command), com::err::SubscriptOutOfRange) << c.name;
    }
}

TEST_F(SelectionCommandsTest, CommandsWithoutAMeshFailToTheCaller) {
    e.ReleaseActive();
    for (const char* item : {"mnuSelectFaces", "mnuSelectEdges", "mnuSelectLoop",
                             "mnuSelectAllEdges", "mnuSelectAllFaces"})
        EXPECT_EQ(Run(item), com::err::ObjectVariableNotSet) << item;
}

}  // namespace
