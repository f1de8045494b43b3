/*
 * Checks which points move along with a selection: all those at the same place as a selected
 * point, face corner or edge end. ScannedAffectedPoints works the answer out by brute force, and
 * the random test holds DetermineAffectedVertices to it, order included. Small hand-written cases
 * pin down the expected lists, the behaviour of the position index at cell sides and the
 * strictness of the tolerance.
 */
#include "GeometrySupport.h"

#include <meshedit/modAffectedVertices.h>
#include <meshedit/modPositionIndex.h>
#include <meshedit/modVector.h>

#include <random>

namespace {

using namespace geomtest;

// The plain scan the index replaces: a pass over every point for each
// selected place whose own point is not marked yet. A point selection lists
// its first point first; indices outside the mesh are passed over and edge
// corners counted round the face.
std::vector<int32_t> ScannedAffectedPoints(meshedit::Mesh& mesh, const ZintraSG::ZGXSelection& s) {
    const Geometry g = Read(mesh);
    std::vector<bool> marked(g.points.size(), false);
    // The early return affects the result, because equality within a tolerance does not chain.
    // With points at 0, 0.00008 and 0.00016 on one axis, selecting the first and then the second
    // marks two points, while selecting the second first marks all three.
    auto markAt = [&](int32_t point, const ZGXVector& place) {
        if (marked[size_t(point)]) return;
        for (size_t i = 0; i < g.points.size(); ++i)
            if (modVector::VectorEquals(g.points[i], place)) marked[i] = true;
    };
    // Gives the point number and place of a corner. The double modulo brings negative numbers into
    // range as well: in a face of 4, corner -1 becomes 3 and corner 5 becomes 1.
    auto corner = [&](int32_t faceIndex, int32_t c, int32_t& point, ZGXVector& at) {
        com::Ref<meshedit::Face> face;
        mesh.GetFace(faceIndex, face);
        const int32_t n = face->GetPointCount();
        c = ((c % n) + n) % n;
        point = face->GetPointIndex(c);
        ZGXVector normal;
        face->GetPoint(c, at, normal);
    };
    std::vector<int32_t> affected;
    int32_t first = -1;
    auto valid = [&](int32_t p) { return p >= 0 && size_t(p) < g.points.size(); };
    switch (s.SelectionType) {
        case ZintraSG::ZGXSelectPoint:
            // Only the very first entry can take the lead. If it lies outside the mesh, first
            // stays -1 and the whole list comes out in ascending order.
            if (s.ActivePointsCount > 0 && valid(s.ActivePoints.at(0))) {
                first = s.ActivePoints.at(0);
                affected.push_back(first);
            }
            for (int32_t i = 0; i < s.ActivePointsCount; ++i) {
                const int32_t p = s.ActivePoints.at(size_t(i));
                if (valid(p)) markAt(p, g.points[size_t(p)]);
            }
            break;
        case ZintraSG::ZGXSelectFace:
            for (int32_t i = 0; i < s.ActiveFacesCount; ++i) {
                const int32_t f = s.ActiveFaces.at(size_t(i));
                for (size_t c = 0; c < FaceCorners(mesh, f).size(); ++c) {
                    int32_t point = 0;
                    ZGXVector at;
                    corner(f, int32_t(c), point, at);
                    markAt(point, at);
                }
            }
            break;
        case ZintraSG::ZGXSelectEdge:
            for (int32_t i = 0; i < s.ActiveEdgesCount; ++i) {
                const int32_t f = s.ActiveEdgesFaces.at(size_t(i));
                const int32_t c = s.ActiveEdgesPoints.at(size_t(i));
                int32_t point = 0;
                ZGXVector at;
                corner(f, c, point, at);
                markAt(point, at);
                // The edge runs from corner c to the next one, so edge 3 of a quad asks for corner
                // 4, which wraps to corner 0.
                corner(f, c + 1, point, at);
                markAt(point, at);
            }
            break;
        default:
            break;
    }
    // The leading point is already in the list, so its mark is taken off to keep it from appearing
    // twice. The others follow in ascending order: selecting 7, which shares its place with 2,
    // gives 7, 2.
    if (first >= 0) marked[size_t(first)] = false;
    for (size_t i = 0; i < marked.size(); ++i)
        if (marked[i]) affected.push_back(int32_t(i));
    return affected;
}

// Two unit squares side by side; each has its own corners, so the shared
// edge's points come twice (1 and 4, 2 and 7).
class AffectedPointsTest : public GeometryTest {};

TEST_F(AffectedPointsTest, EveryPointAtASelectedPlaceGoesAlong) {
    com::Ref<meshedit::Mesh> mesh = sg->CreateObject();
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    // The face data is a corner count followed by that many point numbers for each face, closed by
    // a 0.
    mesh->AddFaces(
        8, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}},
        0, {}, {4, 0, 1, 2, 3, 4, 4, 5, 6, 7, 0}, faces);
    struct Case {
        const char* name;
        ZintraSG::ZGXSelectionType type;
        std::vector<int32_t> points, faces, edgeFaces, edgeCorners;
        std::vector<int32_t> affected;
    };
    // The point cases show the order: the first selected point leads even when its number is
    // higher. A second selected point at the same place adds nothing new, and an object selection
    // affects no points.
    const Case cases[] = {
        {"a shared point", ZintraSG::ZGXSelectPoint, {1}, {}, {}, {}, {1, 4}},
        {"the later of a shared point", ZintraSG::ZGXSelectPoint, {7}, {}, {}, {}, {7, 2}},
        {"two points at one place", ZintraSG::ZGXSelectPoint, {4, 1}, {}, {}, {}, {4, 1}},
        {"a lone point", ZintraSG::ZGXSelectPoint, {0}, {}, {}, {}, {0}},
        {"a face", ZintraSG::ZGXSelectFace, {}, {0}, {}, {}, {0, 1, 2, 3, 4, 7}},
        {"the shared edge", ZintraSG::ZGXSelectEdge, {}, {}, {0}, {1}, {1, 2, 4, 7}},
        {"the closing edge", ZintraSG::ZGXSelectEdge, {}, {}, {0}, {3}, {0, 3}},
        {"an object", ZintraSG::ZGXSelectObject, {0}, {0}, {}, {}, {}},
        {"no points", ZintraSG::ZGXSelectPoint, {}, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        ZintraSG::ZGXSelection s;
        s.SelectionType = c.type;
        s.ActivePoints = c.points;
        s.ActivePointsCount = int32_t(c.points.size());
        s.ActiveFaces = c.faces;
        s.ActiveFacesCount = int32_t(c.faces.size());
        s.ActiveEdgesFaces = c.edgeFaces;
        s.ActiveEdgesPoints = c.edgeCorners;
        s.ActiveEdgesCount = int32_t(c.edgeFaces.size());
        // Stale contents, so the test fails if the call appends to the old list or leaves it alone
        // when nothing is affected.
        s.AffectedPoints = {99};
        s.AffectedPointsCount = 1;
        modAffectedVertices::DetermineAffectedVertices(*mesh, s);
        EXPECT_EQ(s.AffectedPoints, c.affected) << c.name;
        EXPECT_EQ(s.AffectedPointsCount, int32_t(c.affected.size())) << c.name;
    }
}

