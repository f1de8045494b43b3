// ZintraMaterial: one material carried between a script and the scene. It
// wraps a scene-graph material of its own for the lighting values (its
// ambient colour is the diffuse part, its emissive colour the self-lit part,
// its power the highlight); the colour, translucency and texture names live
// in the wrapper and reach a face or object when the material is given.
//
// Percentages are not stored: each getter works its value out from the inner
// material and the colour. Members of slots 1 to 10 trap their errors with
// the class name; the file-name members raise conversion errors as they are.
#pragma once

#include <ZintraSG/ZintraMaterialTwo.h>
#include <com/Dispatch.h>

#include <cstdint>
#include <string>

namespace Zintra6 {

// A texture name as the material holds it: the text a script sees and, when
// the name was read from a scene's Texture row, the stored path it stands
// for, so that handing the material back finds that row again.
struct TextureName {
    std::string shown;
    std::string path;  // "" once a script set the name
    // What a texture lookup is given.
    const std::string& Lookup() const { return path.empty() ? shown : path; }
};

class ZintraMaterial : public com::IDispatchable {
public:
    using Variant = com::Variant;

    ZintraMaterial();

    const com::MemberTable* Members() const noexcept override;

    void SetColor(Variant& Red, Variant& Green, Variant& Blue);
    void GetColor(Variant& Red, Variant& Green, Variant& Blue);
    void SetTranslucent(Variant& Translucent);
    Variant GetTranslucent();
    void SetDiffuse(Variant& Diffuse);
    void SetAmbient(Variant& Ambient);
    void SetSpecular(Variant& Specular);
    Variant GetDiffuse();
    Variant GetAmbient();
    Variant GetSpecular();
    Variant GetTextureFileName();
    Variant GetSecondaryTextureFileName();
    Variant GetSecondaryTextureTranslucent();
    Variant GetTranslucentMapFileName();
    Variant GetBumpMapFileName();
    void SetTextureFileName(Variant& FileName);
    void SetSecondaryTextureFileName(Variant& FileName);
    void SetSecondaryTextureTranslucent(Variant& Translucent);
    void SetTranslucentMapFileName(Variant& FileName);
    void SetBumpMapFileName(Variant& FileName);

    // ---- the program's own access; no error trap ----
    const com::Ref<ZintraSG::ZintraMaterialTwo>& InternalObject() const { return inner_; }
    void SetInternalObject(const com::Ref<ZintraSG::ZintraMaterialTwo>& material);
    int32_t InternalColor() const { return color_; }
    void SetInternalColor(int32_t color);
    TextureName InternalTextureFileName, InternalSecondaryTextureFileName,
        InternalTranslucentMapFileName, InternalBumpMapFileName;
    int32_t InternalSecondaryTextureTranslucent = 0;
    std::string InternalRaytraceAttributes();
    void SetInternalRaytraceAttributes(const std::string& attributes);

    // Counts the changes made through the public setters, so a holder can
    // tell whether the material changed since it last gave it to a face.
    uint64_t Revision() const { return revision_; }

private:
    float Red() const;
    float Green() const;
    float Blue() const;
    float Alpha() const;
    void Pack(float red, float green, float blue, float alpha);
    void Changed() { ++revision_; }

    com::Ref<ZintraSG::ZintraMaterialTwo> inner_;
    int32_t color_ = 0;
    uint64_t revision_ = 0;
};

}  // namespace Zintra6
