// Coincident points: a hash over small cells that answers, for a
// position, the lowest-index listed point within 0.0001 in every coordinate
// (the answer a search of the whole list in index order gives), and that
// search itself on a mesh's points. Errors are raised with the source
// "modIndex".
#pragma once

#include <plugmesh/PlugMesh.h>

#include <ZintraSG/PointCells.h>

#include <utility>
#include <vector>

namespace modIndex {

using meshedit::ZGXVector;

// Positions hash by the weld's cells (ZintraSG/PointCells.h): the points
// within 0.0001 of a position lie in the one to eight cells that its
// tolerance box touches.
inline uint64_t CellKey(const ZGXVector& v) {
    return ZintraSG::PointCells::CellKey(v);
}
// Calls f with the key of every cell the tolerance box of v touches.
template <class F>
void ForEachNearCell(const ZGXVector& v, F&& f) {
    ZintraSG::PointCells::ForEachNearCell(v, std::forward<F>(f));
}

// The model's weld, so that the plug-ins merge the points the model merges.
class PointHash {
public:
    // The lowest index of List equal to v (modVector::VectorEquals), or -1.
    int32_t Find(const ZGXVector& v, const std::vector<ZGXVector>& List) const {
        return cells_.Find(v, [&](int32_t i) -> const ZGXVector& { return List[size_t(i)]; });
    }
    void Insert(const ZGXVector& v, int32_t index) { cells_.Insert(v, index); }
    // Asks the memory for v's slot a while before a look-up or an insert at
    // v: a table filled long after it was made is no longer in the caches.
    void Prefetch(const ZGXVector& v) const { cells_.Prefetch(v); }
    void Clear() { cells_.Clear(); }
    void Reserve(size_t points) { cells_.Reserve(points); }

private:
    ZintraSG::PointCells cells_;
};

// The index of v in List, appended (Count grows by one) when no listed point
// equals it.
int32_t IndexPoint(const ZGXVector& v, std::vector<ZGXVector>& List, int32_t& Count,
                   PointHash& Hash);

// The first point of Object equal to Position, or -1.
int32_t FindPoint(meshedit::Mesh& Object, const ZGXVector& Position);

}  // namespace modIndex
