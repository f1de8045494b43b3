// An index of a list of points by position: for any place, the points equal
// to it (each coordinate within 0.0001, as modVector::VectorEquals). Points
// are bucketed in cells, so a query looks at the place's cell and the
// neighbours it comes close to instead of scanning the whole list; every
// answer is the one the plain scan gives.
//
// The index is flat: an open-addressed table of cells, each naming a run of
// one array of point numbers. Building it costs a few passes over the points
// and no allocation per cell, which matters because callers build one per
// edit over meshes of a hundred thousand points.
#pragma once

#include <meshedit/GeometryTrap.h>

#include <cstdint>
#include <vector>

namespace modPositionIndex {

class PositionIndex {
public:
    explicit PositionIndex(std::vector<meshedit::ZGXVector> points);

    int32_t Count() const { return int32_t(points_.size()); }
    const std::vector<meshedit::ZGXVector>& Points() const { return points_; }
    // Appends every point equal to place, in no particular order.
    void Append(const meshedit::ZGXVector& place, std::vector<int32_t>& found) const;
    // Every point equal to place, ascending.
    std::vector<int32_t> At(const meshedit::ZGXVector& place) const;

private:
    struct Cell {
        int64_t x, y, z;
        bool operator==(const Cell&) const = default;
    };
    // A cell holding points: members_[begin, begin + count).
    struct Bucket {
        Cell cell;
        int32_t begin, count;
    };
    static Cell CellOf(const meshedit::ZGXVector& p);
    // The table slot of the cell: its bucket's number, or -1 where the
    // cell holds no point.
    size_t SlotOf(const Cell& cell) const;

    std::vector<meshedit::ZGXVector> points_;
    // The box of the points, widened by the tolerance: a place outside it
    // equals none of them.
    meshedit::ZGXVector low_{}, high_{};
    std::vector<int32_t> slots_;  // bucket number per slot, -1 empty
    std::vector<Bucket> buckets_;
    std::vector<int32_t> members_;  // point numbers, ascending per bucket
};

}  // namespace modPositionIndex
