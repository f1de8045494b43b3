#include "Shapes.h"

#include <algorithm>
#include <cmath>

namespace convert {

namespace {

// A point of the circle of radius r at y, at `u` of the way round from the
// back (-z), counter-clockwise seen from above.
Vec3 Round(double r, double y, double u) {
    const double a = 2 * M_PI * u + M_PI;
    return {r * std::sin(a), y, r * std::cos(a)};
}

// A cap at y facing up or down.
void Cap(Mesh& mesh, double r, double y, int segments, bool up) {
    if (r == 0) return;
    std::vector<int32_t> face;
    for (int i = 0; i < segments; ++i) {
        const Vec3 p = Round(r, y, static_cast<double>(i) / segments);
        mesh.Add(p, {0.5 + p[0] / (2 * r), 0.5 - p[2] / (2 * r) * (up ? 1 : -1)});
        face.push_back(static_cast<int32_t>(mesh.points.size() - 1));
    }
    if (!up) std::reverse(face.begin(), face.end());
    mesh.faces.push_back(std::move(face));
}

}  // namespace

void Mesh::Add(const Vec3& p, const Vec2& uv) {
    points.push_back(p);
    uvs.push_back(uv);
}

Mesh BoxMesh(const Vec3& h) {
    Mesh mesh;
    // Each side counter-clockwise seen from outside: the corners go round
    // the two other axes in their cyclic order, backwards on the far side.
    const double s[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int a = 0; a < 3; ++a)
        for (const double sign : {1.0, -1.0}) {
            const auto base = static_cast<int32_t>(mesh.points.size());
            for (int k = 0; k < 4; ++k) {
                const int kk = sign > 0 ? k : 3 - k;
                Vec3 p{};
                p[a] = sign * h[a];
                p[(a + 1) % 3] = s[kk][0] * h[(a + 1) % 3];
                p[(a + 2) % 3] = s[kk][1] * h[(a + 2) % 3];
                mesh.Add(p, {(s[kk][0] + 1) / 2, (s[kk][1] + 1) / 2});
            }
            mesh.faces.push_back({base, base + 1, base + 2, base + 3});
        }
    return mesh;
}

Mesh RoundMesh(double r0, double r1, double y0, double y1, int segments, bool side, bool bottom,
               bool top) {
    Mesh mesh;
    if (side) {
        const auto base = static_cast<int32_t>(mesh.points.size());
        for (int i = 0; i <= segments; ++i) {
            const double u = static_cast<double>(i) / segments;
            mesh.Add(Round(r0, y0, u), {u, 0});
            mesh.Add(Round(r1, y1, u), {u, 1});
        }
        for (int i = 0; i < segments; ++i) {
            const int32_t b = base + 2 * i;
            if (r1 == 0)
                mesh.faces.push_back({b, b + 2, b + 1});
            else if (r0 == 0)
                mesh.faces.push_back({b, b + 3, b + 1});
            else
                mesh.faces.push_back({b, b + 2, b + 3, b + 1});
        }
    }
    if (bottom) Cap(mesh, r0, y0, segments, false);
    if (top) Cap(mesh, r1, y1, segments, true);
    return mesh;
}

Mesh SphereMesh(double r, int segments, int rings, bool upperHalf) {
    Mesh mesh;
    const int last = upperHalf ? rings / 2 : rings;
    for (int j = 0; j <= last; ++j) {
        const double phi = M_PI * j / rings;
        for (int i = 0; i <= segments; ++i) {
            const double u = static_cast<double>(i) / segments;
            mesh.Add(Round(r * std::sin(phi), r * std::cos(phi), u),
                     {u, 1 - static_cast<double>(j) / rings});
        }
    }
    auto at = [&](int j, int i) { return static_cast<int32_t>(j * (segments + 1) + i); };
    for (int j = 0; j < last; ++j)
        for (int i = 0; i < segments; ++i) {
            if (j == 0)
                mesh.faces.push_back({at(0, i), at(1, i), at(1, i + 1)});
            else if (j == rings - 1)
                mesh.faces.push_back({at(j, i), at(j + 1, i), at(j, i + 1)});
            else
                mesh.faces.push_back({at(j, i), at(j + 1, i), at(j + 1, i + 1), at(j, i + 1)});
        }
    return mesh;
}

}  // namespace convert
