// Extruding the selected faces of a mesh along their normals, with a bevel
// that widens (positive) or narrows (negative) the extruded outline, face by
// face or with the selection as one region; and extruding selected edges
// into flaps that continue the faces on both sides of each edge. The caps of
// a face extrusion carry plugmesh::kNewFaceColor. Neither procedure
// recomputes normals; every corner they add uses normal 0.
#pragma once

#include <plugmesh/PlugMesh.h>

#include <vector>

namespace modExtrude {

// Extrudes Selection.ActiveFaces (exactly ActiveFacesCount entries). Region
// mode (Region non-zero) reads AffectedPoints as
// modAffectedVertices::DetermineAffectedVertices fills them. On return
// ActiveFaces is sorted largest first in face-by-face mode and holds the cap
// faces in region mode. Compact drops the points no face uses. The mesh
// changes only at the end: on an error (source "modExtrude"; an empty
// selection or a face outside the mesh is error 9) it is as it was.
void ExtrudeFaces(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                  ZintraSG::ZGXSelection& Selection, float ExtrusionAmount, float BevelAmount,
                  bool Compact, int32_t Region, bool NormalsFromPoints);

// Extrudes the edges of EdgeList, read as (face, edge) pairs (an odd last
// element is ignored), together with every face edge running the other way
// between the same places, into flaps ExtrusionAmount long. Region 1 makes
// flaps meeting at one place share one new point at the mean of their ends.
// BevelAmount and Flag are not read. Fewer than one pair, or a face or edge
// outside the mesh, raises error 9 (source "modExtrude") with the mesh as it
// was; the flaps are added together at the end.
void BuildSideFaces(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                    const std::vector<int32_t>& EdgeList, float ExtrusionAmount, float BevelAmount,
                    bool Flag, int32_t Region);

}  // namespace modExtrude
