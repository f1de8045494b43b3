// The axis-aligned box of a point list, and a two-sided box mesh over a box.
// Errors follow the module convention with the source "modBounding".
#pragma once

#include <meshedit/GeometryTrap.h>

#include <span>

namespace modBounding {

// Error 9 for an empty list.
meshedit::ZGXBox GetBoundingBox(std::span<const meshedit::ZGXVector> Points);

// Eight points and twelve quads: the six sides seen from outside, then the
// same six from inside.
com::Ref<meshedit::Mesh> CreateBoxMesh(meshedit::SceneGraph& SceneGraph,
                                       const meshedit::ZGXBox& Box);

// The face data CreateBoxMesh adds (61 Longs).
const std::vector<int32_t>& BoxFaceData();

}  // namespace modBounding
