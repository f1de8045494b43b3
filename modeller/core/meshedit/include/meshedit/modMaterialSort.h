// The faces of one mesh grouped by appearance (colour, material values,
// raytrace values and texture), for the model writers that emit one
// material definition per group followed by its faces. Errors follow the
// module convention with the source "modMaterialSort".
#pragma once

#include <meshedit/GeometryTrap.h>

#include <array>
#include <cstdint>
#include <vector>

namespace modMaterialSort {

// One polygon of a group: per corner, in writing order, its point, point
// index, normal, normal index (-1 for a mesh without normals) and the
// point's texture coordinates.
struct MaterialGroupFace {
    std::vector<meshedit::ZGXVector> Points;
    std::vector<int32_t> PointIndices;
    std::vector<meshedit::ZGXVector> Normals;
    std::vector<int32_t> NormalIndices;
    std::vector<float> U, V;
};

// One distinct appearance and its faces in mesh order.
struct MaterialGroup {
    int32_t Color = 0;  // ARGB
    float Power = 0;
    float SpecularRed = 0, SpecularGreen = 0, SpecularBlue = 0;
    float EmissiveRed = 0, EmissiveGreen = 0, EmissiveBlue = 0;
    float AmbientRed = 0, AmbientGreen = 0, AmbientBlue = 0;
    // The material's raytrace attributes in their text's order (values 8 to
    // 13 are whole numbers).
    std::array<float, 30> Raytrace{};
    int32_t TextureKey = 0;  // the texture's application data; 0 none
    std::vector<MaterialGroupFace> Faces;
    int32_t FaceCount = 0;

    // Every field from Color to TextureKey, exactly.
    bool SameAppearance(const MaterialGroup& other) const;
};

// Appends the mesh's faces to the groups (a face joins the first group of
// its appearance, or opens a new one at the end), and hands back the mesh's
// points, normals and two texture coordinates a point. With triangulate each
// face of n corners goes in as the fan triangles (0, t + 1, t + 2); a face
// of fewer than three corners then adds no triangle but may still open its
// group. The groups are never cleared here.
void SortFacesByMaterial(meshedit::Mesh& mesh, std::vector<MaterialGroup>& groups,
                         int32_t& groupCount, std::vector<meshedit::ZGXVector>& points,
                         int32_t& pointCount, std::vector<meshedit::ZGXVector>& normals,
                         int32_t& normalCount, std::vector<float>& textureCoordinates,
                         int32_t& textureCoordinateCount, bool triangulate);

}  // namespace modMaterialSort
