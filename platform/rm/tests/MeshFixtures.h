// Meshes the engine's tests build on.
#pragma once

#include "rm/MeshBuilder.h"

#include <vector>

// A cube from -1 to 1: 8 vertices, 6 quads whose corners run clockwise seen
// from outside, so their face normals point out. No normals are given, so
// each face gets its face normal.
inline com::Ref<rm::MeshBuilder> MakeCube() {
    std::vector<rm::Vector> v;
    for (int i = 0; i < 8; ++i)
        v.push_back({i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f});
    // Each side: four corners in order around it.
    int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                       {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<int32_t> data;
    for (auto& s : sides) {
        rm::Vector a = v[s[0]], b = v[s[1]], c = v[s[2]];
        rm::Vector n = rm::VectorCrossProduct(rm::VectorSubtract(b, a), rm::VectorSubtract(c, a));
        rm::Vector centre = rm::VectorScale(rm::VectorAdd(a, c), 0.5f);
        bool outward = rm::VectorDotProduct(n, centre) > 0;
        data.push_back(4);
        for (int k = 0; k < 4; ++k) data.push_back(s[outward ? k : 3 - k]);
    }
    data.push_back(0);
    auto mesh = com::New<rm::MeshBuilder>();
    mesh->AddFaces(v, {}, data);
    return mesh;
}
