#include "Polygons.h"

#include "Vectors.h"

#include "convert/ShownFaces.h"

#include <algorithm>
#include <cmath>
#include <list>

namespace convert {

namespace {

// The face's normal by Newell's sum.
Vec3 Normal(const Object& o, const Face& f) {
    return Newell(o.points, f.points);
}

// Which way the corner b between a and c turns about the normal: > 0 the
// face's own way (convex), < 0 against it (reflex).
double Turn(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal) {
    return Dot(Cross(Sub(b, a), Sub(c, b)), normal);
}

constexpr size_t kEarBudget = 50'000'000;

// Whether p lies within the triangle abc or on its edges.
bool Inside(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal) {
    return Turn(a, b, p, normal) >= 0 && Turn(b, c, p, normal) >= 0 && Turn(c, a, p, normal) >= 0;
}

}  // namespace

Vec3 FaceNormal(const Object& o, const Face& f) {
    Vec3 n = Normal(o, f);
    const double length = std::sqrt(Dot(n, n));
    if (length > 0 && std::isfinite(length))
        for (double& c : n) c /= length;
    else
        n = {0, 0, 0};
    return n;
}

bool IsConvex(const Object& o, const Face& f) {
    const size_t n = f.points.size();
    if (n <= 3) return true;
    const Vec3 normal = Normal(o, f);
    for (size_t i = 0; i < n; ++i)
        if (Turn(o.points[f.points[i]], o.points[f.points[(i + 1) % n]],
                 o.points[f.points[(i + 2) % n]], normal) < 0)
            return false;
    return true;
}

namespace {

// The face's triangles, with or without area.
std::vector<std::array<size_t, 3>> Cut(const Object& o, const Face& f) {
    const size_t n = f.points.size();
    std::vector<std::array<size_t, 3>> triangles;
    if (n < 3) return triangles;
    triangles.reserve(n - 2);
    if (IsConvex(o, f)) {
        for (size_t t = 1; t + 1 < n; ++t) triangles.push_back({0, t, t + 1});
        return triangles;
    }
    const Vec3 normal = Normal(o, f);
    auto at = [&](size_t corner) -> const Vec3& { return o.points[f.points[corner]]; };
    std::list<size_t> ring;
    for (size_t i = 0; i < n; ++i) ring.push_back(i);
    auto next = [&](std::list<size_t>::iterator i) { return ++i == ring.end() ? ring.begin() : i; };
    auto prev = [&](std::list<size_t>::iterator i) {
        return i == ring.begin() ? std::prev(ring.end()) : std::prev(i);
    };
    // The point tests left: a face of many thousand corners could take
    // hours; past the budget what remains is fanned.
    size_t budget = kEarBudget;
    // An ear: a convex corner whose triangle holds no other corner of the
    // outline. Corners on the triangle's own places (the two sides of a
    // cut to a hole) do not count.
    auto isEar = [&](std::list<size_t>::iterator b) {
        const Vec3 &pa = at(*prev(b)), &pb = at(*b), &pc = at(*next(b));
        if (Turn(pa, pb, pc, normal) <= 0) return false;
        budget -= std::min(budget, ring.size());
        for (const size_t k : ring) {
            const Vec3& p = at(k);
            if (p == pa || p == pb || p == pc) continue;
            if (Inside(p, pa, pb, pc, normal)) return false;
        }
        return true;
    };
    auto corner = ring.begin();
    size_t misses = 0;
    while (ring.size() > 3 && budget > 0) {
        if (isEar(corner)) {
            triangles.push_back({*prev(corner), *corner, *next(corner)});
            // Cutting an ear can make its neighbour one: look there next.
            auto after = ring.erase(corner);
            corner = prev(after == ring.end() ? ring.begin() : after);
            misses = 0;
        } else if (++misses > ring.size()) {
            // No ear left (a self-crossing outline): fan what remains.
            break;
        } else {
            corner = next(corner);
        }
    }
    std::vector<size_t> rest(ring.begin(), ring.end());
    for (size_t t = 1; t + 1 < rest.size(); ++t)
        triangles.push_back({rest[0], rest[t], rest[t + 1]});
    return triangles;
}

}  // namespace

std::vector<std::array<size_t, 3>> Triangulate(const Object& o, const Face& f) {
    std::vector<std::array<size_t, 3>> triangles = Cut(o, f);
    // A corner met twice, or three on a line, leaves triangles that show
    // nothing: left out, as the import leaves out faces without area. One
    // of a number past what a file holds stays, for its writer to refuse.
    const auto at = [&](size_t corner) -> const Vec3& { return o.points[f.points[corner]]; };
    std::erase_if(triangles, [&](const std::array<size_t, 3>& t) {
        return Flat(at(t[0]), at(t[1]), at(t[2]));
    });
    return triangles;
}

std::vector<std::vector<size_t>> Pieces(const Object& o, const Face& f, size_t most) {
    std::vector<std::vector<size_t>> pieces;
    if (f.points.size() <= most) {
        pieces.emplace_back(f.points.size());
        for (size_t i = 0; i < f.points.size(); ++i) pieces.back()[i] = i;
        return pieces;
    }
    for (const auto& t : Triangulate(o, f)) pieces.push_back({t[0], t[1], t[2]});
    return pieces;
}

}  // namespace convert
