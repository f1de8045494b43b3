// A light, and the list of lights a frame hands out. Every value lives in
// the engine's light, so two wrappers of one light see the same values.
#pragma once

#include <com/Ref.h>
#include <com/Variant.h>
#include <rm/Light.h>

#include <vector>

namespace ZintraSG {

class ZintraLight2 : public com::Object {
public:
    explicit ZintraLight2(com::Ref<rm::Light> light) : light_(std::move(light)) {}

    int32_t GetAppData();
    void SetAppData(int32_t Data);
    // The application data divided by 100, truncated toward zero.
    com::Variant GetID();
    com::Variant GetType();
    int32_t GetColor();
    void GetColorRGB(float& Red, float& Green, float& Blue);
    void SetColor(int32_t Color);
    void SetColorRGB(float Red, float Green, float Blue);

    // Getters give a Single; setters take any Variant that converts to one.
    com::Variant GetConstantAttenuation();
    void SetConstantAttenuation(const com::Variant& Value);
    com::Variant GetLinearAttenuation();
    void SetLinearAttenuation(const com::Variant& Value);
    com::Variant GetQuadraticAttenuation();
    void SetQuadraticAttenuation(const com::Variant& Value);
    com::Variant GetRange();
    void SetRange(const com::Variant& Value);
    com::Variant GetUmbra();
    void SetUmbra(const com::Variant& Value);
    com::Variant GetPenumbra();
    void SetPenumbra(const com::Variant& Value);

    const com::Ref<rm::Light>& RMLight() const { return light_; }

private:
    rm::Light& L();
    com::Ref<rm::Light> light_;
};

class ZintraLightArray : public com::Object {
public:
    explicit ZintraLightArray(std::vector<com::Ref<rm::Light>> lights)
        : lights_(std::move(lights)) {}
    int32_t GetSize() { return int32_t(lights_.size()); }
    // A new wrapper of light Index; error 9 outside the array.
    com::Ref<ZintraLight2> GetElement(int32_t Index);

    const std::vector<com::Ref<rm::Light>>& RMLightArray() const { return lights_; }

private:
    std::vector<com::Ref<rm::Light>> lights_;
};

}  // namespace ZintraSG
