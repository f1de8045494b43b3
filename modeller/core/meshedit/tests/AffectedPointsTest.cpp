#include "GeometrySupport.h"

#include <modAffectedVertices.h>

namespace {

using namespace geomtest;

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

}  // namespace