// Cells are 0.001 wide with sides at odd multiples of 0.0005: equal points
// on either side of one, two or three sides are found, and near misses
// (0.00011 apart) are not.
TEST(PositionIndexTest, FindsEqualPointsAcrossCellSides) {
    // The first three show that equality does not chain: 0.00051 is within the tolerance of both
    // its neighbours, but 0.00049 and 0.0006 are 0.00011 apart. Points 5 and 6 miss each other by
    // that same distance on all three axes.
    const std::vector<ZGXVector> points = {
        {0.00049f, 0, 0},
        {0.00051f, 0, 0},
        {0.0006f, 0, 0},
        {-0.00049f, 0.00049f, 0},
        {-0.00051f, 0.00051f, 0},
        {0.50045f, 1.50045f, 2.50045f},
        {0.50056f, 1.50056f, 2.50056f},
        {1.50049f, -2.00049f, 2.99951f},
        {1.50051f, -2.00051f, 2.99949f},
    };
    const modPositionIndex::PositionIndex index(points);
    const std::vector<std::vector<int32_t>> expected = {
        {0, 1}, {0, 1, 2}, {1, 2}, {3, 4}, {3, 4}, {5}, {6}, {7, 8}, {7, 8},
    };
    for (size_t i = 0; i < points.size(); ++i) {
        std::vector<int32_t> scanned;
        for (size_t q = 0; q < points.size(); ++q)
            if (modVector::VectorEquals(points[q], points[i])) scanned.push_back(int32_t(q));
        // The scan is held to the hand-written list first, so a wrong expectation shows up apart
        // from a fault in the index. Both comparisons need ascending point numbers.
        EXPECT_EQ(scanned, expected[i]) << i;
        EXPECT_EQ(index.At(points[i]), expected[i]) << i;
    }
}

