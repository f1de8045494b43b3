// Shift's turn of a face, point or edge selection about the centroid of its
// affected points, each angle about an axis the selection defines: the
// direction axis (towards the mean middle of the faces' first sides, or
// (1, 0, 0) without faces), the normal axis (the mean face normal, or
// (0, 0, 1)) and the third axis (the normal turned a quarter turn about the
// direction axis). Angles in radians, applied in that order; the axes stay
// fixed while the points turn. A point on the centroid stays there.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <plugmesh/PlugMesh.h>

#include <vector>

namespace plugshift {

// Every point of Mesh into points, and the centroid of the listed ones (an
// index listed twice counts twice), summed and divided as Singles. An empty
// vertex list, an index outside the mesh, or a listed face that does not
// exist or has fewer than two corners raises error 9.
meshedit::ZGXVector ListedCentroid(meshedit::Mesh& Mesh, const std::vector<int32_t>& Faces,
                                   const std::vector<int32_t>& Vertices,
                                   std::vector<meshedit::ZGXVector>& points);

// The record of Modify's face, point or edge selection (anything but 1 and
// 2 reads as edges) with its affected points, in the mesh's own terms.
ZintraSG::ZGXSelection OwnSelection(meshedit::Mesh& Mesh, int32_t SelectionType,
                                    const std::vector<int32_t>& SelectionData,
                                    std::vector<int32_t>& affected);

// An empty AffectedVertices, a face index outside the mesh or a face with
// fewer than two corners raises error 9 before any point moves.
void RotateFace(ZintraSG::ZintraSceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                const std::vector<int32_t>& Faces, const std::vector<int32_t>& AffectedVertices,
                float ThetaX, float ThetaY, float ThetaZ);

}  // namespace plugshift
