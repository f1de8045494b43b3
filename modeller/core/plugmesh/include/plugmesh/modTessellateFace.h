// One polygon face into a fan of triangles around its first corner. Errors
// are raised with the source "modTessellate".
#pragma once

#include <plugmesh/PlugMesh.h>

namespace plugmesh::modTessellate {

// Appends the triangles (c0, c[i+1], c[i+2]) with the face's texture,
// material, colour and wrap flags (no texture coordinates), each corner with
// normal 0; with RemoveSplitFace the face is then removed (the mesh keeps
// its identity and creasing factor). A face index outside the faces raises
// and changes nothing.
void TessellateFace(meshedit::SceneGraph& SceneGraph, int32_t FaceIndex, meshedit::Mesh& Object,
                    bool RemoveSplitFace);

}  // namespace plugmesh::modTessellate
