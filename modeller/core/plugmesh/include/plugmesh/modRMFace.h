// Removing faces and unused points from a mesh object by building a second
// mesh and copying every face's attributes across; the in-place forms keep
// the mesh's identity and its creasing factor. Errors are raised with the
// source "modRMFace"; a failure leaves the mesh as it was.
#pragma once

#include <plugmesh/PlugMesh.h>

#include <vector>

namespace modRMFace {

using meshedit::CopyFaceAttributes;

// Removes the listed faces (order and repeats do not matter); with
// DropUnusedPoints also the points no remaining face uses. An empty list
// changes nothing; an index outside the faces raises error 9.
void DeleteFaces(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Object,
                 const std::vector<int32_t>& FaceIndexList, bool DropUnusedPoints);
// Adds to Target every face of Source that is not listed, over Source's
// whole point and normal lists (compacted with DropUnusedPoints).
void CopyMeshWithoutFaces(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Target,
                          meshedit::Mesh& Source, const std::vector<int32_t>& FaceIndexList,
                          bool DropUnusedPoints);
// Object becomes Front's faces followed by its own faces not listed, over
// the points these use (Front's, then its own, each in order) and the
// normals of both, every face with its attributes: what
// CopyMeshWithoutFaces(Front, Object, FaceIndexList, false), Object.Clear()
// and CopyMeshWithoutUnusedPoints(Object, Front) leave, without joining the
// two first. Front may take Object's faces on the way.
void ReplaceWithFacesFirst(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Object,
                           meshedit::Mesh& Front, const std::vector<int32_t>& FaceIndexList);
// Removes the points no face uses; the others keep their order. A mesh whose
// faces use no point becomes empty.
void RemoveUnusedPoints(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Object);
void CopyMeshWithoutUnusedPoints(meshedit::Mesh& Target, meshedit::Mesh& Source);

// The names other parts of the suite know these by.
inline void RemoveFaces(meshedit::SceneGraph& sg, meshedit::Mesh& object,
                        const std::vector<int32_t>& faces, bool dropUnusedPoints) {
    DeleteFaces(sg, object, faces, dropUnusedPoints);
}
inline void AddUnselectedFaces(meshedit::SceneGraph& sg, meshedit::Mesh& target,
                               meshedit::Mesh& source, const std::vector<int32_t>& faces,
                               bool dropUnusedPoints) {
    CopyMeshWithoutFaces(sg, target, source, faces, dropUnusedPoints);
}
inline void CompactObject(meshedit::SceneGraph& sg, meshedit::Mesh& object) {
    RemoveUnusedPoints(sg, object);
}

}  // namespace modRMFace
