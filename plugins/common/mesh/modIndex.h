// Coincident points: a hash over cells of 0.0001 that answers, for a
// position, the lowest-index listed point within 0.0001 in every coordinate
// (the answer a search of the whole list in index order gives), and that
// search itself on a mesh's points. Errors are raised with the source
// "modIndex".
#pragma once

#include "PlugMesh.h"

#include <unordered_map>
#include <vector>

namespace modIndex {

using geometry::ZGXVector;

// The cell of 0.0001 a position lies in, offset by (dx, dy, dz) cells, as a
// hash key: positions within 0.0001 lie in the same or neighbouring cells.
uint64_t CellKey(const ZGXVector& v, int dx = 0, int dy = 0, int dz = 0);

class PointHash {
public:
    // The lowest index of List equal to v (modVector::VectorEquals), or -1.
    int32_t Find(const ZGXVector& v, const std::vector<ZGXVector>& List) const;
    void Insert(const ZGXVector& v, int32_t index);
    void Clear() { cells_.clear(); }

private:
    std::unordered_map<uint64_t, std::vector<int32_t>> cells_;
};

// The index of v in List, appended (Count grows by one) when no listed point
// equals it.
int32_t IndexPoint(const ZGXVector& v, std::vector<ZGXVector>& List, int32_t& Count,
                   PointHash& Hash);

// The first point of Object equal to Position, or -1.
int32_t FindPoint(geometry::Mesh& Object, const ZGXVector& Position);

}  // namespace modIndex
