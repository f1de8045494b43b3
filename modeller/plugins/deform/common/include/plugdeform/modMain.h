// The deform engine of the Bend and Taper plug-ins: the layer's parameters
// (orientation and five control points, 21 Singles), the control curve
// through the control points, and the deformation of mesh points along it.
// Errors follow the module convention with the source "modMain".
#pragma once

#include <plugmesh/PlugMesh.h>

#include <array>
#include <vector>

namespace plugdeform::modMain {

using meshedit::ZGXVector;
using Controls = std::array<float, 5>;

// Deform types; any value outside 0 to 3 flattens.
enum DeformType : int32_t { Bend = 0, Taper = 1, Twist = 2, Shear = 3, Flatten = 4 };

// The layout of a layer's DataSingles: direction 0-2, up 3-5, control
// point k at 6 + 3k (X, Y, Z).
inline constexpr int32_t kDataCount = 21;

void WriteDeformData(std::vector<float>& DataSingles, float DirX, float DirY, float DirZ, float UpX,
                     float UpY, float UpZ, const Controls& X, const Controls& Y, const Controls& Z);
// Error 9 when DataSingles holds fewer than 21 values.
void ReadDeformData(const std::vector<float>& DataSingles, float& DirX, float& DirY, float& DirZ,
                    float& UpX, float& UpY, float& UpZ, Controls& X, Controls& Y, Controls& Z);

// SampleCount + 1 samples of the curve: version 100 a Bezier curve of the
// five points, any other version the quadratic B-spline over the knots
// 0, 0, 0, 1, 2, 3, 3, 3; both run from point 0 to point 4.
void BuildDeformCurve(const Controls& X, const Controls& Y, const Controls& Z, int32_t SampleCount,
                      std::vector<float>& CurveX, std::vector<float>& CurveY,
                      std::vector<float>& CurveZ, int32_t Version);

// Moves the listed points by the curve sample at their height fraction in
// Box (the box as passed, not as the points move). Bend turns the offset
// from the box centre by X / 20 turns about -Z and Z / 20 turns about X;
// Taper scales X and Z offsets by (value / 5 + 1); Twist turns about -Y by
// X / 5 then Z / 5 turns; Shear shifts by value x height / 10; Flatten puts
// the point at height Min + height x (Y + 5) / 10. A box without height
// reads every point at the middle sample, and Shear and Flatten leave the
// points where they are.
void DeformVertices(meshedit::SceneGraph& SceneGraph, int32_t DeformType,
                    std::vector<ZGXVector>& Points, const std::vector<int32_t>& VertexIndexList,
                    const ZintraSG::ZGXBox& Box, const std::vector<float>& CurveX,
                    const std::vector<float>& CurveY, const std::vector<float>& CurveZ,
                    int32_t SampleCount);

// The sample count of a mesh of n points: sqrt(100 n), rounded.
int32_t SampleCountFor(int32_t PointCount);

// Applies a layer to the listed points of Mesh: the points are turned by the
// layer's orientation about the origin, deformed along the deform axis (Y)
// within their box, and turned back. Positions only change.
void DeformObject(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh, int32_t DeformType,
                  const std::vector<float>& DataSingles,
                  const std::vector<int32_t>& VertexIndexList, int32_t Version);

}  // namespace plugdeform::modMain
