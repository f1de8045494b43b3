#include "modPositionIndex.h"

#include "modVector.h"

#include <algorithm>
#include <cmath>

namespace modPositionIndex {

using geometry::ZGXVector;

namespace {

// Cells ten tolerances wide, centred on round coordinates, so that most
// points lie well inside theirs and a neighbour is probed only along an
// axis where the place comes within two tolerances of the cell's side.
constexpr double kCell = 0.001, kNear = 0.0002;
// Cells beyond this all share the outermost one: floats that far out are
// equal only when identical, and the cell number stays a safe integer.
constexpr double kFarthest = 0x1p62;

uint64_t Mix(uint64_t h) {
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}

double Scaled(float v) {
    return double(v) / kCell + 0.5;
}

// The cell number of a scaled coordinate; a NaN, which equals nothing,
// goes to cell 0.
int64_t Floor(double at) {
    if (std::isnan(at)) return 0;
    return int64_t(std::clamp(std::floor(at), -kFarthest, kFarthest));
}

// The cells along one axis that may hold a point equal to v.
std::pair<int64_t, int64_t> Reach(float v) {
    const double at = Scaled(v);
    const int64_t cell = Floor(at);
    const double inside = (at - std::floor(at)) * kCell;
    return {cell - (inside < kNear ? 1 : 0), cell + (inside > kCell - kNear ? 1 : 0)};
}

}  // namespace

size_t PositionIndex::CellHash::operator()(const Cell& c) const {
    return size_t(Mix(Mix(Mix(uint64_t(c.x)) ^ uint64_t(c.y)) ^ uint64_t(c.z)));
}

PositionIndex::Cell PositionIndex::CellOf(const ZGXVector& p) {
    return {Floor(Scaled(p.x)), Floor(Scaled(p.Y)), Floor(Scaled(p.Z))};
}

PositionIndex::PositionIndex(std::vector<ZGXVector> points) : points_(std::move(points)) {
    cells_.reserve(points_.size());
    for (size_t i = 0; i < points_.size(); ++i) cells_[CellOf(points_[i])].push_back(int32_t(i));
}

void PositionIndex::Append(const ZGXVector& place, std::vector<int32_t>& found) const {
    const auto [x0, x1] = Reach(place.x);
    const auto [y0, y1] = Reach(place.Y);
    const auto [z0, z1] = Reach(place.Z);
    for (int64_t x = x0; x <= x1; ++x)
        for (int64_t y = y0; y <= y1; ++y)
            for (int64_t z = z0; z <= z1; ++z) {
                auto it = cells_.find({x, y, z});
                if (it == cells_.end()) continue;
                for (int32_t q : it->second)
                    if (modVector::VectorEquals(points_[size_t(q)], place)) found.push_back(q);
            }
}

std::vector<int32_t> PositionIndex::At(const ZGXVector& place) const {
    std::vector<int32_t> found;
    Append(place, found);
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace modPositionIndex
