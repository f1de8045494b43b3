// A material: the engine's material plus three values the engine has no
// place for (a colour, a texture name and a raytrace-attribute string),
// which live in this wrapper only.
#pragma once

#include <com/Ref.h>
#include <rm/Material.h>

#include <string>

namespace ZintraSG {

class ZintraMaterialTwo : public com::Object {
public:
    explicit ZintraMaterialTwo(com::Ref<rm::Material> material) : material_(std::move(material)) {}

    float GetPower();
    void SetPower(float Power);
    void GetEmissive(float& Red, float& Green, float& Blue);
    void SetEmissive(float Red, float Green, float Blue);
    void GetSpecular(float& Red, float& Green, float& Blue);
    void SetSpecular(float Red, float Green, float Blue);
    void GetAmbient(float& Red, float& Green, float& Blue);
    // Black means "keep the ambient colour": the call then changes nothing.
    void SetAmbient(float Red, float Green, float Blue);
    // Names of 255 characters or more read back empty.
    void GetName(std::string& Name);
    void SetName(const std::string& Name);
    std::string GetTexture() { return texture_; }
    void SetTexture(const std::string& Texture) { texture_ = Texture; }
    std::string GetRaytraceAttributes() { return raytraceAttributes_; }
    void SetRaytraceAttributes(const std::string& Value) { raytraceAttributes_ = Value; }
    int32_t GetColor() { return color_; }
    void SetColor(int32_t Color) { color_ = Color; }
    int32_t GetAppData();
    void SetAppData(int32_t Data);

    const com::Ref<rm::Material>& RMMaterial() const { return material_; }

private:
    rm::Material& M();
    com::Ref<rm::Material> material_;
    int32_t color_ = 0;
    std::string texture_;
    std::string raytraceAttributes_;
};

}  // namespace ZintraSG
