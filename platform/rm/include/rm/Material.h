// Surface reflectance of faces, in addition to the face colour (which gives
// the diffuse colour and alpha).
#pragma once

#include "rm/Object.h"

#include <cstdint>

namespace rm {

struct ColorRGB {
    float r = 0, g = 0, b = 0;
};

class Material : public Object {
public:
    explicit Material(float power = 0) : power_(power) {}

    // Specular exponent; 0 turns the specular highlight off.
    float GetPower() const { return power_; }
    void SetPower(float p) { power_ = p, ++changes_; }

    // Defaults: emissive black, specular black, ambient black. An ambient of
    // black means "none set": the face colour then also serves as the
    // ambient reflectance.
    ColorRGB GetEmissive() const { return emissive_; }
    void SetEmissive(float r, float g, float b) { emissive_ = {r, g, b}, ++changes_; }
    ColorRGB GetSpecular() const { return specular_; }
    void SetSpecular(float r, float g, float b) { specular_ = {r, g, b}, ++changes_; }
    ColorRGB GetAmbient() const { return ambient_; }
    void SetAmbient(float r, float g, float b) { ambient_ = {r, g, b}, ++changes_; }

    // Adds one on every change, for renderers that keep converted copies.
    uint64_t GetChangeCount() const { return changes_; }

private:
    float power_;
    uint64_t changes_ = 0;
    ColorRGB emissive_, specular_, ambient_;
};

}  // namespace rm
