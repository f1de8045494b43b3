// The material editor as the scene's material layers use it.
#pragma once

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <ZintraSG/ZintraWrap2.h>
#include <com/Ref.h>

#include <cstdint>
#include <string>
#include <vector>

namespace scene {

struct MaterialLayerData {
    std::vector<float> singles;  // layer data 6 to 45
    std::vector<int32_t> longs;  // 14 Longs
    std::string texture, overlay, bumpMap, alphaMap;
    int32_t overlayTransparency = 0;
};

// Without an editor: nothing is painted and the material is the empty one.
class SceneMaterials {
public:
    virtual ~SceneMaterials() = default;

    // Paints the selected faces with the editor's material; the wrap it
    // applied when it applies relative to the group, else Nothing.
    virtual com::Ref<ZintraSG::ZintraWrap2> ApplyMeshMaterialSelection(
        const com::Ref<ZintraSG::ZintraObject2>& /*mesh*/,
        const com::Ref<ZintraSG::ZintraGroup2>& /*group*/,
        const com::Ref<ZintraSG::ZintraGroup2>& /*cameraGroup*/, int32_t /*selectionType*/,
        const std::vector<int32_t>& /*faces*/, bool /*optimizePoints*/) {
        return nullptr;
    }
    // The editor's material encoded for a layer, with these wrap vectors.
    virtual MaterialLayerData EncodeMaterial(const ZintraSG::ZGXVector& /*wrapDirection*/,
                                             const ZintraSG::ZGXVector& /*wrapUp*/) {
        return {std::vector<float>(40), std::vector<int32_t>(14), {}, {}, {}, {}, 0};
    }
    // 0 flat, 1 cylinder, 2 sphere, 3 chrome.
    virtual int32_t MaterialWrapType() { return 0; }
};

}  // namespace scene
