/*
 * Finds the closest pair of points between two lists by sorting the second into a grid once, then
 * asking that grid for each finite point of the first. A query searches outward from the point's
 * own cell, ring by ring, and stops when no farther ring can hold a nearer point. The best
 * distance so far goes into the next query as its limit, so later searches tend to end sooner.
 * Points with a coordinate that is not finite are skipped in both lists.
 */
#include "ClosestPoints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace modCSG::detail {

namespace {

using meshedit::ZGXVector;

constexpr float kFarthest = 1.0e14f;

// The distance as the pair search always measured it: the difference in
// Singles, its length in Double, answered in Single.
float Distance(const ZGXVector& p, const ZGXVector& q) {
    const ZGXVector d = meshedit::Sub(q, p);
    return float(std::sqrt(double(d.x) * d.x + double(d.Y) * d.Y + double(d.Z) * d.Z));
}

bool Finite(const ZGXVector& p) {
    return std::isfinite(p.x) && std::isfinite(p.Y) && std::isfinite(p.Z);
}

// The points of a list sorted into cubic cells over their box.
class Grid {
public:
    explicit Grid(const std::vector<ZGXVector>& points) : points_(points) {
        std::vector<int32_t> kept;
        for (int32_t j = 0; j < int32_t(points.size()); ++j)
            if (Finite(points[size_t(j)])) kept.push_back(j);
        // With nothing kept, start_ stays empty too, so Nearest must return on empty members_
        // before it reads any slot.
        if (kept.empty()) return;
        for (int a = 0; a < 3; ++a) {
            lo_[a] = 1e300;
            double hi = -1e300;
            for (int32_t j : kept) {
                lo_[a] = std::min(lo_[a], Coord(points[size_t(j)], a));
                hi = std::max(hi, Coord(points[size_t(j)], a));
            }
            extent_[a] = hi - lo_[a];
        }
        // About one point a cell over the axes the points spread along.
        const double longest = std::max({extent_[0], extent_[1], extent_[2]});
        // Flat axes are left out, or a planar set would give a volume near zero and tiny cells.
        // 100 points over 10 by 10 by 0 give volume 100, spread 2 and cells of side 1.
        double volume = 1;
        int spread = 0;
        for (double e : extent_)
            if (e > longest * 1e-6) {
                volume *= e;
                ++spread;
            }
        cell_ = spread == 0 ? 1 : std::pow(volume / double(kept.size()), 1.0 / spread);
        if (!(cell_ > 0) || !std::isfinite(cell_)) cell_ = longest > 0 ? longest : 1;
        // Long thin boxes can need far more cells than points: 10 points over 1000 by 1 by 0.01
        // start with side 1 and 1001 * 2 * 1 cells, over the limit of 88. The side grows until the
        // count fits, here at about 11.6 with 86 cells.
        for (;;) {
            double cells = 1;
            for (int a = 0; a < 3; ++a) {
                count_[a] = int32_t(std::min(extent_[a] / cell_, 1023.0)) + 1;
                cells *= count_[a];
            }
            if (cells <= 8.0 * double(kept.size()) + 8) break;
            cell_ *= 1.25;
        }
        // A counting sort: counts go in one place late, so the running sum makes start_[s] to
        // start_[s + 1] the range of slot s. Cells holding 2, 0 and 1 points give 0, 2, 2, 3.
        start_.assign(size_t(count_[0]) * size_t(count_[1]) * size_t(count_[2]) + 1, 0);
        for (int32_t j : kept) ++start_[Slot(CellOf(points[size_t(j)])) + 1];
        for (size_t s = 1; s < start_.size(); ++s) start_[s] += start_[s - 1];
        members_.resize(kept.size());
        std::vector<int32_t> fill(start_.begin(), start_.end() - 1);
        for (int32_t j : kept) members_[size_t(fill[Slot(CellOf(points[size_t(j)]))]++)] = j;
    }

