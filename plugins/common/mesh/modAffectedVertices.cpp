/*
 * Finds the mesh points that lie at the same place as the selected points, face corners or edge
 * ends. DetermineAffectedVertices gathers pairs of point index and position from the selection,
 * MarkAll flags the mesh points equal to one of those positions, and the flags are then read out
 * in index order into AffectedPoints. MarkCoincidentPoints does this for a single position with a
 * plain scan, on flags that the caller owns. Both decide equality with modVector::VectorEquals.
 */
#include "modAffectedVertices.h"

#include "modEdge.h"
#include "modIndex.h"

#include <modVector.h>

#include <algorithm>
#include <climits>

namespace modAffectedVertices {

namespace {

const std::string kSource = "modAffectedVertices";

// Marks every point at the place of an asked entry. Only the points within
// the box of the places are indexed (by hash cell, sorted), so each place is
// looked up rather than searched for through the whole mesh.
void MarkAll(geometry::Mesh& mesh,
             const std::vector<std::pair<int32_t, geometry::ZGXVector>>& asked,
             std::vector<char>& marked) {
    int32_t count = mesh.GetPointCount();
    if (asked.empty() || count <= 0) return;
    geometry::ZGXVector lo = asked[0].second, hi = lo;
    for (const auto& [p, at] : asked) {
        // The box grows one coordinate at a time, so its corners need not be places that were
        // asked for.
        lo = {std::min(lo.x, at.x), std::min(lo.Y, at.Y), std::min(lo.Z, at.Z)};
        hi = {std::max(hi.x, at.x), std::max(hi.Y, at.Y), std::max(hi.Z, at.Z)};
    }
    // Twice the 0.0001 tolerance, so that the box stays a coarse filter and VectorEquals below has
    // the last word.
    const float reach = 2e-4f;
    std::vector<geometry::ZGXVector> points;
    mesh.GetPoints(0, count, points);
    std::vector<std::pair<uint64_t, int32_t>> cells;
    for (int32_t i = 0; i < count; ++i) {
        const auto& v = points[size_t(i)];
        if (v.x >= lo.x - reach && v.x <= hi.x + reach && v.Y >= lo.Y - reach &&
            v.Y <= hi.Y + reach && v.Z >= lo.Z - reach && v.Z <= hi.Z + reach)
            cells.push_back({modIndex::CellKey(v), i});
    }
    // Sorting by key, then index, puts the points of one cell side by side, which the binary
    // search below relies on.
    std::sort(cells.begin(), cells.end());
    for (const auto& [p, at] : asked) {
        // Equality within a tolerance does not carry over from point to point, so the order of
        // asked matters: with points at x = 0, 0.00008 and 0.00016, asking for the first two marks
        // only those two, because the second is already marked when its turn comes.
        if (marked[size_t(p)]) continue;
        modIndex::ForEachNearCell(at, [&](uint64_t key) {
            // No index sorts below INT32_MIN, so the search lands on the first entry of the cell.
            auto it = std::lower_bound(cells.begin(), cells.end(), std::pair{key, INT32_MIN});
            for (; it != cells.end() && it->first == key; ++it)
                if (modVector::VectorEquals(points[size_t(it->second)], at))
                    marked[size_t(it->second)] = 1;
        });
    }
}

}  // namespace

// Marked needs an entry for each mesh point; at() throws where it is too short. Flags already set
// stay set, so several calls can add to one vector.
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
        // The places are gathered first and marked together.
        std::vector<std::pair<int32_t, geometry::ZGXVector>> asked;
        // The flags stay zero until MarkAll runs, so a point shared by several faces is listed
        // several times, which MarkAll then skips. The at() also rejects an index outside the mesh
        // before MarkAll uses it unchecked.
        auto markAt = [&](int32_t point, const geometry::ZGXVector& at) {
            if (!marked.at(size_t(point))) asked.push_back({point, at});
        };
        // With points 5 and 2 selected and point 7 at the place of 5, the flags become 2, 5 and 7;
        // 5 is listed up front and unmarked, which gives 5, 2, 7 and a count of 3.
        int32_t unmark = -1;  // a point selection lists its first point first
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
            unmark = first;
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
        MarkAll(Mesh, asked, marked);
        // Has to follow MarkAll, which flags the first point again through its own position.
        if (unmark >= 0) marked.at(size_t(unmark)) = 0;
        for (size_t p = 0; p < marked.size(); ++p)
            if (marked[p]) {
                Selection.AffectedPoints.push_back(int32_t(p));
                ++Selection.AffectedPointsCount;
            }
    });
}

}  // namespace modAffectedVertices
