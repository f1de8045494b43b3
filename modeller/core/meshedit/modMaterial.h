// The raytrace attribute text that names a material: the material routines
// own it; the random material of new objects is named with it too.
#pragma once

#include <com/Ref.h>
#include <ZintraMaterialTwo.h>

#include <cstdint>
#include <string>

namespace ZintraSG {
class ZintraMaterialTwo;
}

namespace modMaterial {

// Two characters a value, in the given order: the character of code
// Int(v) + 32, then that of Int((v - Int(v)) x 100) + 32, each code read as
// a Latin-1 character. The six whole-number choices travel as floats (they
// are exact). A value whose code falls outside 0 to 255 raises Invalid
// procedure call (5) with the source "modMaterial".
std::string EncodeRaytraceAttributes(const float (&values)[30]);

// The editor's three percentages against a packed colour (alpha, red, green,
// blue from the high byte down). "Diffuse" is the material's ambient colour,
// "Ambient" its emissive colour, "Specular" its power.

// Ambient colour = the colour's red, green, blue x percent / 100; 0 leaves it.
void SetDiffusePercent(ZintraSG::ZintraMaterialTwo& material, int32_t percent, int32_t color);
// Emissive colour = the colour's red, green, blue x percent / 100, also for 0.
void SetAmbientPercent(ZintraSG::ZintraMaterialTwo& material, int32_t percent, int32_t color);
// Power = 250 - 2.49 x percent; 0 leaves it.
void SetSpecularPercent(ZintraSG::ZintraMaterialTwo& material, int32_t percent);

// The inverse readings, rounded half to even. Diffuse answers 100 where the
// share would be 0 (no material, a black colour, no ambient colour); Ambient
// and Specular answer 0 there (Specular also for power 0).
int32_t GetDiffusePercent(const com::Ref<ZintraSG::ZintraMaterialTwo>& material, int32_t color);
int32_t GetAmbientPercent(const com::Ref<ZintraSG::ZintraMaterialTwo>& material, int32_t color);
int32_t GetSpecularPercent(const com::Ref<ZintraSG::ZintraMaterialTwo>& material);

}  // namespace modMaterial
