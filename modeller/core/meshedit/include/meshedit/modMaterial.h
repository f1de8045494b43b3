// The raytrace attribute text that names a material: the material routines
// own it; the random material of new objects is named with it too.
#pragma once

#include <meshedit/GeometryTrap.h>

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraMaterialTwo.h>
#include <ZintraSG/ZintraTexture2.h>
#include <ZintraSG/ZintraWrap2.h>
#include <com/Ref.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ZintraSG {
class ZintraMaterialTwo;
class ZintraTexture2;
}  // namespace ZintraSG

namespace modMaterial {

// Two characters a value, in the given order: the character of code
// Int(v) + 32, then that of Int((v - Int(v)) x 100) + 32, each code read as
// a Latin-1 character. The six whole-number choices travel as floats (they
// are exact). A value whose code falls outside 0 to 255 raises Invalid
// procedure call (5) with the source "modMaterial".
std::string EncodeRaytraceAttributes(const float (&values)[30]);
// The values back from such a text (UTF-8, as the encoder writes it); the
// six whole-number choices (values 8 to 13) are rounded, halves to even. A
// text that is not 30 such pairs gives 0 for every value, as an empty one
// does.
std::array<float, 30> DecodeRaytraceAttributes(const std::string& text);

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

// ---- material layers ----

// One material as the editor applies it and a material layer stores it:
// DataSingles 6 to 45 and DataLongs 0 to 13 (DataSingles 0 to 5 hold the
// layer's orientation). The file names travel outside the arrays.
struct MaterialSettings {
    std::string TextureFileName, OverlayFileName;
    int32_t OverlayTranslucency = 0;
    std::string BumpmapFileName, AlphamapFileName;
    bool ApplyRelative = false;
    int32_t WrapType = 0;
    int32_t FlatWrapType = 0;  // 0 SizeToFit, 1 TileToFit, 2 TileByUnit
    float TilesPerUnit = 0;
    float FlipU = 1, FlipV = 1;
    float OriginU = 0, OriginV = 0, ScaleU = 1, ScaleV = 1;
    meshedit::ZGXVector WrapDirection{0, 0, 1}, WrapUp{0, 1, 0};
    float Red = 0, Green = 0, Blue = 0;
    int32_t DiffusePercent = 0, AmbientPercent = 0, SpecularPercent = 0, TranslucentPercent = 0;
    bool OrientToFaces = false;
    // The raytrace values: DataSingles 22 to 29, DataLongs 8 to 13,
    // DataSingles 30 to 45.
    float Brilliance = 0, Reflection = 0, IridescenceFactor = 0, IridescenceThickness = 0,
          IridescenceTurbulence = 0, Roughness = 0, NormalSize = 0, NormalScale = 0;
    int32_t NormalPattern = 0, Metallic = 0, RaytraceType = 0, PredefinedType = 0,
            PredefinedMaterial = 0, ColorPattern = 0;
    float ColorPatternColors[12] = {};  // four colours of red, green, blue
    float ColorPatternFrequency = 0, ColorPatternTurbulence = 0, NormalFrequency = 0,
          NormalTurbulence = 0;
};

// Writes the record into the arrays; DataSingles keeps entries 0 to 5 and
// grows to 46 entries, DataLongs becomes 14 entries.
void EncodeMaterialLayerData(const MaterialSettings& Settings, std::vector<float>& DataSingles,
                             std::vector<int32_t>& DataLongs);

// Fills the record from the arrays, clamping colours to 0..1, percentages to
// 0..100, TilesPerUnit and the wrap types to 0 and above. Older, shorter
// arrays leave the fields they lack as they were; OrientToFaces is true when
// DataLongs ends before entry 7. DataSingles must reach 21 and DataLongs 6
// (error 9 otherwise). RaytraceValues false is the older form that reads only
// DataSingles 6 to 21 and DataLongs 0 to 7.
void DecodeMaterialLayerData(const std::vector<float>& DataSingles,
                             const std::vector<int32_t>& DataLongs, MaterialSettings& Settings,
                             bool RaytraceValues = true);

// The record's 30 raytrace values as the material's name.
std::string EncodeRaytraceAttributes(const MaterialSettings& Settings);

// b x 65536 + g x 256 + r, each channel clamped to 0..1, times 255 and
// rounded half to even.
int32_t PackColour(float Red, float Green, float Blue);

// ---- applying a material ----

// The wrap's kind and texture crop, as the record holds them.
struct WrapSettings {
    int32_t WrapType = 0;
    int32_t FlatWrapType = 0;
    float TilesPerUnit = 0, FlipU = 1, FlipV = 1, OriginU = 0, OriginV = 0, ScaleU = 1, ScaleV = 1;
};
// Colour (b x 65536 + g x 256 + r), the four percentages and the name.
struct MaterialLook {
    int32_t Colour = 0;
    int32_t DiffusePercent = 0, AmbientPercent = 0, SpecularPercent = 0, TranslucentPercent = 0;
    std::string Name;
};

WrapSettings WrapOf(const MaterialSettings& Settings);
MaterialLook LookOf(const MaterialSettings& Settings);

// The packed colour with alpha (100 - translucency) / 100.
int32_t ColourWithAlpha(const MaterialLook& Look);
// A new material of power 0 carrying the look's percentages and name.
com::Ref<ZintraSG::ZintraMaterialTwo> CreateLookMaterial(meshedit::SceneGraph& SceneGraph,
                                                         const MaterialLook& Look);

// The wrap of a box of extents sx, sy, sz centred on the origin (an extent
// of 0 counts as 1). A chrome wrap is made relative to Camera when there is
// one.
com::Ref<ZintraSG::ZintraWrap2> CreateTextureWrap(meshedit::SceneGraph& SceneGraph,
                                                  const com::Ref<ZintraSG::ZintraGroup2>& Camera,
                                                  const WrapSettings& Wrap, float sx, float sy,
                                                  float sz);

// The whole mesh gets the look; with a texture its texture coordinates come
// from the wrap oriented by (Direction, Up) in scene coordinates around the
// mesh's box as Group places it. SetTextureFlag also removes the former
// texture and sets Texture and the wrap's topology; without it only the
// coordinates change. WrapOut is the wrap used, or Nothing.
void ApplyMaterialToMesh(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                         com::Ref<ZintraSG::ZintraWrap2>& WrapOut, ZintraSG::ZintraGroup2& Group,
                         const com::Ref<ZintraSG::ZintraGroup2>& Camera,
                         const com::Ref<ZintraSG::ZintraTexture2>& Texture,
                         const WrapSettings& Wrap, meshedit::ZGXVector Direction,
                         meshedit::ZGXVector Up, const MaterialLook& Look, bool SetTextureFlag);

// The wrap orientation that faces a set of faces: the negated sum of their
// normals and the sum of their up directions, normalised; (0, 0, 1) and
// (0, 1, 0) for faces without a direction; up turned round when it equals
// the direction.
void FitWrapToFaces(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                    meshedit::ZGXVector& Direction, meshedit::ZGXVector& Up);

}  // namespace modMaterial
