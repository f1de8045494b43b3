// How the mesh-editing plug-ins end: the weld that merges coincident points
// and renumbers the faces, and the normals and render data by layer version.
#pragma once

#include <ZintraOperation6/Operation.h>
#include <plugmesh/PlugMesh.h>

namespace plugframe {

// Rebuilds Mesh in place: points within 0.0001 in every coordinate merged
// into the first of them, only the points faces use, in their order; each
// face renumbered with repeats of a corner dropped; a face left with fewer
// than three corners or running along one edge twice is dropped. The faces
// keep their order, colour, texture, material, wrap flags and each kept
// corner's u,v; the mesh gets no normals. Mesh keeps its identity and
// creasing factor. Errors are raised with the source "modOptimizeGeometry";
// the mesh is untouched unless the final replacement fails.
void WeldKeepingFaces(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh);

// Version 200: Crease, then BuildRMData with the layer's textures; any
// other version: CreaseApproximate alone.
void RegenerateNormals(meshedit::Mesh& Mesh, const ZintraOperation6::ModifyArgs& args);

// How a cut ends: the weld, the creasing factor the mesh had before the cut
// put back, and the normals regenerated.
void FinishCut(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh, float creasing,
               const ZintraOperation6::ModifyArgs& args);

}  // namespace plugframe
