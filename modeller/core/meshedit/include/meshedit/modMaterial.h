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

// The raytrace attribute text: value k in characters 2k and 2k + 1, the
// character of code Int(v) + 32, then that of the hundredths of the single,
// cut off, + 32; each code a Latin-1 character kept as UTF-8. Whole parts
// are held to -31..223 (-32 would end a material's name at its NUL).

// Writes value into slot Slot, padding the text with blanks to reach it.
void PutRaytraceValue(std::string& Text, int32_t Slot, float Value);
// The slot's value; 0 for an empty text. A slot past the end of a text that
// is not empty raises error 5 with the source "modMaterial".
float GetRaytraceValue(const std::string& Text, int32_t Slot);

// The 30 values, in order, as a text of 60 characters.
std::string EncodeRaytraceAttributes(const float (&values)[30]);
// The values back from such a text; the six whole-number choices (values 8
// to 13) are rounded, halves to even. Never raises: a value whose two
// characters the text lacks is 0, characters past the 60th are ignored.
std::array<float, 30> DecodeRaytraceAttributes(const std::string& text);

// A legacy packed raytrace code: d0 + d1 x 11 + ... + d7 x 11^7 +
// (metallic + 2 x normal pattern) x 11^8.
void UnpackRaytraceCodes(int32_t Code, int32_t (&Digits)[8], int32_t& NormalPattern,
                         int32_t& Metallic);

// The editor's three percentages against a packed colour (alpha, red, green,
// blue from the high byte down). "Diffuse" is the material's ambient colour,
// "Ambient" its emissive colour, "Specular" its power.

// Ambient colour = the colour's red, green, blue x percent / 100; 0 leaves it.
void SetDiffusePercent(ZintraSG::ZintraMaterialTwo& material, int32_t percent, int32_t color);
// Emissive colour = the colour's red, green, blue x percent / 100, also for 0.
void SetAmbientPercent(ZintraSG::ZintraMaterialTwo& material, int32_t percent, int32_t color);
// Power = 250 - 2.49 x percent; 0 gives power 0 (no highlight).
void SetSpecularPercent(ZintraSG::ZintraMaterialTwo& material, int32_t percent);

// The inverse readings, rounded half to even. Diffuse answers 100 where the
// share would be 0 (no material, a black colour, no ambient colour); Ambient
// and Specular answer 0 there (Specular also for power 0). A share beyond a
// Long answers the nearest Long.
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

// Fills the record from the arrays, clamping colours to 0..1 (NaN to 0),
// percentages to 0..100, TilesPerUnit and the wrap types to 0 and above.
// Older, shorter arrays leave every field they lack as it was, also inside a
// group they end in; OrientToFaces is true when DataLongs ends before entry
// 7. DataSingles must reach 21 and DataLongs 6 (error 9 otherwise).
// RaytraceValues false is the older form that reads only DataSingles 6 to 21
// and DataLongs 0 to 7.
void DecodeMaterialLayerData(const std::vector<float>& DataSingles,
                             const std::vector<int32_t>& DataLongs, MaterialSettings& Settings,
                             bool RaytraceValues = true);

// The record's 30 raytrace values as the material's name.
std::string EncodeRaytraceAttributes(const MaterialSettings& Settings);
// The record's 30 raytrace values in the text's order, and back (values 8 to
// 13 are whole numbers: the fraction is dropped).
std::array<float, 30> RaytraceValuesOf(const MaterialSettings& Settings);
void SetRaytraceValues(MaterialSettings& Settings, const std::array<float, 30>& Values);

// The editor colour b x 65536 + g x 256 + r, each channel clamped to 0..1
// (NaN to 0), times 255 and rounded half to even.
int32_t PackColour(float Red, float Green, float Blue);

// ---- applying a material ----

// The editor colour (red in bits 0-7) and the percentages as text, as the
// editor's boxes hold them. A text that is not a number raises error 13.

// The colour with alpha (100 - translucency) / 100, channels clamped to 0..1;
// an empty text changes nothing.
void SetFaceColorAndTranslucency(meshedit::Face& Face, int32_t Colour,
                                 const std::string& Translucency);
void SetMeshColorAndTranslucency(meshedit::Mesh& Mesh, int32_t Colour,
                                 const std::string& Translucency);
// Ambient colour = colour x value / 100; an empty text, or one whose whole
// value is 0, keeps the material's ambient colour ("0.4" keeps it, "0.6"
// scales by 0.006).
void SetDiffuseFromText(ZintraSG::ZintraMaterialTwo& Material, const std::string& Diffuse,
                        int32_t Colour);
// Emissive colour = colour x whole value / 100; "0" makes it black.
void SetAmbientFromText(ZintraSG::ZintraMaterialTwo& Material, const std::string& Ambient,
                        int32_t Colour);
// Power = 250 - value x 2.49; a value of exactly 0 gives power 0.
void SetSpecularFromText(ZintraSG::ZintraMaterialTwo& Material, const std::string& Specular);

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

// A new material of power 0 carrying the look's percentages and name.
com::Ref<ZintraSG::ZintraMaterialTwo> CreateLookMaterial(meshedit::SceneGraph& SceneGraph,
                                                         const MaterialLook& Look);

// The wrap of a box of extents sx, sy, sz centred on the origin (an extent
// of 0 counts as 1). A chrome wrap is made relative to Camera when there is
// one.
com::Ref<ZintraSG::ZintraWrap2> CreateMaterialWrap(meshedit::SceneGraph& SceneGraph,
                                                   const com::Ref<ZintraSG::ZintraGroup2>& Camera,
                                                   const WrapSettings& Wrap, float sx, float sy,
                                                   float sz);

// The mesh's texture coordinates from the wrap oriented by (Direction, Up)
// in scene coordinates (a quarter turn about Up for the curved wraps) around
// the mesh's box as Group places it; SetTextureFlag also sets Texture and the
// wrap's seam flags. Only the coordinates change otherwise; the mesh ends
// perspective-corrected. WrapOut is the wrap used.
void ApplyTextureWrap(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                      com::Ref<ZintraSG::ZintraWrap2>& WrapOut, ZintraSG::ZintraGroup2& Group,
                      const com::Ref<ZintraSG::ZintraGroup2>& Camera,
                      const com::Ref<ZintraSG::ZintraTexture2>& Texture, const WrapSettings& Wrap,
                      meshedit::ZGXVector Direction, meshedit::ZGXVector Up, bool SetTextureFlag);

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
void GetFaceSetFacing(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                      meshedit::ZGXVector& Direction, meshedit::ZGXVector& Up);

}  // namespace modMaterial
