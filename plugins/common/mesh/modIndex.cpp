#include "modIndex.h"

#include <modVector.h>

#include <cmath>

namespace modIndex {

namespace {

const std::string kSource = "modIndex";

int64_t CellOf(float c) {
    return int64_t(std::floor(double(c) * 10000.0));
}

}  // namespace

uint64_t CellKey(const ZGXVector& v, int dx, int dy, int dz) {
    // 21 bits an axis keep cells apart up to +-104 units; beyond that two
    // cells may share a key, which only costs a comparison.
    const uint64_t m = (1u << 21) - 1;
    return (uint64_t(CellOf(v.x) + dx) & m) | (uint64_t(CellOf(v.Y) + dy) & m) << 21 |
           (uint64_t(CellOf(v.Z) + dz) & m) << 42;
}

int32_t PointHash::Find(const ZGXVector& v, const std::vector<ZGXVector>& List) const {
    if (cells_.empty()) return -1;
    int32_t best = -1;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz) {
                auto it = cells_.find(CellKey(v, dx, dy, dz));
                if (it == cells_.end()) continue;
                for (int32_t i : it->second)
                    if ((best < 0 || i < best) && modVector::VectorEquals(List[size_t(i)], v))
                        best = i;
            }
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
