#include "rm/raster/Triangulate.h"

#include <algorithm>
#include <cmath>

namespace rm::raster {

namespace {

struct P2 {
    double x, y;
};

// Twice the signed area of a, b, c: positive for a left turn.
double Turn(P2 a, P2 b, P2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

class EarClipper {
public:
    EarClipper(std::vector<P2> p, std::vector<uint32_t>& out) : p_(std::move(p)), out_(out) {
        const size_t n = p_.size();
        next_.resize(n), prev_.resize(n), ear_.resize(n);
        for (size_t i = 0; i < n; ++i) {
            next_[i] = uint32_t((i + 1) % n);
            prev_[i] = uint32_t((i + n - 1) % n);
        }
    }

    void Run() {
        size_t left = p_.size();
        uint32_t start = 0;
        for (uint32_t i = 0; i < p_.size(); ++i) ear_[i] = IsEar(i);
        while (left > 3) {
            // An ear, else a corner without area (a spike or a straight run),
            // which goes without a triangle.
            uint32_t v = Find(start, [&](uint32_t i) { return ear_[i] != 0; });
            bool flat = false;
            if (v == kNone) {
                v = Find(start,
                         [&](uint32_t i) { return Turn(P(prev_[i]), P(i), P(next_[i])) == 0; });
                flat = v != kNone;
            }
            if (v == kNone) break;
            const uint32_t a = prev_[v], c = next_[v];
            if (!flat) out_.insert(out_.end(), {a, v, c});
            next_[a] = c;
            prev_[c] = a;
            --left;
            ear_[a] = IsEar(a);
            ear_[c] = IsEar(c);
            start = c;
        }
        // The last triangle, or a fan of what no ear was found for.
        for (uint32_t b = next_[start]; next_[b] != start; b = next_[b])
            out_.insert(out_.end(), {start, b, next_[b]});
    }

private:
    static constexpr uint32_t kNone = ~0u;

    P2 P(uint32_t i) const { return p_[i]; }

    template <class Pred>
    uint32_t Find(uint32_t start, Pred pred) const {
        uint32_t i = start;
        do {
            if (pred(i)) return i;
            i = next_[i];
        } while (i != start);
        return kNone;
    }

    // A convex corner whose triangle holds no remaining reflex corner (one on
    // its edges counts as inside; one at its own points does not). Only a
    // reflex corner can lie inside an ear of a simple polygon, so clipping an
    // ear changes no other corner's standing but its two neighbours'.
    bool IsEar(uint32_t b) const {
        const uint32_t a = prev_[b], c = next_[b];
        const P2 pa = P(a), pb = P(b), pc = P(c);
        if (!(Turn(pa, pb, pc) > 0)) return false;
        for (uint32_t i = next_[c]; i != a; i = next_[i]) {
            if (!(Turn(P(prev_[i]), P(i), P(next_[i])) < 0)) continue;
            const P2 q = P(i);
            auto same = [&](P2 r) { return r.x == q.x && r.y == q.y; };
            if (same(pa) || same(pb) || same(pc)) continue;
            if (Turn(pa, pb, q) >= 0 && Turn(pb, pc, q) >= 0 && Turn(pc, pa, q) >= 0) return false;
        }
        return true;
    }

    std::vector<P2> p_;
    std::vector<uint32_t>& out_;
    std::vector<uint32_t> next_, prev_;
    std::vector<char> ear_;
};

}  // namespace

bool TriangulateConcave(const Vec3* corners, std::size_t n, std::vector<uint32_t>& out) {
    if (n <= 3 || n > kMaxEarClipCorners) return false;
    // Newell's normal picks the plane to flatten the polygon onto.
    double nx = 0, ny = 0, nz = 0;
    for (size_t k = 0; k < n; ++k) {
        const Vec3 a = corners[k], b = corners[(k + 1) % n];
        nx += (double(a.y) - b.y) * (double(a.z) + b.z);
        ny += (double(a.z) - b.z) * (double(a.x) + b.x);
        nz += (double(a.x) - b.x) * (double(a.y) + b.y);
    }
    const double ax = std::fabs(nx), ay = std::fabs(ny), az = std::fabs(nz);
    if (!(ax + ay + az > 0) || !std::isfinite(ax + ay + az)) return false;
    // Flattened so that the polygon turns left (positive area) as a whole.
    std::vector<P2> p(n);
    for (size_t k = 0; k < n; ++k) {
        const Vec3 c = corners[k];
        if (az >= ax && az >= ay)
            p[k] = {c.x, nz > 0 ? c.y : -double(c.y)};
        else if (ax >= ay)
            p[k] = {c.y, nx > 0 ? c.z : -double(c.z)};
        else
            p[k] = {c.z, ny > 0 ? c.x : -double(c.x)};
    }
    bool convex = true;
    for (size_t k = 0; k < n && convex; ++k)
        convex = Turn(p[k], p[(k + 1) % n], p[(k + 2) % n]) >= 0;
    if (convex) return false;
    EarClipper(std::move(p), out).Run();
    return true;
}

}  // namespace rm::raster
