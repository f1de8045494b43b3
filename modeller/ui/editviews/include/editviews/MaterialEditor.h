// The material editor side panel as the edit views' handlers use it: a
// sampled face fills its fields, the wrap highlight reads its wrap. The
// default editor keeps nothing and answers the flat wrap, so the highlight
// still shows while no editor is there.
#pragma once

#include <QImage>

#include <cstdint>
#include <string>

namespace editviews {

// What the editor's wrap getters answer.
struct MaterialWrap {
    int32_t WrapType = 0;  // 0 flat, 1 cylindrical, 2 spherical, 3 chrome
    int32_t FlatWrapType = 0;
    float TextureTilesPerUnit = 1.0f;
    // -1 when flipped.
    float MaterialWrapOrientationU = 1.0f, MaterialWrapOrientationV = 1.0f;
    float TextureOriginU = 0.0f, TextureOriginV = 0.0f;
    float TextureScaleU = 1.0f, TextureScaleV = 1.0f;
};

// The editor's text boxes that sampling fills, by control; their captions
// differ from the names.
enum class MaterialBox {
    Transparency,          // "Translucent"
    Ambient,               // "Diffuse"
    Emissive,              // "Ambient"
    Specular,              // "Specular"
    Texture2Translucency,  // "Tr."
};

class MaterialEditor {
public:
    virtual ~MaterialEditor() = default;

    // The colour swatch: blue x 65536 + green x 256 + red.
    virtual void SetlngVBColor(int32_t /*color*/) {}
    virtual void SetBoxText(MaterialBox /*box*/, const std::string& /*text*/) {}
    // Raytrace value `index` (0 to 29, whole numbers for 8 to 13). Some act
    // on the editor when set, so they come in index order.
    virtual void SetRaytraceValue(int32_t /*index*/, float /*value*/) {}
    virtual void SetTexturesAvoidStateChange(const std::string& /*texture*/,
                                             const std::string& /*overlay*/,
                                             const std::string& /*bumpMap*/,
                                             const std::string& /*alphaMap*/) {}
    // optWrapType(index) and the flip check boxes; each fires the editor's
    // click handler.
    virtual void SetWrapTypeOption(int32_t /*index*/, bool /*value*/) {}
    virtual void SetFlipChecks(int32_t /*flipU*/, int32_t /*flipV*/) {}
    // The preview viewport's Enabled.
    virtual void SetPreviewEnabled(bool /*enabled*/) {}
    // The preview object built again from the editor's settings.
    virtual void InitializeMaterialPreviewScene() {}

    virtual MaterialWrap Wrap() { return {}; }

    // ---- what the flat wrap and texture cropping options read and set ----
    // Each set stores the value and builds the preview object again.
    virtual int32_t FlatWrapType() { return Wrap().FlatWrapType; }
    virtual void SetFlatWrapType(int32_t /*type*/) {}
    virtual float TextureTilesPerUnit() { return Wrap().TextureTilesPerUnit; }
    virtual void SetTextureTilesPerUnit(float /*tiles*/) {}
    virtual void BuildPreviewObject() {}
    virtual float TextureOriginU() { return Wrap().TextureOriginU; }
    virtual float TextureOriginV() { return Wrap().TextureOriginV; }
    virtual float TextureScaleU() { return Wrap().TextureScaleU; }
    virtual float TextureScaleV() { return Wrap().TextureScaleV; }
    virtual std::string TextureFileName() { return {}; }
    virtual std::string TextureOverlayFileName() { return {}; }
    virtual std::string TextureAlphaFileName() { return {}; }
    // The picture of texture box 0 (texture), 1 (overlay), 2 (alpha map) or
    // 3 (bump map); empty when the channel has none.
    virtual QImage imgTexture(int32_t /*index*/) { return {}; }
    // The crop as the editor's texture origin and scale, unchecked.
    virtual void SetTextureCropping(float& /*originU*/, float& /*originV*/, float& /*scaleU*/,
                                    float& /*scaleV*/) {}
};

// The editor of a program without the panel.
MaterialEditor& NoMaterialEditor();

}  // namespace editviews
