#include "meshedit/modAffectedVertices.h"

#include "meshedit/modPositionIndex.h"
#include "meshedit/modVector.h"

#include <algorithm>
#include <optional>

namespace modAffectedVertices {

using meshedit::ZGXVector;

namespace {

const std::string kSource = "modAffectedVertices";

// The places a selection asks about, in the order it asks, and then every
// point of the mesh equal to each. A selection is usually small beside its
// mesh, so the places are indexed and the points passed over once; the
// marks are then given in the asking order, a place being passed over when
// its own point is marked already, as a place-by-place scan would do.
class Places {
public:
    explicit Places(size_t count) : seen_(count, 0) {}
    // A point asked again would find itself marked by its first asking.
    void Ask(int32_t point, const ZGXVector& at) {
        if (seen_.at(size_t(point))) return;
        seen_[size_t(point)] = 1;
        asked_.push_back({point, at});
    }

    void Mark(meshedit::Mesh& mesh, std::vector<char>& marked) {
        if (asked_.empty()) return;
        std::vector<ZGXVector> places;
        places.reserve(asked_.size());
        for (const Asked& a : asked_) places.push_back(a.at);
        const modPositionIndex::PositionIndex index(std::move(places));
        int32_t count = mesh.GetPointCount();
        std::vector<ZGXVector> points;
        if (count > 0) mesh.GetPoints(0, count, points);
        // (place, point) pairs; points ascend within a place.
        std::vector<std::pair<int32_t, int32_t>> equal;
        std::vector<int32_t> found;
        for (int32_t p = 0; p < int32_t(points.size()); ++p) {
            found.clear();
            index.Append(points[size_t(p)], found);
            for (int32_t k : found) equal.emplace_back(k, p);
        }
        std::sort(equal.begin(), equal.end());
        auto next = equal.begin();
        for (int32_t k = 0; k < int32_t(asked_.size()); ++k) {
            const bool skip = marked.at(size_t(asked_[size_t(k)].point)) != 0;
            for (; next != equal.end() && next->first == k; ++next)
                if (!skip) marked.at(size_t(next->second)) = 1;
        }
    }

private:
    struct Asked {
        int32_t point;
        ZGXVector at;
    };
    std::vector<Asked> asked_;
    std::vector<char> seen_;
};

}  // namespace

void MarkCoincidentPoints(meshedit::Mesh& Mesh, const ZGXVector& Position,
                          std::vector<char>& Marked) {
    meshedit::Step(kSource, [&] {
        int32_t count = Mesh.GetPointCount();
        if (count <= 0) return;
        std::vector<ZGXVector> points;
        Mesh.GetPoints(0, count, points);
        for (int32_t i = 0; i < count; ++i)
            if (!Marked.at(size_t(i)) && modVector::VectorEquals(points[size_t(i)], Position))
                Marked[size_t(i)] = 1;
    });
}

void DetermineAffectedVertices(meshedit::Mesh& Mesh, ZintraSG::ZGXSelection& Selection) {
    meshedit::Step(kSource, [&] {
        Selection.AffectedPoints.clear();
        Selection.AffectedPointsCount = 0;
        std::vector<char> marked(size_t(std::max(Mesh.GetPointCount(), 0)), 0);
        Places places(marked.size());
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
                if (!valid(p)) continue;
                ZGXVector at;
                Mesh.GetPoint(p, at);
                places.Ask(p, at);
            }
        } else if (Selection.SelectionType == ZintraSG::ZGXSelectFace &&
                   Selection.ActiveFacesCount) {
            for (int32_t i = 0; i < Selection.ActiveFacesCount; ++i) {
                com::Ref<meshedit::Face> face;
                Mesh.GetFace(Selection.ActiveFaces.at(size_t(i)), face);
                const int32_t corners = face->GetPointCount();
                for (int32_t j = 0; j < corners; ++j) {
                    const int32_t p = face->GetPointIndex(j);
                    ZGXVector at, normal;
                    face->GetPoint(j, at, normal);
                    places.Ask(p, at);
                }
            }
        } else if (Selection.SelectionType == ZintraSG::ZGXSelectEdge &&
                   Selection.ActiveEdgesCount) {
            for (int32_t i = 0; i < Selection.ActiveEdgesCount; ++i) {
                com::Ref<meshedit::Face> face;
                Mesh.GetFace(Selection.ActiveEdgesFaces.at(size_t(i)), face);
                const int32_t corners = face->GetPointCount();
                if (corners < 1) continue;
                // Corner numbers go round the face.
                const int32_t corner =
                    (Selection.ActiveEdgesPoints.at(size_t(i)) % corners + corners) % corners;
                for (int32_t end : {corner, (corner + 1) % corners}) {
                    const int32_t p = face->GetPointIndex(end);
                    ZGXVector at, normal;
                    face->GetPoint(end, at, normal);
                    places.Ask(p, at);
                }
            }
        }
        places.Mark(Mesh, marked);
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
