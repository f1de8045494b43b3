// An index of a list of points by position: for any place, the points equal
// to it (each coordinate within 0.0001, as modVector::VectorEquals). Points
// are bucketed in cells, so a query looks at the place's cell and the
// neighbours it comes close to instead of scanning the whole list; every
// answer is the one the plain scan gives.
#pragma once

#include "GeometryTrap.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace modPositionIndex {

class PositionIndex {
public:
    explicit PositionIndex(std::vector<geometry::ZGXVector> points);

    int32_t Count() const { return int32_t(points_.size()); }
    const std::vector<geometry::ZGXVector>& Points() const { return points_; }
    // Appends every point equal to place, in no particular order.
    void Append(const geometry::ZGXVector& place, std::vector<int32_t>& found) const;
    // Every point equal to place, ascending.
    std::vector<int32_t> At(const geometry::ZGXVector& place) const;

private:
    struct Cell {
        int64_t x, y, z;
        bool operator==(const Cell&) const = default;
    };
    struct CellHash {
        size_t operator()(const Cell& c) const;
    };
    static Cell CellOf(const geometry::ZGXVector& p);

    std::vector<geometry::ZGXVector> points_;
    std::unordered_map<Cell, std::vector<int32_t>, CellHash> cells_;
};

}  // namespace modPositionIndex
