// Cutting faces and points out of a mesh in place, closing the openings on
// request, and dissolving one edge. Errors are raised with the source
// "modTrim"; the mesh may be partly changed by then.
#pragma once

#include <plugmesh/PlugMesh.h>

namespace modTrim {

// Removes the faces of Selection.ActiveFaces (left sorted largest first);
// with Fill the opening is spanned by marker-coloured triangles. Points no
// face uses are removed; removing every face leaves an empty mesh.
void TrimFaces(meshedit::SceneGraph& SceneGraph, ZintraSG::ZGXSelection& Selection,
               meshedit::Mesh& Mesh, bool Fill);
// Cuts each point of Selection.AffectedPoints out of its faces: larger faces
// lose the corner, triangles vanish. ActiveFaces ends holding the faces of
// the last point that had any, largest first.
void TrimPoints(meshedit::SceneGraph& SceneGraph, ZintraSG::ZGXSelection& Selection,
                meshedit::Mesh& Mesh, bool Fill, bool RemoveUnusedPoints);
// Merges face FaceIndex and the face across its edge EdgeIndex (matched by
// point indexes) into one face. An edge no other face shares is reported
// in a message and changes nothing; an edge outside the face raises error 9.
void TrimEdge(meshedit::SceneGraph& SceneGraph, int32_t FaceIndex, int32_t EdgeIndex,
              meshedit::Mesh& Mesh);

}  // namespace modTrim
