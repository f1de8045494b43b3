// Scale's vertex routines: a list of mesh points moved away from or towards
// its centroid (every listed entry counts, a point listed twice twice), in
// the mesh's own coordinates, each point written back with SetPoint.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <plugmesh/PlugMesh.h>

#include <vector>

namespace plugscalevertices {

// Each vertex pushed along the line from the centroid by Distance (towards
// it when negative), never closer to it than half of SnapInterval and never
// past it; a vertex on the centroid stays where it is. An empty list or an
// index outside the mesh raises error 9 before any point moves.
void ScaleFace(meshedit::Mesh& Mesh, const std::vector<int32_t>& Vertices, float Distance,
               float SnapInterval);

// Each vertex scaled about the centroid by (factor + 1) per axis: along the
// face's own frame (X, Y in its plane, Z along its normal) when exactly one
// face is listed, else along the mesh's axes. With a snap interval, a
// vertex stops at half the interval from the centroid on its own side on
// each axis; a locked axis keeps every vertex's coordinate. An empty vertex
// list, an index outside the mesh, or a listed face that does not exist or
// has fewer than two corners raises error 9 before any point moves.
void ScaleFaceNew(ZintraSG::ZintraSceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                  const std::vector<int32_t>& Faces, const std::vector<int32_t>& Vertices,
                  float FactorX, float FactorY, float FactorZ, float SnapInterval, bool LockX,
                  bool LockY, bool LockZ);

}  // namespace plugscalevertices
