#include "modAffectedVertices.h"

#include "modPositionIndex.h"

namespace modAffectedVertices {

using geometry::ZGXVector;

void FillAffectedPoints(geometry::Mesh& Mesh, ZintraSG::ZGXSelection& Selection) {
    geometry::Step("modAffectedVertices", [&] {
        Selection.AffectedPoints.clear();
        Selection.AffectedPointsCount = 0;
        int32_t n = Mesh.GetPointCount();
        std::vector<ZGXVector> points;
        if (n > 0) Mesh.GetPoints(0, n, points);
        points.resize(size_t(std::max(n, 0)));
        std::vector<bool> marked(points.size(), false);
        const modPositionIndex::PositionIndex index(std::move(points));
        std::vector<int32_t> found;
        auto markAt = [&](const ZGXVector& place) {
            found.clear();
            index.Append(place, found);
            for (int32_t q : found) marked[size_t(q)] = true;
        };
        auto corners = [&](int32_t faceIndex) {
            com::Ref<ZintraSG::ZintraFace2> face;
            Mesh.GetFace(faceIndex, face);
            int32_t count = face->GetPointCount();
            std::vector<ZGXVector> at, normals;
            if (count < 1) return at;
            face->GetPoints(count, at, normals);
            at.resize(size_t(std::max(count, 0)));
            return at;
        };
        switch (Selection.SelectionType) {
            case ZintraSG::ZGXSelectPoint:
                if (Selection.ActivePointsCount > 0) {
                    const int32_t first = Selection.ActivePoints.at(0);
                    if (first >= 0 && size_t(first) < marked.size()) marked[size_t(first)] = true;
                    for (int32_t i = 0; i < Selection.ActivePointsCount; ++i) {
                        const int32_t p = Selection.ActivePoints.at(size_t(i));
                        if (p >= 0 && p < index.Count()) markAt(index.Points()[size_t(p)]);
                    }
                }
                break;
            case ZintraSG::ZGXSelectFace:
                for (int32_t i = 0; i < Selection.ActiveFacesCount; ++i)
                    for (const ZGXVector& corner : corners(Selection.ActiveFaces.at(size_t(i))))
                        markAt(corner);
                break;
            case ZintraSG::ZGXSelectEdge:
                for (int32_t i = 0; i < Selection.ActiveEdgesCount; ++i) {
                    const std::vector<ZGXVector> at =
                        corners(Selection.ActiveEdgesFaces.at(size_t(i)));
                    if (at.empty()) continue;
                    const size_t from =
                        size_t(Selection.ActiveEdgesPoints.at(size_t(i))) % at.size();
                    markAt(at[from]);
                    markAt(at[(from + 1) % at.size()]);
                }
                break;
            default:
                break;
        }
        for (size_t i = 0; i < marked.size(); ++i)
            if (marked[i]) Selection.AffectedPoints.push_back(int32_t(i));
        Selection.AffectedPointsCount = int32_t(Selection.AffectedPoints.size());
    });
}

}  // namespace modAffectedVertices
