// Export Selection > MD2: the active object, which must use exactly one
// texture, after its options dialog, sampled into frames and written whole.
#pragma once

#include "formats/GameModelExport.h"
#include "formats/MD2File.h"

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraObject2.h>

#include <cstdint>
#include <string>

namespace scene {
class clsSceneDataBase;
}

namespace formats::modExportMD2 {

inline constexpr const char* kSource = "modExportMD2";
inline constexpr const char* kManyTextures =
    "The selected object cannot be export to MD2 because it uses more than one texture.";
inline constexpr const char* kNotTextured =
    "The selected object cannot be export to MD2 because it is not textured.";
inline constexpr const char* kNotStatic =
    "The selected object cannot be export to MD2 because the number of vertices is not static.";
inline constexpr const char* kTooManyPoints =
    "The selected object cannot be export to MD2 because it has more than 65536 points.";

// The switches read from the settings after the dialog.
struct MD2Options {
    bool flipYZ = true, mirrorX = false, mirrorY = false, mirrorZ = false, invert = false,
         numberFrames = false;
};

// The index of the table normal with the greatest dot product (the lower
// index on a tie; 0 for a zero vector).
uint8_t NearestNormalIndex(const ZintraSG::ZGXVector& normal);

// The animation slot of frame f.
int32_t FrameSlot(int32_t f, const AnimationList& list);

// The model of the sampled object with its one skin `skin` of the given
// size.
MD2Model BuildModel(const SampledGeometry& geometry, const MD2Options& options,
                    const AnimationList& list, const std::string& skin, int32_t skinWidth,
                    int32_t skinHeight);

// "players/" [document name "/"] texture name, in lower case.
std::string SkinPath(const std::string& sceneName, const std::string& textureName);

void ExportObject(const std::string& fileName, scene::clsSceneDataBase& scene,
                  ZintraSG::ZintraObject2& object, GameExportHost& host);

}  // namespace formats::modExportMD2
