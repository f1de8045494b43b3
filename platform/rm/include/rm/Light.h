// A light. Its position and direction come from the frames it is added to:
// it shines from the frame's origin along the frame's +Z axis.
#pragma once

#include "rm/Math.h"
#include "rm/Object.h"

namespace rm {

enum class LightType : int32_t {
    Ambient = 0,
    Point = 1,
    Spot = 2,
    Directional = 3,
    ParallelPoint = 4
};

class Light : public Object {
public:
    Light(LightType type, Color color) : type_(type), color_(color) {}

    LightType GetType() const { return type_; }
    void SetType(LightType type) { type_ = type; }

    // The colour is kept 8 bits per channel; the RGB forms convert.
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    void SetColorRGB(float r, float g, float b) { color_ = CreateColorRGB(r, g, b); }

    // Attenuation 1 / (constant + linear * d + quadratic * d^2) for point and
    // spot lights; defaults 1, 0, 0.
    float GetConstantAttenuation() const { return constant_; }
    void SetConstantAttenuation(float v) { constant_ = v; }
    float GetLinearAttenuation() const { return linear_; }
    void SetLinearAttenuation(float v) { linear_ = v; }
    float GetQuadraticAttenuation() const { return quadratic_; }
    void SetQuadraticAttenuation(float v) { quadratic_ = v; }

    // Distance beyond which the light has no effect; default 256.
    float GetRange() const { return range_; }
    void SetRange(float v) { range_ = v; }

    // Spot cone angles in radians, each the full apex angle of its cone:
    // full light inside the umbra, fading to none at the penumbra; defaults
    // 0.4 and 0.5.
    float GetUmbra() const { return umbra_; }
    void SetUmbra(float v) { umbra_ = v; }
    float GetPenumbra() const { return penumbra_; }
    void SetPenumbra(float v) { penumbra_ = v; }

private:
    LightType type_;
    Color color_;
    float constant_ = 1, linear_ = 0, quadratic_ = 0;
    float range_ = 256;
    float umbra_ = 0.4f, penumbra_ = 0.5f;
};

}  // namespace rm
