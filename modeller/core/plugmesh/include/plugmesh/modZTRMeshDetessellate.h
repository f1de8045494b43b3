// Joins neighbouring faces of an indexed mesh back into larger flat convex
// faces. Errors are raised with the source "modZTRMesh".
#pragma once

#include <plugmesh/modZTRMesh.h>

#include <functional>

namespace modZTRMeshDetessellate {

using modZTRMesh::IndexedMesh;

// One pass over the faces in index order, new faces visited in their turn.
// AdjacentPairsOnly joins a face only with the next one, within the loose
// tolerance; otherwise any two neighbours join within the strict one, and a
// join that would leave one straight corner also joins the two faces beyond
// it without that corner.
//
// Spread, when given, calls body(i) for every i in [0, n), perhaps on
// several threads at once; the pairs pass then looks at many faces ahead
// with it, and joins the same faces as without it.
using Spread = std::function<void(size_t n, const std::function<void(size_t)>& body)>;
void Detessellate(meshedit::SceneGraph& sceneGraph, IndexedMesh& Mesh, bool AdjacentPairsOnly,
                  const Spread& spread = {});

// The outline of FaceA and FaceB without their shared edge (corner CornerA
// of FaceA, CornerB of FaceB), from the end of that edge around A, then B.
void BuildJoinedPolygon(const IndexedMesh& Mesh, int32_t FaceA, int32_t CornerA, int32_t FaceB,
                        int32_t CornerB, std::vector<meshedit::ZGXVector>& Positions,
                        std::vector<int32_t>& PointIndexes);

bool JoinFaces(meshedit::SceneGraph& sceneGraph, IndexedMesh& Mesh, int32_t FaceA, int32_t CornerA,
               int32_t FaceB, int32_t CornerB);
bool JoinAdjacentFaces(meshedit::SceneGraph& sceneGraph, IndexedMesh& Mesh, int32_t FaceA,
                       int32_t CornerA, int32_t FaceB, int32_t CornerB);

}  // namespace modZTRMeshDetessellate
