// The records that documents store byte for byte, and the plain mesh record
// that layer snapshots are written from and read into; the scene database
// converts scene-graph meshes to and from it (scene/MeshSnapshots.h), so
// that documents need no scene graph.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace document {

struct ZGXVector {
    float x = 0, y = 0, z = 0;
    bool operator==(const ZGXVector&) const = default;
};
static_assert(sizeof(ZGXVector) == 12);

// A mesh object's modelling attributes; stored whole in Mesh.Attributes.
struct ZGXAttributes {
    int32_t ObjectType = 0;  // 0 mesh, 1 patch
    int32_t CurveType = 0;   // 0 Bezier, 1 N-spline, 2 NURBS
    int32_t CurvePoints = 0;
    float CurveQuality = 0;
    float CreasingFactor = 0;
    int32_t SmoothingLevel = 0;
    float SmoothingTension = 0;
    int32_t SmoothingCondition = 0;  // 0 greater than, 1 less than
    float SmoothingAngle = 0;
    int32_t MirrorAxis = 0;  // 0 none, 1 x, 2 y, 3 z
    bool operator==(const ZGXAttributes&) const = default;
};
static_assert(sizeof(ZGXAttributes) == 40);

inline constexpr int kRaytraceValues = 30;

// The look of one face: texture, wrap, colour and what its material holds.
// The raytrace values are in the order of the material's RaytraceAttributes
// text; values 8 to 13 are whole numbers.
struct FaceLook {
    int32_t TextureID = -1;  // ID of the Texture row, -1 for none
    int32_t WrapU = 0, WrapV = 0;
    int32_t Color = -1;  // packed colour (0xAARRGGBB)
    int32_t DiffusePercent = 100, AmbientPercent = 0, SpecularPercent = 0;
    bool HasRaytrace = true;  // false: the material's raytrace text is empty
    std::array<float, kRaytraceValues> Raytrace{};
    bool operator==(const FaceLook&) const = default;
};

// A mesh as snapshots see it. FaceData: per face its vertex count n, then n
// pairs (point index, normal index), or n point indices when there are no
// normals; a single 0 ends the list. Faces holds one look per face of
// FaceData, TextureCoordinates U and V per point.
struct MeshSnapshot {
    std::vector<ZGXVector> Points;
    std::vector<ZGXVector> Normals;
    std::vector<int32_t> FaceData;
    std::vector<float> TextureCoordinates;
    std::vector<FaceLook> Faces;
    bool operator==(const MeshSnapshot&) const = default;
};

// The faces of face data, checked against the point and normal counts; none
// when the data is malformed (an index out of range, no closing 0).
bool CountFaces(const std::vector<int32_t>& faceData, std::size_t points, std::size_t normals,
                std::size_t& faces);

}  // namespace document
