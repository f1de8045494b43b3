// Meshes the benchmarks work on: flat or waved grids of unit quads, blocks of
// their faces, closed tori of quads or triangles, and spheres of triangles.
#pragma once

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraObject2.h>
#include <ZintraSG/ZintraSceneGraph.h>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace benchmesh {

// An n x n grid of unit quads in the XY plane, each point at the height
// height(x, y) gives.
template <class Height>
com::Ref<ZintraSG::ZintraObject2> Grid(ZintraSG::ZintraSceneGraph& sg, int32_t n, Height height) {
    std::vector<ZintraSG::ZGXVector> points;
    for (int32_t y = 0; y <= n; ++y)
        for (int32_t x = 0; x <= n; ++x) points.push_back({float(x), float(y), height(x, y)});
    std::vector<int32_t> data;
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x) {
            const int32_t a = y * (n + 1) + x;
            data.insert(data.end(), {4, a, a + 1, a + n + 2, a + n + 1});
        }
    data.push_back(0);
    auto mesh = sg.CreateObject();
    com::Ref<ZintraSG::ZintraFaceArray> added;
    mesh->AddFaces(int32_t(points.size()), points, 0, {}, data, added);
    return mesh;
}

inline com::Ref<ZintraSG::ZintraObject2> Grid(ZintraSG::ZintraSceneGraph& sg, int32_t n) {
    return Grid(sg, n, [](int32_t, int32_t) { return 0.0f; });
}

// A block of faces of an n-wide grid, 25 wide: rows x 25 faces.
inline std::vector<int32_t> Block(int32_t n, int32_t rows = 40) {
    std::vector<int32_t> faces;
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < 25; ++x) faces.push_back(y * n + x);
    return faces;
}

// A latitude-longitude sphere of triangles: 2 x segments x (rings - 1).
inline com::Ref<ZintraSG::ZintraObject2> UVSphere(ZintraSG::ZintraSceneGraph& sg,
                                                  ZintraSG::ZGXVector c, float r, int rings,
                                                  int segments) {
    std::vector<ZintraSG::ZGXVector> points{{c.x, c.Y, c.Z - r}};
    for (int i = 1; i < rings; ++i) {
        const double t = M_PI * i / rings - M_PI / 2;
        for (int j = 0; j < segments; ++j) {
            const double a = 2 * M_PI * j / segments;
            points.push_back({float(c.x + r * std::cos(t) * std::cos(a)),
                              float(c.Y + r * std::cos(t) * std::sin(a)),
                              float(c.Z + r * std::sin(t))});
        }
    }
    points.push_back({c.x, c.Y, c.Z + r});
    const int top = int(points.size()) - 1;
    auto at = [&](int ring, int j) { return 1 + (ring - 1) * segments + (j % segments); };
    std::vector<int32_t> data;
    auto face = [&](int a, int b, int d) { data.insert(data.end(), {3, a, b, d}); };
    for (int j = 0; j < segments; ++j) {
        face(0, at(1, j + 1), at(1, j));
        face(top, at(rings - 1, j), at(rings - 1, j + 1));
    }
    for (int i = 1; i + 1 < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            face(at(i, j), at(i, j + 1), at(i + 1, j + 1));
            face(at(i, j), at(i + 1, j + 1), at(i + 1, j));
        }
    data.push_back(0);
    auto mesh = sg.CreateObject();
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh->AddFaces(int32_t(points.size()), points, 0, {}, data, faces);
    return mesh;
}

// A torus of u x v quads, or of twice as many triangles.
inline com::Ref<ZintraSG::ZintraObject2> Torus(ZintraSG::ZintraSceneGraph& sg, int u, int v,
                                               bool triangles = false) {
    auto object = sg.CreateObject();
    std::vector<ZintraSG::ZGXVector> points;
    std::vector<int32_t> data;
    for (int i = 0; i < u; ++i)
        for (int j = 0; j < v; ++j) {
            const double a = 2 * M_PI * i / u, b = 2 * M_PI * j / v;
            const double r = 3 + std::cos(b);
            points.push_back({float(r * std::cos(a)), float(r * std::sin(a)), float(std::sin(b))});
        }
    auto at = [&](int i, int j) { return (i % u) * v + (j % v); };
    auto face = [&](std::initializer_list<int> corners) {
        data.push_back(int32_t(corners.size()));
        data.insert(data.end(), corners.begin(), corners.end());
    };
    for (int i = 0; i < u; ++i)
        for (int j = 0; j < v; ++j) {
            if (triangles) {
                face({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
                face({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
            } else {
                face({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
            }
        }
    data.push_back(0);
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    object->AddFaces(int32_t(points.size()), points, 0, {}, data, faces);
    return object;
}

}  // namespace benchmesh
