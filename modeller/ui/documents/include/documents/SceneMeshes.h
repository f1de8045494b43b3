// Whole-scene mesh helpers: the scene's texture list, rebuilding every
// object's display, switching every object between its display and render
// mesh, and one averaged normal per point of an object. "Every object" is
// every entry of the scene's object collection, in collection order;
// cameras, lights and bones are not touched. DocumentSession has them on its
// open scene, with the rebuild of every object's display.
#pragma once

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraObject2.h>
#include <ZintraSG/ZintraTexture2.h>
#include <com/Ref.h>

#include <cstdint>
#include <vector>

namespace scene {
class clsSceneDataBase;
}

namespace documents::modMain {

// The scene's textures in collection order, each renamed to the decimal
// text of its application data. Without textures the array stays as given.
void GetSceneTextures(scene::clsSceneDataBase& scene,
                      std::vector<com::Ref<ZintraSG::ZintraTexture2>>& textures);
// 1 render mesh, 0 display mesh, for every object.
void SetAllMeshesVisualMode(scene::clsSceneDataBase& scene, int32_t mode);
// The same on the open scene of the program's session (nothing without one).
void SetAllMeshesVisualMode(int32_t mode);
// The mean of the face normals at each point (not rescaled), once per
// corner naming the point; swapYZ exchanges y and z. A point that no face
// uses gets (0, 1, 0).
void GetAveragePointNormals(ZintraSG::ZintraObject2& object,
                            std::vector<ZintraSG::ZGXVector>& normals, int32_t swapYZ);

}  // namespace documents::modMain
