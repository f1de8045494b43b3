#include "modAffectedVertices.h"

#include "modPositionIndex.h"
#include "modVector.h"

#include <algorithm>
#include <optional>

namespace modAffectedVertices {

using geometry::ZGXVector;

namespace {

const std::string kSource = "modAffectedVertices";

// The mesh's points, indexed by place on first use: a selection of many
// places looks each up instead of passing over every point for each.
class Places {
public:
    explicit Places(geometry::Mesh& mesh) : mesh_(mesh) {}
    void Mark(const ZGXVector& place, std::vector<char>& marked) {
        if (!index_) {
            int32_t count = mesh_.GetPointCount();
            std::vector<ZGXVector> points;
            if (count > 0) mesh_.GetPoints(0, count, points);
            points.resize(size_t(std::max(count, 0)));
            index_.emplace(std::move(points));
        }
        found_.clear();
        index_->Append(place, found_);
        for (int32_t q : found_) marked[size_t(q)] = 1;
    }

private:
    geometry::Mesh& mesh_;
    std::optional<modPositionIndex::PositionIndex> index_;
    std::vector<int32_t> found_;
};

}  // namespace

void MarkCoincidentPoints(geometry::Mesh& Mesh, const ZGXVector& Position,
                          std::vector<char>& Marked) {
    geometry::Step(kSource, [&] {
        int32_t count = Mesh.GetPointCount();
        if (count <= 0) return;
        std::vector<ZGXVector> points;
        Mesh.GetPoints(0, count, points);
        for (int32_t i = 0; i < count; ++i)
            if (!Marked.at(size_t(i)) && modVector::VectorEquals(points[size_t(i)], Position))
                Marked[size_t(i)] = 1;
    });
}

void DetermineAffectedVertices(geometry::Mesh& Mesh, ZintraSG::ZGXSelection& Selection) {
    geometry::Step(kSource, [&] {
        Selection.AffectedPoints.clear();
        Selection.AffectedPointsCount = 0;
        std::vector<char> marked(size_t(std::max(Mesh.GetPointCount(), 0)), 0);
        Places places(Mesh);
        auto markAt = [&](int32_t point, const ZGXVector& at) {
            if (!marked.at(size_t(point))) places.Mark(at, marked);
        };
        // A point index outside the mesh (a selection of a mesh since
        // changed) is passed over.
        auto valid = [&](int32_t p) { return p >= 0 && size_t(p) < marked.size(); };
        int32_t first = -1;
        if (Selection.SelectionType == ZintraSG::ZGXSelectPoint && Selection.ActivePointsCount) {
            if (valid(Selection.ActivePoints.at(0))) {
                first = Selection.ActivePoints.at(0);
                Selection.AffectedPoints.push_back(first);
                Selection.AffectedPointsCount = 1;
            }
            for (int32_t i = 0; i < Selection.ActivePointsCount; ++i) {
                const int32_t p = Selection.ActivePoints.at(size_t(i));
                if (!valid(p) || marked[size_t(p)]) continue;
                ZGXVector at;
                Mesh.GetPoint(p, at);
                markAt(p, at);
            }
        } else if (Selection.SelectionType == ZintraSG::ZGXSelectFace &&
                   Selection.ActiveFacesCount) {
            for (int32_t i = 0; i < Selection.ActiveFacesCount; ++i) {
                com::Ref<geometry::Face> face;
                Mesh.GetFace(Selection.ActiveFaces.at(size_t(i)), face);
                const int32_t corners = face->GetPointCount();
                for (int32_t j = 0; j < corners; ++j) {
                    const int32_t p = face->GetPointIndex(j);
                    if (marked.at(size_t(p))) continue;
                    ZGXVector at, normal;
                    face->GetPoint(j, at, normal);
                    markAt(p, at);
                }
            }
        } else if (Selection.SelectionType == ZintraSG::ZGXSelectEdge &&
                   Selection.ActiveEdgesCount) {
            for (int32_t i = 0; i < Selection.ActiveEdgesCount; ++i) {
                com::Ref<geometry::Face> face;
                Mesh.GetFace(Selection.ActiveEdgesFaces.at(size_t(i)), face);
                const int32_t corners = face->GetPointCount();
                if (corners < 1) continue;
                // Corner numbers go round the face.
                const int32_t corner =
                    (Selection.ActiveEdgesPoints.at(size_t(i)) % corners + corners) % corners;
                for (int32_t end : {corner, (corner + 1) % corners}) {
                    const int32_t p = face->GetPointIndex(end);
                    if (marked.at(size_t(p))) continue;
                    ZGXVector at, normal;
                    face->GetPoint(end, at, normal);
                    markAt(p, at);
                }
            }
        }
        // The first active point is listed already.
        if (first >= 0) marked.at(size_t(first)) = 0;
        for (size_t p = 0; p < marked.size(); ++p)
            if (marked[p]) {
                Selection.AffectedPoints.push_back(int32_t(p));
                ++Selection.AffectedPointsCount;
            }
    });
}

}  // namespace modAffectedVertices
