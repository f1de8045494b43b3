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
    uint32_t Colour = 0;  // ARGB, alpha 255, from "Kd"
    float SpecularPower = 0;
    float SpecularRed = 0, SpecularGreen = 0, SpecularBlue = 0;
    float AmbientRed = 0, AmbientGreen = 0, AmbientBlue = 0;
    bool HasPower = false;  // "Ns" was given
};

// What an object carries until a "usemtl" names a material of the table.
OBJMaterial DefaultMaterial();

// Appends the library's materials ("newmtl", then "Kd", "Ka", "Ks", "Ns",
// "map_Kd"). An error (a missing file, a short "Kd") ends the reading and
// raises it; the materials read before it stay appended.
void ReadMaterialLibrary(const std::string& fileName, std::vector<OBJMaterial>& materials);

// The file-name part of a name written with "\" or "/" separators; empty
// when it holds a ":" (no coder prefix or device reaches the texture
// loader).
std::string PlainFileName(const std::string& name);

}  // namespace formats::modImportOBJMTL
