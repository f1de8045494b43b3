// The weld's look-up, one for the model's capture and for the plug-ins'
// indexed mesh, so that both merge the same points: positions filed by
// cells 1/1024 wide, answering the lowest filed entry whose every coordinate
// differs from a position by less than 0.0001 (the difference taken
// exactly), whatever hash bucket either falls in.
#pragma once

#include <ZintraSG/MixBits.h>
#include <ZintraSG/ZGXTypes.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ZintraSG {

class PointCells {
public:
    // The program's position equality, which a whole model's weld follows.
    static bool SamePlace(const ZGXVector& a, const ZGXVector& b);
    // The key of the cell p lies in.
    static uint64_t CellKey(const ZGXVector& p);
    // Calls f with the key of every cell a point near p can lie in.
    template <class F>
    static void ForEachNearCell(const ZGXVector& p, F&& f);

    void Clear();
    // Room for about points filed points without growing.
    void Reserve(size_t points);
    // Files entry at p. Non-finite points are near nothing, not even
    // themselves: they are not filed.
    void Insert(const ZGXVector& p, int32_t entry);
    // The lowest filed entry e with SamePlace(at(e), p), or -1; at(e) gives
    // the position of entry e.
    template <class At>
    int32_t Find(const ZGXVector& p, At&& at) const;
    // Calls f(e) for every filed entry e in a cell a point near p can lie
    // in: every entry within the tolerance of p, and some others.
    template <class F>
    void ForEachNearEntry(const ZGXVector& p, F&& f) const;
    // Asks the memory for the slot of the cell p lies in, a while before a
    // look-up at p: the table is far larger than the caches.
    void Prefetch(const ZGXVector& p) const;

private:
    static int64_t CellOf(double v);
    static uint64_t KeyOf(int64_t x, int64_t y, int64_t z);
    static bool Finite(const ZGXVector& p);
    // The slot of key, or of the empty slot where it would go.
    size_t Slot(uint64_t key) const;
    void Grow(size_t room);

    // Open addressing over cell keys, a cell's key and ends side by side so
    // that a look-up reads one place; each cell's entries chained through
    // next_ in filing order.
    struct Cell {
        uint64_t key = 0;
        int32_t head = -1, tail = -1;  // -1: an empty slot
    };
    std::vector<Cell> slots_;
    std::vector<int32_t> next_;
    size_t cells_ = 0;
    // Entries filed in rising order: the first match in a cell is its lowest.
    bool rising_ = true;
    int32_t last_ = -1;
};

// Cells and keys inline: a look-up takes six cells and up to eight keys.
// Cells 1/1024 wide, their borders off the round fractions that models favour,
// so that most points lie within the tolerance of one cell only.
inline int64_t PointCells::CellOf(double v) {
    const double c = std::floor(v * 1024.0 + 0.3711);
    if (std::isnan(c)) return 0;  // equal to nothing: any cell serves
    return int64_t(std::clamp(c, -0x1p62, 0x1p62));
}

// Cells whose keys collide share a chain: more candidates, same answers.
inline uint64_t PointCells::KeyOf(int64_t x, int64_t y, int64_t z) {
    return MixBits(uint64_t(x) ^ MixBits(uint64_t(y) ^ MixBits(uint64_t(z))));
}

template <class F>
void PointCells::ForEachNearCell(const ZGXVector& p, F&& f) {
    // A little over the tolerance, so that rounding of a difference never
    // hides a neighbour.
    constexpr double reach = 1.001e-4;
    const int64_t x0 = CellOf(double(p.x) - reach), x1 = CellOf(double(p.x) + reach);
    const int64_t y0 = CellOf(double(p.Y) - reach), y1 = CellOf(double(p.Y) + reach);
    const int64_t z0 = CellOf(double(p.Z) - reach), z1 = CellOf(double(p.Z) + reach);
    for (int64_t x = x0; x <= x1; ++x)
        for (int64_t y = y0; y <= y1; ++y)
            for (int64_t z = z0; z <= z1; ++z) f(KeyOf(x, y, z));
}

template <class At>
int32_t PointCells::Find(const ZGXVector& p, At&& at) const {
    int32_t best = -1;
    if (cells_ == 0 || !Finite(p)) return best;
    ForEachNearCell(p, [&](uint64_t key) {
        for (int32_t i = slots_[Slot(key)].head; i >= 0; i = next_[size_t(i)]) {
            if (best >= 0 && i >= best) {
                if (rising_) break;
                continue;
            }
            if (SamePlace(at(i), p)) {
                best = i;
                if (rising_) break;
            }
        }
    });
    return best;
}

template <class F>
void PointCells::ForEachNearEntry(const ZGXVector& p, F&& f) const {
    if (cells_ == 0 || !Finite(p)) return;
    ForEachNearCell(p, [&](uint64_t key) {
        for (int32_t i = slots_[Slot(key)].head; i >= 0; i = next_[size_t(i)]) f(i);
    });
}

}  // namespace ZintraSG
