// Meshes that the mesh-object tests build: a cube in the current mesh
// builder (one vertex per corner and side) and faces for level 0.
#pragma once

#include "TestSupport.h"

#include <array>
#include <cmath>
#include <vector>

namespace sgtest {

// Corner i of the cube of half-size 1: x, y, z positive by bits 0, 1, 2.
inline ZintraSG::ZGXVector CubeCorner(int i) {
    return {i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f};
}

// The six sides, wound so that (P1 - P0) x (P2 - P1) points outwards.
inline const std::array<std::array<int, 4>, 6> kCubeSides{
    {{4, 5, 7, 6}, {0, 2, 3, 1}, {1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}}};
inline const std::array<ZintraSG::ZGXVector, 6> kCubeSideNormals{
    {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}}};

// 24 vertices and 24 normals (four equal ones a side), six quads; corner k
// of a side has texture coordinates (k & 1, k >> 1).
inline void AddCube(ZintraSG::ZintraObject2& object) {
    std::vector<ZintraSG::ZGXVector> points, normals;
    std::vector<int32_t> data;
    for (int s = 0; s < 6; ++s) {
        data.push_back(4);
        for (int k = 0; k < 4; ++k) {
            points.push_back(CubeCorner(kCubeSides[size_t(s)][size_t(k)]));
            normals.push_back(kCubeSideNormals[size_t(s)]);
            data.push_back(4 * s + k);
            data.push_back(4 * s + k);
        }
    }
    data.push_back(0);
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    object.AddFaces(24, points, 24, normals, data, faces);
    for (int v = 0; v < 24; ++v)
        object.SetTextureCoordinates(v, float(v % 4 & 1), float(v % 4 >> 1));
}

// A closed cage of u x v quads: a torus around the z axis, 8 units across,
// one normal for all corners.
inline void AddTorus(ZintraSG::ZintraObject2& object, int u, int v) {
    std::vector<ZintraSG::ZGXVector> points;
    std::vector<int32_t> data;
    for (int i = 0; i < u; ++i)
        for (int j = 0; j < v; ++j) {
            const double a = 2 * M_PI * i / u, b = 2 * M_PI * j / v, r = 3 + std::cos(b);
            points.push_back({float(r * std::cos(a)), float(r * std::sin(a)), float(std::sin(b))});
        }
    auto at = [&](int i, int j) { return (i % u) * v + (j % v); };
    for (int i = 0; i < u; ++i)
        for (int j = 0; j < v; ++j) {
            data.push_back(4);
            for (int p : {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)})
                data.insert(data.end(), {p, 0});
        }
    data.push_back(0);
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    object.AddFaces(int32_t(points.size()), points, 1, {{0, 0, 1}}, data, faces);
}

inline ZintraSG::ZGXPoint PointAt(float x, float y, float z) {
    ZintraSG::ZGXPoint p;
    p.Point = {x, y, z};
    return p;
}

inline ZintraSG::ZGXFace Face(std::vector<int32_t> points, int32_t normal = 0,
                              std::vector<int32_t> uvs = {}, int32_t material = 0) {
    ZintraSG::ZGXFace f;
    for (size_t c = 0; c < points.size(); ++c)
        f.PointList.push_back({points[c], normal, uvs.empty() ? 0 : uvs[c]});
    f.PointCount = int32_t(points.size());
    f.Material = material;
    return f;
}

// Level 0 of object gets the points, one normal (0, 0, 1), one texture
// coordinate (0, 0) and the faces.
inline void BuildLevel0(ZintraSG::ZintraObject2& object, const std::vector<ZintraSG::ZGXVector>& at,
                        const std::vector<ZintraSG::ZGXFace>& faces) {
    std::vector<ZintraSG::ZGXPoint> points(at.size());
    for (size_t i = 0; i < at.size(); ++i) points[i].Point = at[i];
    std::vector<int32_t> indexes;
    object.AddPoints2(points, indexes);
    object.AddNormal2({0, 0, 1});
    object.AddUV2({0, 0});
    object.AddFaces2(faces, int32_t(faces.size()), {});
}

// A root object and one new mesh object for each test.
class MeshTest : public SceneGraphTest {
protected:
    void SetUp() override {
        SceneGraphTest::SetUp();
        object = sg->CreateObject();
    }
    void TearDown() override {
        object = com::Nothing;
        SceneGraphTest::TearDown();
    }
    com::Ref<ZintraSG::ZintraObject2> object;
};

}  // namespace sgtest
