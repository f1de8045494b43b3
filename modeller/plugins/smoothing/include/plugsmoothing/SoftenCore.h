// The softening both Soften plug-ins run: the whole object smoothed in
// place, keeping its size, and for a partial selection only the points at
// the selection's places keeping their new positions.
#pragma once

#include <plugmesh/PlugMesh.h>

#include <cstdint>
#include <vector>

namespace soften {

struct Values {
    ZintraSG::ZGXCondition Condition = ZintraSG::ZGXGreaterThan;
    int32_t Angle = 0;
    float Level = 3;     // the strength: the pass moves points by Level / 10
    float Balance = -5;  // splits the strength between face centres and edge midpoints
};

// Softens Mesh with the selection of SelectionType (0 object, 1 faces,
// 2 points, anything else edge pairs). The smoothing merges coincident
// points and joins coplanar triangles, which renumbers the points, so a
// partial result keeps the smoothed topology and each point takes its new
// position only where its place lies within 0.0001 of a point the
// selection affects, its old place otherwise. An unusable selection raises
// error 9 before the mesh changes. The caller creases the result.
void SoftenSelection(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh, int32_t SelectionType,
                     const std::vector<int32_t>& Selection, const Values& values);

}  // namespace soften