// Quads whose corners lie on a 0.0005 lattice jittered by up to 0.00012,
// so many pairs straddle a cell side within or just beyond the tolerance;
// random point, face and edge selections give what the plain scan gives.
TEST_F(AffectedPointsTest, MatchesThePlainScanOnRandomSelections) {
    // The fixed seed makes the generator give the same numbers on each run, so a failing trial can
    // be repeated.
    std::mt19937 random(7);
    auto uniform = [&](int32_t n) { return int32_t(random() % uint32_t(n)); };
    struct Shape {
        const char* name;
        int32_t lattice, faces;
        float jitter, far;
    };
    // The lattice size sets how often points meet: 6 steps an axis make 216 places for 1200
    // corners, while 40 make 64000 for 2400. The last shape mixes in huge coordinates of either
    // sign.
    const Shape shapes[] = {
        {"tight lattice", 6, 300, 0.00012f, 0},
        {"wide lattice", 40, 600, 0.00012f, 0},
        {"exact lattice", 5, 200, 0, 0},
        {"far and near", 4, 200, 0.00008f, 1e20f},
    };
    for (const Shape& shape : shapes) {
        com::Ref<meshedit::Mesh> mesh = sg->CreateObject();
        std::vector<ZGXVector> points;
        std::vector<int32_t> data;
        std::uniform_real_distribution<float> jitter(-shape.jitter, shape.jitter);
        // About one coordinate in eight is far out where the shape allows it. The others sit on
        // lattice steps around 0: with lattice 6, a draw of 5 gives (5 - 3) * 0.0005 = 0.001 plus
        // the jitter. Odd steps fall right on a cell side.
        auto coordinate = [&] {
            if (shape.far > 0 && uniform(8) == 0) return uniform(2) ? shape.far : -shape.far;
            return float(uniform(shape.lattice) - shape.lattice / 2) * 0.0005f + jitter(random);
        };
        for (int32_t f = 0; f < shape.faces; ++f) {
            data.push_back(4);
            // Each quad brings four points of its own, so faces meet only by position and not by
            // sharing a point number.
            for (int k = 0; k < 4; ++k) {
                data.push_back(int32_t(points.size()));
                points.push_back({coordinate(), coordinate(), coordinate()});
            }
        }
        data.push_back(0);
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        mesh->AddFaces(int32_t(points.size()), points, 0, {}, data, faces);
        for (int trial = 0; trial < 30; ++trial) {
            ZintraSG::ZGXSelection s;
            const int32_t count = 1 + uniform(40);
            switch (trial % 3) {
                case 0:
                    s.SelectionType = ZintraSG::ZGXSelectPoint;
                    // Draws from -1 up to the point count itself, so both ends lie outside the
                    // mesh and must be passed over. Repeated points are possible too.
                    for (int32_t i = 0; i < count; ++i)
                        s.ActivePoints.push_back(uniform(int32_t(points.size()) + 2) - 1);
                    s.ActivePointsCount = count;
                    break;
                case 1:
                    s.SelectionType = ZintraSG::ZGXSelectFace;
                    for (int32_t i = 0; i < count; ++i)
                        s.ActiveFaces.push_back(uniform(shape.faces));
                    s.ActiveFacesCount = count;
                    break;
                default:
                    s.SelectionType = ZintraSG::ZGXSelectEdge;
                    // Corner numbers run from -4 to 7, a full lap below and above the valid 0 to 3
                    // of a quad, so wrapping is tried in both directions.
                    for (int32_t i = 0; i < count; ++i) {
                        s.ActiveEdgesFaces.push_back(uniform(shape.faces));
                        s.ActiveEdgesPoints.push_back(uniform(12) - 4);
                    }
                    s.ActiveEdgesCount = count;
                    break;
            }
            const std::vector<int32_t> scanned = ScannedAffectedPoints(*mesh, s);
            modAffectedVertices::DetermineAffectedVertices(*mesh, s);
            ASSERT_EQ(s.AffectedPoints, scanned) << shape.name << ", trial " << trial;
            EXPECT_EQ(s.AffectedPointsCount, int32_t(scanned.size()));
        }
    }
}

}  // namespace

namespace {

// The same place is within 0.0001 on every axis, strictly.
TEST_F(AffectedPointsTest, SamePlaceIsStrictlyWithinTheTolerance) {
    com::Ref<meshedit::Mesh> mesh = sg->CreateObject();
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    // Point 1 is 0.00009 off on every axis, about 0.00016 in a straight line, and still counts,
    // since each axis is judged alone. Point 2 is off by exactly the tolerance on one axis and
    // does not.
    mesh->AddFaces(4, {{0, 0, 0}, {0.00009f, 0.00009f, 0.00009f}, {0.0001f, 0, 0}, {5, 5, 5}}, 0,
                   {}, {4, 0, 1, 2, 3, 0}, faces);
    ZintraSG::ZGXSelection s;
    s.SelectionType = ZintraSG::ZGXSelectPoint;
    s.ActivePoints = {0};
    s.ActivePointsCount = 1;
    modAffectedVertices::DetermineAffectedVertices(*mesh, s);
    EXPECT_EQ(s.AffectedPoints, (std::vector<int32_t>{0, 1}));
}

}  // namespace
