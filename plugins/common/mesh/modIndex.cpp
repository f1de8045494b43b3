/*
 * Finds points that coincide within a small tolerance. IndexPoint asks the hash for an equal
 * listed point and appends only when there is none, while FindPoint scans a mesh directly. The
 * hash stores indices alone, so Find needs the same list that the indices were inserted for.
 */
#include "modIndex.h"

#include <modVector.h>

#include <cmath>

namespace modIndex {

namespace {

const std::string kSource = "modIndex";

}  // namespace

namespace detail {

int64_t CellOf(double c) {
    // A cell is 1/5000 = 0.0002 wide. Rounding down keeps the cells around zero apart: 0.0001
    // falls in cell 0 and -0.0001 in cell -1.
    return int64_t(std::floor(c * 5000.0));
}

uint64_t KeyOf(int64_t x, int64_t y, int64_t z) {
    // 21 bits an axis keep cells apart up to +-209 units; beyond that two
    // cells may share a key, which only costs a comparison.
    const uint64_t m = (1u << 21) - 1;
    return (uint64_t(x) & m) | (uint64_t(y) & m) << 21 | (uint64_t(z) & m) << 42;
}

}  // namespace detail

uint64_t CellKey(const ZGXVector& v) {
    return detail::KeyOf(detail::CellOf(v.x), detail::CellOf(v.Y), detail::CellOf(v.Z));
}

int32_t PointHash::Find(const ZGXVector& v, const std::vector<ZGXVector>& List) const {
    if (cells_.empty()) return -1;
    int32_t best = -1;
    ForEachNearCell(v, [&](uint64_t key) {
        auto it = cells_.find(key);
        if (it == cells_.end()) return;
        // Cells are not visited in index order, so the lowest match is kept across all of them.
        for (int32_t i : it->second)
            if ((best < 0 || i < best) && modVector::VectorEquals(List[size_t(i)], v)) best = i;
    });
    return best;
}

void PointHash::Insert(const ZGXVector& v, int32_t index) {
    cells_[CellKey(v)].push_back(index);
}

int32_t IndexPoint(const ZGXVector& v, std::vector<ZGXVector>& List, int32_t& Count,
                   PointHash& Hash) {
    return com::WithSource(kSource, [&] {
        const int32_t found = Hash.Find(v, List);
        if (found >= 0) return found;
        // Drops entries beyond Count, so that v lands exactly at index Count.
        List.resize(size_t(Count));
        List.push_back(v);
        Hash.Insert(v, Count);
        return Count++;
    });
}

int32_t FindPoint(geometry::Mesh& Object, const ZGXVector& Position) {
    return geometry::Step(kSource, [&] {
        int32_t count = Object.GetPointCount();
        if (count == 0) return -1;
        std::vector<ZGXVector> points;
        Object.GetPoints(0, count, points);
        for (int32_t i = 0; i < count; ++i)
            if (modVector::VectorEquals(points[size_t(i)], Position)) return i;
        return -1;
    });
}

}  // namespace modIndex
