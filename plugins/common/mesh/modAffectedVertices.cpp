#include "modAffectedVertices.h"

#include "modEdge.h"
#include "modIndex.h"

#include <modVector.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace modAffectedVertices {

namespace {
const std::string kSource = "modAffectedVertices";

// The points of a mesh read once and filed by cell, so that marking the
// points at a place looks at the points near it, not at every point.
class CoincidentPoints {
public:
    explicit CoincidentPoints(geometry::Mesh& mesh) {
        int32_t count = mesh.GetPointCount();
        if (count > 0) mesh.GetPoints(0, count, points_);
        points_.resize(size_t(std::max(count, 0)));
        for (int32_t i = 0; i < count; ++i) {
            if (Filed(points_[size_t(i)]))
                cells_[modIndex::CellKey(points_[size_t(i)])].push_back(i);
            else
                unfiled_.push_back(i);
        }
    }

    void Mark(const geometry::ZGXVector& at, std::vector<char>& marked) const {
        auto look = [&](int32_t i) {
            if (!marked.at(size_t(i)) && modVector::VectorEquals(points_[size_t(i)], at))
                marked[size_t(i)] = 1;
        };
        // A point far out or not finite can only equal another such point.
        if (!Filed(at)) {
            for (int32_t i : unfiled_) look(i);
            return;
        }
        modIndex::ForEachNearCell(at, [&](uint64_t key) {
            if (const auto found = cells_.find(key); found != cells_.end())
                for (int32_t i : found->second) look(i);
        });
    }

private:
    static bool Filed(const geometry::ZGXVector& v) {
        constexpr float kFar = 1e12f;
        return std::fabs(v.x) <= kFar && std::fabs(v.Y) <= kFar && std::fabs(v.Z) <= kFar;
    }

    std::vector<geometry::ZGXVector> points_;
    std::unordered_map<uint64_t, std::vector<int32_t>> cells_;
    std::vector<int32_t> unfiled_;
};
}  // namespace

void MarkCoincidentPoints(geometry::Mesh& Mesh, const geometry::ZGXVector& Position,
                          std::vector<char>& Marked) {
    geometry::Step(kSource, [&] {
        int32_t count = Mesh.GetPointCount();
        if (count == 0) return;
        std::vector<geometry::ZGXVector> points;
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
        std::vector<char> marked(size_t(Mesh.GetPointCount()), 0);
        const CoincidentPoints coincident(Mesh);
        auto markAt = [&](int32_t point, const geometry::ZGXVector& at) {
            if (!marked.at(size_t(point))) coincident.Mark(at, marked);
        };
        if (Selection.SelectionType == ZintraSG::ZGXSelectPoint && Selection.ActivePointsCount) {
            const int32_t first = Selection.ActivePoints.at(0);
            Selection.AffectedPoints.push_back(first);
            Selection.AffectedPointsCount = 1;
            for (int32_t i = 0; i < Selection.ActivePointsCount; ++i) {
                const int32_t p = Selection.ActivePoints.at(size_t(i));
                geometry::ZGXVector at;
                if (!marked.at(size_t(p))) Mesh.GetPoint(p, at);
                markAt(p, at);
            }
            marked.at(size_t(first)) = 0;
        } else if (Selection.SelectionType == ZintraSG::ZGXSelectFace &&
                   Selection.ActiveFacesCount) {
            for (int32_t i = 0; i < Selection.ActiveFacesCount; ++i) {
                com::Ref<geometry::Face> face;
                Mesh.GetFace(Selection.ActiveFaces.at(size_t(i)), face);
                for (int32_t j = 0; j < face->GetPointCount(); ++j) {
                    geometry::ZGXVector at, normal;
                    const int32_t p = face->GetPointIndex(j);
                    if (marked.at(size_t(p))) continue;
                    face->GetPoint(j, at, normal);
                    markAt(p, at);
                }
            }
        } else if (Selection.SelectionType == ZintraSG::ZGXSelectEdge &&
                   Selection.ActiveEdgesCount) {
            for (int32_t i = 0; i < Selection.ActiveEdgesCount; ++i) {
                com::Ref<geometry::Face> face;
                Mesh.GetFace(Selection.ActiveEdgesFaces.at(size_t(i)), face);
                const int32_t corner = Selection.ActiveEdgesPoints.at(size_t(i));
                std::array<int32_t, 2> ends{};
                std::array<geometry::ZGXVector, 2> at{};
                modEdge::GetEdgePointIndices(*face, corner, ends);
                modEdge::GetEdgePoints(*face, corner, at);
                markAt(ends[0], at[0]);
                markAt(ends[1], at[1]);
            }
        }
        for (size_t p = 0; p < marked.size(); ++p)
            if (marked[p]) {
                Selection.AffectedPoints.push_back(int32_t(p));
                ++Selection.AffectedPointsCount;
            }
    });
}

}  // namespace modAffectedVertices
