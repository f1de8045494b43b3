// The edges of scene-graph faces, and the face that holds a directed edge,
// matched by the positions of its ends (within 0.0001). Errors are raised
// with the source "modEdge".
#pragma once

#include <plugmesh/PlugMesh.h>

#include <array>
#include <unordered_map>
#include <vector>

namespace plugmesh::modEdge {

using meshedit::ZGXVector;

// Corner k and the next corner (corner 0 after the last).
void GetFaceEdgePositions(meshedit::Face& Face, int32_t EdgeIndex,
                          std::array<ZGXVector, 2>& Positions);
void GetFaceEdgeIndexes(meshedit::Face& Face, int32_t EdgeIndex, std::array<int32_t, 2>& Indexes);
// The first face (lowest face, then lowest edge) holding a directed edge
// from the position of Edge[0] to that of Edge[1]; false (outputs kept) when
// none does.
bool FindFaceWithEdge(const std::array<int32_t, 2>& Edge, meshedit::Mesh& Mesh, int32_t& FaceIndex,
                      int32_t& EdgeIndex);

// The names other parts of the suite know these by.
inline void GetEdgePoints(meshedit::Face& f, int32_t k, std::array<ZGXVector, 2>& p) {
    GetFaceEdgePositions(f, k, p);
}
inline void GetEdgePointIndices(meshedit::Face& f, int32_t k, std::array<int32_t, 2>& i) {
    GetFaceEdgeIndexes(f, k, i);
}

// FindFaceWithEdge over many questions: the directed edges of a set of
// faces hashed by the cell of their start, answered in the same order
// (lowest Order, then lowest edge). A face added again under a higher Order
// replaces its earlier entries.
class EdgeFinder {
public:
    void Add(int32_t Face, int32_t Order, const std::vector<ZGXVector>& Corners);
    void Remove(int32_t Face);
    // False when no live face holds the edge from A to B.
    bool Find(const ZGXVector& A, const ZGXVector& B, int32_t& Face, int32_t& Edge) const;

private:
    struct Entry {
        ZGXVector start, end;
        int32_t face, order, edge;
    };
    std::unordered_map<uint64_t, std::vector<Entry>> cells_;
    std::unordered_map<int32_t, int32_t> live_;  // face -> its current order
};

}  // namespace plugmesh::modEdge
