// Wavefront material libraries: the materials an OBJ file's "mtllib" names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace formats::modImportOBJMTL {

inline constexpr const char* kSource = "modImportOBJMTL";

struct OBJMaterial {
    std::string Name;
    // A file name (no folder) looked up on the scene's texture path; empty
    // when none.
    std::string TextureFile;
    // ARGB from "Kd", alpha from "d" (or 1 - "Tr"); each channel in [0, 1].
    uint32_t Colour = 0xFFFFFFFFu;
    // "Ns", the highlight's exponent from 0 to 1000.
    float SpecularPower = 0;
    float SpecularRed = 0, SpecularGreen = 0, SpecularBlue = 0;  // "Ks"
    float EmissiveRed = 0, EmissiveGreen = 0, EmissiveBlue = 0;  // "Ke"
    bool HasPower = false;                                       // "Ns" was given
    int32_t Illumination = -1;                                   // "illum", -1 when not given
};

// What an object carries until a "usemtl" names a material of the table:
// white, no highlight, no glow.
OBJMaterial DefaultMaterial();

// Appends the library's materials ("newmtl", then "Kd", "Ks", "Ke", "Ns",
// "d", "Tr", "illum", "map_Kd"; "Ka", the ambient reflectance, has nothing
// to go to: the ambient light takes the diffuse colour). An error (a
// missing file, a short "Kd") ends the reading and raises it; the materials
// read before it stay appended.
void ReadMaterialLibrary(const std::string& fileName, std::vector<OBJMaterial>& materials);

// The material editor's highlight power for the material: 0 (none) unless
// it has a specular colour, a highlight model ("illum" 2 or above, or none
// given) and an "Ns"; else "Ns" from 0 to 1000 mapped onto the editor's
// power range, 1 to 250.
float EditorPower(const OBJMaterial& m);

// The file-name part of a name written with "\" or "/" separators; empty
// when it holds a ":" (no coder prefix or device reaches the texture
// loader).
std::string PlainFileName(const std::string& name);
// A texture's name kept with its subfolders ("tex/wood.jpg") while it stays
// below the file's folder; the plain file name when it is absolute, names a
// device or climbs out with "..".
std::string TextureFileName(const std::string& name);

}  // namespace formats::modImportOBJMTL
