// The benchmarks' mesh: a wavy grid of n x n quads split into triangles,
// 2 n^2 faces, with per-vertex normals and texture coordinates; every other
// face carries a material with a specular power of 5.
#pragma once

#include "rm/MeshBuilder.h"

#include <cmath>
#include <vector>

inline com::Ref<rm::MeshBuilder> MakeGrid(int n) {
    std::vector<rm::Vector> v, nn;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) {
            float fx = float(x) / n, fy = float(y) / n;
            v.push_back({fx, fy, 0.1f * std::sin(fx * 20) * std::cos(fy * 20)});
            nn.push_back(rm::VectorNormalize({-std::cos(fx * 20), std::sin(fy * 20), 1}));
        }
    std::vector<int32_t> data;
    auto at = [n](int x, int y) { return y * (n + 1) + x; };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int a = at(x, y), b = at(x, y + 1), c = at(x + 1, y + 1), d = at(x + 1, y);
            for (int t : {3, a, a, b, b, c, c, 3, a, a, c, c, d, d}) data.push_back(t);
        }
    data.push_back(0);
    auto m = com::New<rm::MeshBuilder>();
    m->AddFaces(v, nn, data);
    for (int i = 0; i < m->GetVertexCount(); ++i) m->SetTextureCoordinates(i, v[i].x, v[i].y);
    auto red = com::New<rm::Material>(5.0f);
    red->SetName("red");
    for (int f = 0; f < m->GetFaceCount(); f += 2) m->GetFace(f)->SetMaterial(red.Get());
    return m;
}

// 100,352 faces.
inline constexpr int kGrid = 224;
