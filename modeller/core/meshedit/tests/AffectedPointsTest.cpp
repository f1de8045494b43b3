#include "GeometrySupport.h"

#include <modAffectedVertices.h>
#include <modPositionIndex.h>
#include <modVector.h>

#include <random>

namespace {

using namespace geomtest;

// The plain scan the index replaces: every corner against every point.
std::vector<int32_t> ScannedAffectedPoints(geometry::Mesh& mesh, const ZintraSG::ZGXSelection& s) {
    const Geometry g = Read(mesh);
    std::vector<bool> marked(g.points.size(), false);
    auto markAt = [&](const ZGXVector& place) {
        for (size_t i = 0; i < g.points.size(); ++i)
            if (modVector::VectorEquals(g.points[i], place)) marked[i] = true;
    };
    switch (s.SelectionType) {
        case ZintraSG::ZGXSelectPoint:
            if (s.ActivePointsCount > 0) {
                const int32_t first = s.ActivePoints.at(0);
                if (first >= 0 && size_t(first) < marked.size()) marked[size_t(first)] = true;
                for (int32_t i = 0; i < s.ActivePointsCount; ++i) {
                    const int32_t p = s.ActivePoints.at(size_t(i));
                    if (p >= 0 && size_t(p) < g.points.size()) markAt(g.points[size_t(p)]);
                }
            }
            break;
        case ZintraSG::ZGXSelectFace:
            for (int32_t i = 0; i < s.ActiveFacesCount; ++i)
                for (const ZGXVector& corner : FaceCorners(mesh, s.ActiveFaces.at(size_t(i))))
                    markAt(corner);
            break;
        case ZintraSG::ZGXSelectEdge:
            for (int32_t i = 0; i < s.ActiveEdgesCount; ++i) {
                const std::vector<ZGXVector> at =
                    FaceCorners(mesh, s.ActiveEdgesFaces.at(size_t(i)));
                if (at.empty()) continue;
                const size_t from = size_t(s.ActiveEdgesPoints.at(size_t(i))) % at.size();
                markAt(at[from]);
                markAt(at[(from + 1) % at.size()]);
            }
            break;
        default:
            break;
    }
    std::vector<int32_t> affected;
    for (size_t i = 0; i < marked.size(); ++i)
        if (marked[i]) affected.push_back(int32_t(i));
    return affected;
}

// Two unit squares side by side; each has its own corners, so the shared
// edge's points come twice (1 and 4, 2 and 7).
class AffectedPointsTest : public GeometryTest {};

TEST_F(AffectedPointsTest, EveryPointAtASelectedPlaceGoesAlong) {
    com::Ref<geometry::Mesh> mesh = sg->CreateObject();
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh->AddFaces(
        8, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}},
        0, {}, {4, 0, 1, 2, 3, 4, 4, 5, 6, 7, 0}, faces);
    struct Case {
        const char* name;
        ZintraSG::ZGXSelectionType type;
        std::vector<int32_t> points, faces, edgeFaces, edgeCorners;
        std::vector<int32_t> affected;
    };
    const Case cases[] = {
        {"a shared point", ZintraSG::ZGXSelectPoint, {1}, {}, {}, {}, {1, 4}},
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
        s.AffectedPoints = {99};
        s.AffectedPointsCount = 1;
        modAffectedVertices::FillAffectedPoints(*mesh, s);
        EXPECT_EQ(s.AffectedPoints, c.affected) << c.name;
        EXPECT_EQ(s.AffectedPointsCount, int32_t(c.affected.size())) << c.name;
    }
}

// Cells are 0.001 wide with sides at odd multiples of 0.0005: equal points
// on either side of one, two or three sides are found, and near misses
// (0.00011 apart) are not.
TEST(PositionIndexTest, FindsEqualPointsAcrossCellSides) {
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
        EXPECT_EQ(scanned, expected[i]) << i;
        EXPECT_EQ(index.At(points[i]), expected[i]) << i;
    }
}

// Quads whose corners lie on a 0.0005 lattice jittered by up to 0.00012,
// so many pairs straddle a cell side within or just beyond the tolerance;
// random point, face and edge selections give what the plain scan gives.
TEST_F(AffectedPointsTest, MatchesThePlainScanOnRandomSelections) {
    std::mt19937 random(7);
    auto uniform = [&](int32_t n) { return int32_t(random() % uint32_t(n)); };
    struct Shape {
        const char* name;
        int32_t lattice, faces;
        float jitter, far;
    };
    const Shape shapes[] = {
        {"tight lattice", 6, 300, 0.00012f, 0},
        {"wide lattice", 40, 600, 0.00012f, 0},
        {"exact lattice", 5, 200, 0, 0},
        {"far and near", 4, 200, 0.00008f, 1e20f},
    };
    for (const Shape& shape : shapes) {
        com::Ref<geometry::Mesh> mesh = sg->CreateObject();
        std::vector<ZGXVector> points;
        std::vector<int32_t> data;
        std::uniform_real_distribution<float> jitter(-shape.jitter, shape.jitter);
        auto coordinate = [&] {
            if (shape.far > 0 && uniform(8) == 0) return uniform(2) ? shape.far : -shape.far;
            return float(uniform(shape.lattice) - shape.lattice / 2) * 0.0005f + jitter(random);
        };
        for (int32_t f = 0; f < shape.faces; ++f) {
            data.push_back(4);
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
                    for (int32_t i = 0; i < count; ++i) {
                        s.ActiveEdgesFaces.push_back(uniform(shape.faces));
                        s.ActiveEdgesPoints.push_back(uniform(12) - 4);
                    }
                    s.ActiveEdgesCount = count;
                    break;
            }
            const std::vector<int32_t> scanned = ScannedAffectedPoints(*mesh, s);
            modAffectedVertices::FillAffectedPoints(*mesh, s);
            ASSERT_EQ(s.AffectedPoints, scanned) << shape.name << ", trial " << trial;
            EXPECT_EQ(s.AffectedPointsCount, int32_t(scanned.size()));
        }
    }
}

}  // namespace
