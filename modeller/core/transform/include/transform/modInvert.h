// Turning faces of a mesh around: each inverted face is rebuilt with its
// corners in reverse order, every corner keeping its texture coordinates,
// the face its texture, material, colour and texture topology. The normals
// of the whole mesh are then regenerated with CreaseAngle (radians) when it
// has more than one face. Point and face indexes stay as they were, and so
// does the mesh's CreasingFactor. Errors follow the module convention with
// the source "modInvert"; a failed call leaves the mesh as it was.
#pragma once

#include <plugmesh/PlugMesh.h>

#include <vector>

namespace modInvert {

// Every face. A mesh without points or faces is left alone.
void InvertObject(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh, float CreaseAngle);
// The listed faces (a face listed twice is inverted once); the others come
// back unchanged. An empty list or an index outside the faces raises error 9.
void InvertFaces(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                 const std::vector<int32_t>& SelectedFaces, float CreaseAngle);

}  // namespace modInvert
