// Smoothing by face centroids and edge midpoints: relaxing corners in place
// or dividing every face and moving old corners and edge points, and the
// centroid smoothing of the oldest layers. Errors are raised with the source
// "clsMeshCreation".
#pragma once

#include <plugmesh/PlugMesh.h>

#include <string>

namespace modSmoothDivide {

// Mode 0 relaxes each corner towards the mean centroid (weight
// (10 + Tension) / 20 x Level / 10) and the mean edge midpoint of its faces;
// mode 1 divides the object and moves the old corners by the vertex rule,
// each edge point to (M + sum of its faces' centroids) / (1 + faces). A
// condition (more or less than Angle) limits which old corners move. With
// KeepBox the result gets the box of the optimised input (an axis without
// extent keeps its size). Normals are recomputed at the end.
void SmoothDivide(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                  ZintraSG::ZGXCondition Condition, int32_t Angle, float Level, bool KeepBox,
                  float Tension, int32_t SmoothingMode);

// Divides the object, then moves each point whose surface angle passes the
// condition ("More Than" or "Less Than" Angle) onto the mean centroid of
// its faces (Version 100) or a fifth past it. A point no face uses stays.
void CentroidSmoothDivide(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                          const std::string& Condition, int32_t Angle, int32_t Version);

// The name other parts of the suite know SmoothDivide by.
inline void ApplySmoothingCondition(meshedit::SceneGraph& sg, meshedit::Mesh& mesh,
                                    ZintraSG::ZGXCondition condition, int32_t angle, float level,
                                    bool keepBox, float tension, int32_t mode) {
    SmoothDivide(sg, mesh, condition, angle, level, keepBox, tension, mode);
}

}  // namespace modSmoothDivide
