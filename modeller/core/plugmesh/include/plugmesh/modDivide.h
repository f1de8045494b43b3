// Face division of a mesh object: every face cut at the middle of each
// edge, a face of four or more corners into one quadrilateral a corner
// around its centroid, a triangle into two quadrilaterals and two triangles
// around an inner point on the segment between the middles of its two
// longer edges. The result is a new mesh (the given one is only read): the
// old points keep their indexes, one normal (0, 1, 0), the middles of shared
// edges merged. Every face keeps its source face's colour, material, texture
// and wrap flags. Errors are raised with the source "modDivide".
#pragma once

#include <plugmesh/PlugMesh.h>

#include <vector>

namespace modDivide {

// The colour of every face DivideSelectedFaces makes.
inline constexpr int32_t kNewFaceColor = plugmesh::kNewFaceColor;

com::Ref<meshedit::Mesh> DivideObject(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Object);
// Divides the selected faces (a face listed twice once) in the marker colour,
// copies the others with their attributes and texture coordinates after
// them, and puts the middles of divided neighbours' edges into the copies.
// An empty selection or an index outside the faces raises error 9.
com::Ref<meshedit::Mesh> DivideSelectedFaces(meshedit::SceneGraph& SceneGraph,
                                             meshedit::Mesh& Object,
                                             const std::vector<int32_t>& SelectedFaces);
// Every edge of faces FirstFace on that no face runs along the other way
// gets its middle (an existing point there, else a new one) as an extra
// corner of the face that holds it; that face moves to the end, keeping its
// attributes, the new corner's texture coordinates midway along its edge.
void SplitUnmatchedEdges(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Object,
                         int32_t FirstFace);

// Cuts edge EdgeIndex of face FaceIndex into Divisions equal parts: the
// face gets the new points after the edge's first corner (texture
// coordinates spaced along the edge) and moves to the end, keeping its
// attributes. Divisions below 2 give an unchanged copy.
com::Ref<meshedit::Mesh> DivideFaceEdge(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Object,
                                        int32_t FaceIndex, int32_t EdgeIndex, int32_t Divisions);
// The same, then the same for the first face that runs along the edge the
// other way (by positions), with points of its own.
com::Ref<meshedit::Mesh> DivideEdge(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Object,
                                    int32_t FaceIndex, int32_t EdgeIndex, int32_t Divisions);

// The name other parts of the suite know DivideSelectedFaces by.
inline com::Ref<meshedit::Mesh> DivideFaces(meshedit::SceneGraph& sg, meshedit::Mesh& object,
                                            const std::vector<int32_t>& faces) {
    return DivideSelectedFaces(sg, object, faces);
}

}  // namespace modDivide
