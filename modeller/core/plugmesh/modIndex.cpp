#include "plugmesh/modIndex.h"

#include <meshedit/modVector.h>

#include <algorithm>
#include <cmath>

namespace modIndex {

namespace {

const std::string kSource = "modIndex";

}  // namespace

namespace detail {

int64_t CellOf(double c) {
    // Cells of 1/1024, their borders off the round fractions that models
    // favour: most tolerance boxes lie in one cell, not eight.
    const double cell = std::floor(c * 1024.0 + 0.3711);
    if (std::isnan(cell)) return 0;  // equal to nothing: any cell serves
    return int64_t(std::clamp(cell, -0x1p62, 0x1p62));
}

uint64_t KeyOf(int64_t x, int64_t y, int64_t z) {
    // 21 bits an axis keep cells apart up to +-1024 units; beyond that two
    // cells may share a key, which only costs a comparison.
    const uint64_t m = (1u << 21) - 1;
    return (uint64_t(x) & m) | (uint64_t(y) & m) << 21 | (uint64_t(z) & m) << 42;
}

}  // namespace detail

uint64_t CellKey(const ZGXVector& v) {
    return detail::KeyOf(detail::CellOf(v.x), detail::CellOf(v.Y), detail::CellOf(v.Z));
}

namespace {
constexpr uint64_t kEmpty = ~uint64_t(0);

uint64_t Mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}
}  // namespace

void PointHash::Clear() {
    keys_.clear();
    heads_.clear();
    next_.clear();
    cells_ = 0;
}

size_t PointHash::Slot(uint64_t key) const {
    const size_t mask = keys_.size() - 1;
    size_t i = size_t(Mix(key)) & mask;
    while (keys_[i] != kEmpty && keys_[i] != key) i = (i + 1) & mask;
    return i;
}

void PointHash::Grow() {
    std::vector<uint64_t> keys = std::move(keys_);
    std::vector<int32_t> heads = std::move(heads_);
    keys_.assign(std::max<size_t>(64, keys.size() * 2), kEmpty);
    heads_.assign(keys_.size(), -1);
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] != kEmpty) {
            const size_t slot = Slot(keys[i]);
            keys_[slot] = keys[i];
            heads_[slot] = heads[i];
        }
}

int32_t PointHash::Find(const ZGXVector& v, const std::vector<ZGXVector>& List) const {
    if (cells_ == 0) return -1;
    int32_t best = -1;
    ForEachNearCell(v, [&](uint64_t key) {
        const size_t slot = Slot(key);
        if (keys_[slot] == kEmpty) return;
        for (int32_t i = heads_[slot]; i >= 0; i = next_[size_t(i)])
            if ((best < 0 || i < best) && modVector::VectorEquals(List[size_t(i)], v)) best = i;
    });
    return best;
}

void PointHash::Insert(const ZGXVector& v, int32_t index) {
    if ((cells_ + 1) * 2 > keys_.size()) Grow();
    const uint64_t key = CellKey(v);
    const size_t slot = Slot(key);
    if (keys_[slot] == kEmpty) {
        keys_[slot] = key;
        heads_[slot] = -1;
        ++cells_;
    }
    if (size_t(index) >= next_.size())
        next_.resize(std::max(size_t(index) + 1, next_.size() * 2), -1);
    next_[size_t(index)] = heads_[slot];
    heads_[slot] = index;
}

int32_t IndexPoint(const ZGXVector& v, std::vector<ZGXVector>& List, int32_t& Count,
                   PointHash& Hash) {
    return plugmesh::Changing(kSource, [&] {
        const int32_t found = Hash.Find(v, List);
        if (found >= 0) return found;
        List.resize(size_t(Count));
        List.push_back(v);
        Hash.Insert(v, Count);
        return Count++;
    });
}

int32_t FindPoint(meshedit::Mesh& Object, const ZGXVector& Position) {
    return meshedit::Step(kSource, [&] {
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
