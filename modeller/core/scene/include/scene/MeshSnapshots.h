// Layer snapshots of scene-graph meshes: what a key row stores of a mesh
// (points, normals, faces, texture coordinates and the look of every face)
// read from a mesh, and a cleared mesh rebuilt from it. The document code
// stays free of the scene graph; these adapters are the only bridge.
#pragma once

#include <ZintraSG/ZintraObject2.h>
#include <document/SceneTypes.h>

#include <functional>

namespace scene {

class clsSceneDataBase;

// The mesh as a snapshot stores it: a face's texture by its Texture row ID
// (its application data / 100), -1 without texture.
document::MeshSnapshot SnapshotOf(ZintraSG::ZintraObject2& mesh);

// Clears the mesh and builds the snapshot into it. A face's texture comes
// from the scene's textures by row ID; an ID the scene no longer has leaves
// the face without texture. The scene may be null (no textures).
void RestoreSnapshot(clsSceneDataBase* scene, const document::MeshSnapshot& snapshot,
                     ZintraSG::ZintraObject2& mesh);

// Whether the scene still has the texture of a Texture row ID.
std::function<bool(int32_t)> SceneHasTexture(clsSceneDataBase* scene);

}  // namespace scene
