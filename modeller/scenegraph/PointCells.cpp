/*
 * Files numbered points by grid cell in a hash table with linear probing. Insert finds the cell's
 * slot and appends the entry to that cell's chain: the slot holds the chain's head and tail, and
 * next_ links entries by number. The table's size stays a power of two and at least half its slots
 * stay empty; Slot relies on the first to mask and on the second to end its search.
 */
#include "ZintraSG/PointCells.h"

#include "ZintraSG/LargePages.h"
#include "ZintraSG/MixBits.h"
#include "ZintraSG/Prefetch.h"

#include <algorithm>
#include <cmath>

namespace ZintraSG {

bool PointCells::SamePlace(const ZGXVector& a, const ZGXVector& b) {
    constexpr double tolerance = double(0.0001f);
    return std::fabs(double(a.x) - double(b.x)) < tolerance &&
           std::fabs(double(a.Y) - double(b.Y)) < tolerance &&
           std::fabs(double(a.Z) - double(b.Z)) < tolerance;
}

uint64_t PointCells::CellKey(const ZGXVector& p) {
    return KeyOf(CellOf(p.x), CellOf(p.Y), CellOf(p.Z));
}

bool PointCells::Finite(const ZGXVector& p) {
    return std::isfinite(p.x) && std::isfinite(p.Y) && std::isfinite(p.Z);
}

void PointCells::Clear() {
    slots_.clear();
    next_.clear();
    cells_ = 0;
    rising_ = true;
    last_ = -1;
}

size_t PointCells::Slot(uint64_t key) const {
    const size_t mask = slots_.size() - 1;
    size_t i = size_t(key) & mask;
    while (slots_[i].head >= 0 && slots_[i].key != key) i = (i + 1) & mask;
    return i;
}

void PointCells::Prefetch(const ZGXVector& p) const {
    if (slots_.empty() || !Finite(p)) return;
    PrefetchRead(&slots_[size_t(CellKey(p)) & (slots_.size() - 1)]);
}

void PointCells::Reserve(size_t points) {
    size_t room = std::max<size_t>(1024, slots_.size());
    while (room < 2 * points) room *= 2;
    if (room > slots_.size()) Grow(room);
    if (next_.size() < points) {
        if (next_.empty()) RoomOnLargePages(next_, points);
        next_.resize(points, -1);
    }
}

void PointCells::Grow(size_t room) {
    const std::vector<Cell> old = std::move(slots_);
    RoomOnLargePages(slots_, room);
    slots_.assign(room, Cell{});
    // Chains link entry numbers, not slots, so next_ needs no change when the cells move.
    for (const Cell& c : old)
        if (c.head >= 0) slots_[Slot(c.key)] = c;
}

void PointCells::Insert(const ZGXVector& p, int32_t entry) {
    if (!Finite(p) || entry < 0) return;
    // With 1024 slots and 512 cells in use, 2 * 513 = 1026 exceeds 1024, so the table doubles to
    // 2048 even if the point then joins an existing cell.
    if (2 * (cells_ + 1) > slots_.size()) Grow(std::max<size_t>(1024, 2 * slots_.size()));
    // An entry that repeats or falls below the highest so far clears rising_ until Clear sets it
    // again.
    if (entry <= last_) rising_ = false;
    last_ = std::max(last_, entry);
    if (next_.size() <= size_t(entry))
        next_.resize(std::max(size_t(entry) + 1, 2 * next_.size()), -1);
    next_[size_t(entry)] = -1;
    const uint64_t key = CellKey(p);
    Cell& cell = slots_[Slot(key)];
    if (cell.head < 0) {
        cell.key = key;
        cell.head = entry;
        ++cells_;
    } else {
        next_[size_t(cell.tail)] = entry;
    }
    cell.tail = entry;
}

}  // namespace ZintraSG