    // The point nearest p (the first of equals) if nearer than within,
    // else -1; its distance in nearest.
    int32_t Nearest(const ZGXVector& p, float within, float& nearest) const {
        nearest = std::numeric_limits<float>::infinity();
        int32_t found = -1;
        if (members_.empty()) return found;
        const std::array<int32_t, 3> c = CellOf(p);
        // Rounding of the Single differences, with room to spare.
        double reach = 0;
        for (int a = 0; a < 3; ++a)
            reach = std::max(
                {reach, std::fabs(Coord(p, a)), std::fabs(lo_[a]), std::fabs(lo_[a] + extent_[a])});
        // Distances are rounded in Single while the ring bound is in Double, so the margin grows
        // with the coordinates. Without it a ring holding an equal or nearer point could be
        // skipped.
        const double slack = 1e-5 * (1 + reach);
        const int32_t rings = std::max({count_[0], count_[1], count_[2]});
        for (int32_t k = 0; k <= rings; ++k) {
            // A point in ring k is at least (k - 1) cells away.
            if (k > 0 && double(k - 1) * cell_ > double(std::min(nearest, within)) + slack) break;
            ForRing(c, k, [&](size_t slot) {
                for (int32_t m = start_[slot]; m < start_[slot + 1]; ++m) {
                    const int32_t j = members_[size_t(m)];
                    const float d = Distance(p, points_[size_t(j)]);
                    // Rings do not visit points in index order, so a tie must compare indices to
                    // keep the lowest.
                    if (d < nearest || (d == nearest && j < found)) {
                        nearest = d;
                        found = j;
                    }
                }
            });
        }
        return nearest < within ? found : -1;
    }

private:
    static double Coord(const ZGXVector& p, int a) { return a == 0 ? p.x : a == 1 ? p.Y : p.Z; }

    std::array<int32_t, 3> CellOf(const ZGXVector& p) const {
        std::array<int32_t, 3> c{};
        for (int a = 0; a < 3; ++a) {
            // Clamped before the cast, so a point outside the box searches from the border cell.
            // With lo_ 0, side 2 and 5 cells, 7 goes to cell 3, 100 to cell 4 and -3 to cell 0.
            const double at = (Coord(p, a) - lo_[a]) / cell_;
            c[size_t(a)] = at >= 0 ? int32_t(std::min(at, double(count_[a] - 1))) : 0;
        }
        return c;
    }

    size_t Slot(const std::array<int32_t, 3>& c) const {
        return (size_t(c[2]) * size_t(count_[1]) + size_t(c[1])) * size_t(count_[0]) + size_t(c[0]);
    }

    // The cells whose greatest coordinate step from c is k.
    template <class Visit>
    void ForRing(const std::array<int32_t, 3>& c, int32_t k, Visit&& visit) const {
        std::array<int32_t, 3> lo{}, hi{};
        for (int a = 0; a < 3; ++a) {
            lo[size_t(a)] = std::max(c[size_t(a)] - k, 0);
            hi[size_t(a)] = std::min(c[size_t(a)] + k, count_[a] - 1);
        }
        for (int32_t z = lo[2]; z <= hi[2]; ++z)
            for (int32_t y = lo[1]; y <= hi[1]; ++y) {
                const bool edgeZY = std::abs(z - c[2]) == k || std::abs(y - c[1]) == k;
                for (int32_t x = lo[0]; x <= hi[0]; ++x) {
                    // Inside the ring, only its two ends along x.
                    if (!edgeZY && std::abs(x - c[0]) != k) {
                        // Jumps over the hollow middle: for c[0] = 5 and k = 3, x = 3 becomes 7
                        // and the loop's step makes it 8. If the far end is clipped off, the row
                        // is done.
                        if (x < c[0] + k && hi[0] >= c[0] + k)
                            x = c[0] + k - 1;
                        else if (x < c[0] + k)
                            break;
                        continue;
                    }
                    visit(Slot({x, y, z}));
                }
            }
    }

    // Held by reference and indexed through members_, so the list must outlive the grid unchanged.
    const std::vector<ZGXVector>& points_;
    double lo_[3] = {}, extent_[3] = {}, cell_ = 1;
    int32_t count_[3] = {1, 1, 1};
    std::vector<int32_t> start_, members_;
};

}  // namespace

std::pair<int32_t, int32_t> ClosestPair(const std::vector<ZGXVector>& a,
                                        const std::vector<ZGXVector>& b) {
    const Grid grid(b);
    float best = kFarthest;
    std::pair<int32_t, int32_t> pair{-1, -1};
    for (int32_t i = 0; i < int32_t(a.size()); ++i) {
        if (!Finite(a[size_t(i)])) continue;
        float d = 0;
        // A distance equal to best gives -1, so among equal pairs the earliest i stays.
        const int32_t j = grid.Nearest(a[size_t(i)], best, d);
        if (j >= 0) {
            best = d;
            pair = {i, j};
        }
    }
    return pair;
}

}  // namespace modCSG::detail
