// What of a model no view can show: faces without area, points without
// faces. Whole in this header: the import uses the model without the
// converter's code.
#pragma once

#include "convert/Model.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

namespace convert {

// The triangle abc's normal way, as twice its area measured with each of
// its sides scaled by a power of two to about unit length: zero exactly
// where its corners lie on one line or point, whatever the triangle's size
// (the area itself would round to zero for a small triangle, or overflow
// for a large one).
inline Vec3 Spanned(const Vec3& a, const Vec3& b, const Vec3& c) {
    const auto side = [&](const Vec3& to) {
        Vec3 d{to[0] - a[0], to[1] - a[1], to[2] - a[2]};
        const double most = std::max({std::fabs(d[0]), std::fabs(d[1]), std::fabs(d[2])});
        if (most > 0 && std::isfinite(most)) {
            int exponent = 0;
            std::frexp(most, &exponent);
            for (double& x : d) x = std::ldexp(x, -exponent);
        }
        return d;
    };
    const Vec3 u = side(b), v = side(c);
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

// Whether the triangle abc's corners lie on one line or point: a triangle
// whose size is past a number (not a number, or infinite) is not flat.
inline bool Flat(const Vec3& a, const Vec3& b, const Vec3& c) {
    return Spanned(a, b, c) == Vec3{0, 0, 0};
}

// Whether the triangle abc spans an area, and one of finite size.
inline bool SpansArea(const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 s = Spanned(a, b, c);
    return std::isfinite(s[0]) && std::isfinite(s[1]) && std::isfinite(s[2]) &&
           (s[0] != 0 || s[1] != 0 || s[2] != 0);
}

// Whether some triangle of the face's fan spans an area: a face whose
// corners lie on one line or point shows nothing.
inline bool HasArea(const Object& object, const Face& face) {
    if (face.points.size() < 3) return false;
    const auto at = [&](size_t i) -> const Vec3& {
        return object.points[static_cast<size_t>(face.points[i])];
    };
    for (size_t i = 1; i + 1 < face.points.size(); ++i)
        if (SpansArea(at(0), at(i), at(i + 1))) return true;
    return false;
}

// The lines of what an import left out because no view would show it:
// `points` of objects without faces, `objects` none of whose faces has an
// area.
inline std::vector<std::string> UnshownLines(size_t points, size_t objects) {
    std::vector<std::string> lines;
    if (points == 1) lines.push_back("1 point: no face uses it");
    if (points > 1) lines.push_back(std::to_string(points) + " points: no face uses them");
    if (objects == 1) lines.push_back("1 object: its faces have no area");
    if (objects > 1)
        lines.push_back(std::to_string(objects) + " objects: their faces have no area");
    return lines;
}

}  // namespace convert
