// The mesh optimisation every plug-in runs: coincident points merged,
// degenerate faces dropped and, on request, coplanar faces joined. Errors
// are raised with the source "modOptimizeGeometry".
#pragma once

#include <plugmesh/PlugMesh.h>

namespace modOptimizeGeometry {

// Rebuilds Mesh in place from its indexed model (positions, faces, colours;
// the mesh keeps its identity and creasing factor). With Join the model's
// coplanar neighbours are joined first; a failure of that pass is ignored.
void OptimizeMesh(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh, bool Join);

// The name other parts of the suite know it by.
inline void AddObjectOptimized(meshedit::SceneGraph& sg, meshedit::Mesh& mesh, bool join) {
    OptimizeMesh(sg, mesh, join);
}

}  // namespace modOptimizeGeometry
