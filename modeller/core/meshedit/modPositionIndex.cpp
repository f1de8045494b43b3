#include "meshedit/modPositionIndex.h"

#include "meshedit/modVector.h"

#include <ZintraSG/MixBits.h>

#include <algorithm>
#include <cmath>

namespace modPositionIndex {

using meshedit::ZGXVector;

namespace {

// Cells ten tolerances wide, centred on round coordinates, so that most
// points lie well inside theirs and a neighbour is probed only along an
// axis where the place comes within two tolerances of the cell's side.
constexpr double kCell = 0.001, kNear = 0.0002;
// Cells beyond this all share the outermost one: floats that far out are
// equal only when identical, and the cell number stays a safe integer.
constexpr double kFarthest = 0x1p62;

using ZintraSG::MixBits;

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

size_t Hash(int64_t x, int64_t y, int64_t z) {
    return size_t(MixBits(MixBits(MixBits(uint64_t(x)) ^ uint64_t(y)) ^ uint64_t(z)));
}

}  // namespace

PositionIndex::Cell PositionIndex::CellOf(const ZGXVector& p) {
    return {Floor(Scaled(p.x)), Floor(Scaled(p.Y)), Floor(Scaled(p.Z))};
}

size_t PositionIndex::SlotOf(const Cell& cell) const {
    const size_t mask = slots_.size() - 1;
    size_t slot = Hash(cell.x, cell.y, cell.z) & mask;
    while (slots_[slot] >= 0 && !(buckets_[size_t(slots_[slot])].cell == cell))
        slot = (slot + 1) & mask;
    return slot;
}

PositionIndex::PositionIndex(std::vector<ZGXVector> points) : points_(std::move(points)) {
    // At most half full, so that probes stay short.
    size_t capacity = 16;
    while (capacity < 2 * points_.size()) capacity *= 2;
    slots_.assign(capacity, -1);
    float low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (const ZGXVector& p : points_) {
        const float at[3] = {p.x, p.Y, p.Z};
        for (int a = 0; a < 3; ++a) {
            // A NaN never enters the box: it equals nothing.
            low[a] = std::min(low[a], at[a]);
            high[a] = std::max(high[a], at[a]);
        }
    }
    // Twice the tolerance, so that rounding at the box's side never turns a
    // match away.
    constexpr float kMargin = 2 * 0.0001f;
    low_ = {low[0] - kMargin, low[1] - kMargin, low[2] - kMargin};
    high_ = {high[0] + kMargin, high[1] + kMargin, high[2] + kMargin};
    buckets_.reserve(points_.size());
    std::vector<int32_t> bucketOf(points_.size());
    for (size_t i = 0; i < points_.size(); ++i) {
        const Cell cell = CellOf(points_[i]);
        const size_t slot = SlotOf(cell);
        if (slots_[slot] < 0) {
            slots_[slot] = int32_t(buckets_.size());
            buckets_.push_back({cell, 0, 0});
        }
        bucketOf[i] = slots_[slot];
        ++buckets_[size_t(slots_[slot])].count;
    }
    int32_t begin = 0;
    for (Bucket& bucket : buckets_) {
        bucket.begin = begin;
        begin += bucket.count;
        bucket.count = 0;
    }
    members_.resize(points_.size());
    for (size_t i = 0; i < points_.size(); ++i) {
        Bucket& bucket = buckets_[size_t(bucketOf[i])];
        members_[size_t(bucket.begin + bucket.count++)] = int32_t(i);
    }
}

void PositionIndex::Append(const ZGXVector& place, std::vector<int32_t>& found) const {
    // Written so that a NaN coordinate is outside too.
    if (!(place.x >= low_.x && place.x <= high_.x && place.Y >= low_.Y && place.Y <= high_.Y &&
          place.Z >= low_.Z && place.Z <= high_.Z))
        return;
    const auto [x0, x1] = Reach(place.x);
    const auto [y0, y1] = Reach(place.Y);
    const auto [z0, z1] = Reach(place.Z);
    for (int64_t x = x0; x <= x1; ++x)
        for (int64_t y = y0; y <= y1; ++y)
            for (int64_t z = z0; z <= z1; ++z) {
                const int32_t b = slots_[SlotOf({x, y, z})];
                if (b < 0) continue;
                const Bucket& bucket = buckets_[size_t(b)];
                for (int32_t m = bucket.begin; m < bucket.begin + bucket.count; ++m) {
                    const int32_t q = members_[size_t(m)];
                    if (modVector::VectorEquals(points_[size_t(q)], place)) found.push_back(q);
                }
            }
}

std::vector<int32_t> PositionIndex::At(const ZGXVector& place) const {
    std::vector<int32_t> found;
    Append(place, found);
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace modPositionIndex
