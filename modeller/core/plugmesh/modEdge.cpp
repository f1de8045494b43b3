/*
 * Reads face edges and finds them again by position. An edge is named by the corner it starts at
 * and runs to the next corner, the last one back to the first, so direction matters in every
 * search. FindFaceWithEdge scans a whole mesh, while EdgeFinder keeps edges in cells keyed by
 * their start point for repeated searches as faces come and go.
 */
#include "plugmesh/modEdge.h"

#include "plugmesh/modIndex.h"

#include <meshedit/modVector.h>

namespace plugmesh::modEdge {

namespace {

const std::string kSource = "modEdge";

}  // namespace

void GetFaceEdgePositions(meshedit::Face& Face, int32_t EdgeIndex,
                          std::array<ZGXVector, 2>& Positions) {
    meshedit::Step(kSource, [&] {
        ZGXVector normal;
        const int32_t n = Face.GetPointCount();
        Face.GetPoint(EdgeIndex, Positions[0], normal);
        // In a face of four corners, edge 3 runs from corner 3 to corner 0.
        Face.GetPoint(EdgeIndex >= n - 1 ? 0 : EdgeIndex + 1, Positions[1], normal);
    });
}

void GetFaceEdgeIndexes(meshedit::Face& Face, int32_t EdgeIndex, std::array<int32_t, 2>& Indexes) {
    meshedit::Step(kSource, [&] {
        const int32_t n = Face.GetPointCount();
        Indexes[0] = Face.GetPointIndex(EdgeIndex);
        Indexes[1] = Face.GetPointIndex(EdgeIndex >= n - 1 ? 0 : EdgeIndex + 1);
    });
}

// Edge holds point indexes, but the match is by position, so faces using other points at the same
// places are found too. The first match wins; without one, FaceIndex and EdgeIndex are left unset.
bool FindFaceWithEdge(const std::array<int32_t, 2>& Edge, meshedit::Mesh& Mesh, int32_t& FaceIndex,
                      int32_t& EdgeIndex) {
    return meshedit::Step(kSource, [&] {
        ZGXVector a, b;
        Mesh.GetPoint(Edge[0], a);
        Mesh.GetPoint(Edge[1], b);
        const int32_t faces = Mesh.GetFaceCount();
        std::array<ZGXVector, 2> p{};
        for (int32_t f = 0; f < faces; ++f) {
            com::Ref<meshedit::Face> face;
            Mesh.GetFace(f, face);
            const int32_t n = face->GetPointCount();
            for (int32_t k = 0; k < n; ++k) {
                GetFaceEdgePositions(*face, k, p);
                if (modVector::VectorEquals(a, p[0]) && modVector::VectorEquals(b, p[1])) {
                    FaceIndex = f;
                    EdgeIndex = k;
                    return true;
                }
            }
        }
        return false;
    });
}

void EdgeFinder::Add(int32_t Face, int32_t Order, const std::vector<ZGXVector>& Corners) {
    live_[Face] = Order;
    const auto n = int32_t(Corners.size());
    for (int32_t k = 0; k < n; ++k) {
        const ZGXVector& s = Corners[size_t(k)];
        const ZGXVector& e = Corners[size_t(k + 1 == n ? 0 : k + 1)];
        cells_[modIndex::CellKey(s)].push_back({s, e, Face, Order, k});
    }
}

void EdgeFinder::Remove(int32_t Face) {
    // The entries stay in cells_, and Find passes over them. A face number added again therefore
    // needs a new Order, or its old entries count once more.
    live_.erase(Face);
}

bool EdgeFinder::Find(const ZGXVector& A, const ZGXVector& B, int32_t& Face, int32_t& Edge) const {
    const Entry* best = nullptr;
    // A start point within tolerance may lie in a neighbouring cell.
    modIndex::ForEachNearCell(A, [&](uint64_t key) {
        auto it = cells_.find(key);
        if (it == cells_.end()) return;
        for (const Entry& e : it->second) {
            // Lowest order wins, then lowest edge, whatever order the cells are visited in.
            if (best && (e.order > best->order || (e.order == best->order && e.edge >= best->edge)))
                continue;
            auto live = live_.find(e.face);
            if (live == live_.end() || live->second != e.order) continue;
            if (modVector::VectorEquals(A, e.start) && modVector::VectorEquals(B, e.end)) best = &e;
        }
    });
    if (!best) return false;
    Face = best->face;
    Edge = best->edge;
    return true;
}

}  // namespace plugmesh::modEdge
