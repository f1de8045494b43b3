// The axis-aligned box of a point list, and a two-sided box mesh over a box.
// Errors follow the module convention with the source "modBounding".
#pragma once

#include "GeometryTrap.h"

#include <span>

namespace modBounding {

// Error 9 for an empty list.
geometry::ZGXBox GetBoundingBox(std::span<const geometry::ZGXVector> Points);

// Eight points and twelve quads: the six sides seen from outside, then the
// same six from inside.
com::Ref<geometry::Mesh> CreateBoxMesh(geometry::SceneGraph& SceneGraph,
                                       const geometry::ZGXBox& Box);

// The face data CreateBoxMesh adds (61 Longs).
const std::vector<int32_t>& BoxFaceData();

}  // namespace modBounding
