// Export Selection > Neutral Object Format: the active object, after its
// options dialog, sampled into key-frames and written whole.
#pragma once

#include "formats/GameModelExport.h"
#include "formats/NOFFile.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraObject2.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace scene {
class clsSceneDataBase;
}

namespace formats::modExportNOF {

inline constexpr const char* kSource = "modExportNOF";
inline constexpr const char* kNotStatic =
    "The selected object cannot be export to the Neutral Object Format because the number of "
    "vertices is not static.";

// The working tables of one export: texture names in order of first use,
// materials of 12 reals (colour RGBA, power, specular, emissive, texture
// index).
struct MaterialTables {
    std::vector<std::string> textureNames;
    std::vector<std::array<float, 12>> materials;
};

// The face's entry in the tables, added when new. A face without material
// reads as power 0 and gets none.
int32_t GetFaceMaterialIndex(scene::clsSceneDataBase& scene, ZintraSG::ZintraFace2& face,
                             MaterialTables& tables, bool& textured);

// The animation slot of key-frame k.
int32_t KeyFrameSlot(int32_t k, const AnimationList& list);

// The file of the sampled object.
NOFFile BuildFile(scene::clsSceneDataBase& scene, ZintraSG::ZintraObject2& object,
                  const SampledGeometry& geometry, int32_t framesPerSecond,
                  const AnimationList& list);

void ExportObject(const std::string& fileName, scene::clsSceneDataBase& scene,
                  ZintraSG::ZintraObject2& object, GameExportHost& host);

}  // namespace formats::modExportNOF
