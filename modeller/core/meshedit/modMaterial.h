// The raytrace attribute text that names a material: the material routines
// own it; the random material of new objects is named with it too.
#pragma once

#include <ZintraMaterialTwo.h>

#include <cstdint>
#include <string>

namespace modMaterial {

// Two characters a value, in the given order: the character of code
// Int(v) + 32, then that of Int((v - Int(v)) x 100) + 32, each code read as
// a Latin-1 character. The six whole-number choices travel as floats (they
// are exact). A value whose code falls outside 0 to 255 raises Invalid
// procedure call (5) with the source "modMaterial".
std::string EncodeRaytraceAttributes(const float (&values)[30]);

// The material's share of a packed colour: ambient as diffuse (nothing
// changes for 0), emissive as ambient, and the power as specular (nothing
// changes for 0).
void SetDiffusePercent(ZintraSG::ZintraMaterialTwo& material, int32_t percent, int32_t color);
void SetAmbientPercent(ZintraSG::ZintraMaterialTwo& material, int32_t percent, int32_t color);
void SetSpecularPercent(ZintraSG::ZintraMaterialTwo& material, int32_t percent);

}  // namespace modMaterial
