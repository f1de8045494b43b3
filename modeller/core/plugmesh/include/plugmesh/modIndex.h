// Coincident points: a hash over small cells that answers, for a
// position, the lowest-index listed point within 0.0001 in every coordinate
// (the answer a search of the whole list in index order gives), and that
// search itself on a mesh's points. Errors are raised with the source
// "modIndex".
#pragma once

#include <plugmesh/PlugMesh.h>

#include <vector>

namespace modIndex {

using meshedit::ZGXVector;

// Positions hash by cells of 1/1024: the points within 0.0001 of a position
// lie in the one to eight cells that its tolerance box touches.
uint64_t CellKey(const ZGXVector& v);
// Calls f with the key of every cell the tolerance box of v touches.
template <class F>
void ForEachNearCell(const ZGXVector& v, F&& f);

class PointHash {
public:
    // The lowest index of List equal to v (modVector::VectorEquals), or -1.
    int32_t Find(const ZGXVector& v, const std::vector<ZGXVector>& List) const;
    void Insert(const ZGXVector& v, int32_t index);
    void Clear();

private:
    // Open addressing over cell keys; each cell's entries chained through
    // next_, newest first.
    size_t Slot(uint64_t key) const;
    void Grow();
    std::vector<uint64_t> keys_;
    std::vector<int32_t> heads_;
    std::vector<int32_t> next_;
    size_t cells_ = 0;
};

// The index of v in List, appended (Count grows by one) when no listed point
// equals it.
int32_t IndexPoint(const ZGXVector& v, std::vector<ZGXVector>& List, int32_t& Count,
                   PointHash& Hash);

// The first point of Object equal to Position, or -1.
int32_t FindPoint(meshedit::Mesh& Object, const ZGXVector& Position);

namespace detail {
int64_t CellOf(double c);
uint64_t KeyOf(int64_t x, int64_t y, int64_t z);
}  // namespace detail

template <class F>
void ForEachNearCell(const ZGXVector& v, F&& f) {
    // A little over the tolerance, so that float rounding of a difference
    // never hides a neighbour.
    constexpr double reach = 1.001e-4;
    const int64_t x0 = detail::CellOf(v.x - reach), x1 = detail::CellOf(v.x + reach);
    const int64_t y0 = detail::CellOf(v.Y - reach), y1 = detail::CellOf(v.Y + reach);
    const int64_t z0 = detail::CellOf(v.Z - reach), z1 = detail::CellOf(v.Z + reach);
    for (int64_t x = x0; x <= x1; ++x)
        for (int64_t y = y0; y <= y1; ++y)
            for (int64_t z = z0; z <= z1; ++z) f(detail::KeyOf(x, y, z));
}

}  // namespace modIndex
