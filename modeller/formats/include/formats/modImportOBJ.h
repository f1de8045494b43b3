// Wavefront OBJ files: vertices, normals and texture coordinates for the
// whole file; faces collected into objects that each "o", "g" or "usemtl"
// (and the end of the file) closes, each object one child group of the
// import group with its faces' materials' colours, textures and specular
// values.
// Objects take the name the last "o" or "g" gave; the material's name only
// until the file names one.
//
// The whole file is read and checked before anything reaches the scene:
// a value that is no number raises 13, an index outside its list (relative
// indices count back from the entries read so far) raises 321, each with
// the source "modImportOBJ" and the line's reason; so does a file of more
// objects than one import makes (modImport::kMaxObjects).
#pragma once

#include "formats/ImportTarget.h"
#include "formats/modImportOBJMTL.h"

#include <ZintraSG/ZGXTypes.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace formats::modImportOBJ {

inline constexpr const char* kSource = "modImportOBJ";

struct OBJObject {
    std::string name;
    // Every face's, unless faceMaterials says otherwise.
    modImportOBJMTL::OBJMaterial material;
    // Per face its corner count, then per corner the 0-based vertex index.
    std::vector<int32_t> faces;
    // Per corner the 0-based normal and texture-coordinate index; -1 none.
    std::vector<int32_t> normals, textures;
    // Faces in several materials: per face its index in `materials`, the
    // first face's being `material`. Empty when the faces share `material`.
    std::vector<modImportOBJMTL::OBJMaterial> materials;
    std::vector<int32_t> faceMaterials;
};

struct OBJFile {
    std::vector<ZintraSG::ZGXVector> vertices, normals;
    std::vector<std::array<float, 2>> uvs;
    std::vector<OBJObject> objects;
};

// An object's materials once its faces are in: `material` the first
// face's, the lists left only when the faces wear several.
void SettleMaterials(OBJObject& object);

// Reads and checks the file; with mirrorZ, z of vertices and normals is
// negated. Material libraries are read from the OBJ file's folder only; a
// library that fails to read leaves the materials it gave. With
// wholeGroups (the converter's file, an object per "g") a "usemtl" only
// changes the material of the faces that follow.
OBJFile ReadFile(const std::string& fileName, bool mirrorZ, bool wholeGroups = false);

// Adds the objects to the import group. reverseWinding lists each face's
// corners backwards; noShare gives every corner its own point, else corners
// share one where they agree in position and, on a textured object, in
// texture coordinate (a point holds one coordinate). Returns the
// number of objects added minus one.
int32_t AddObjects(const OBJFile& file, ImportTarget& target, bool reverseWinding, bool noShare);

}  // namespace formats::modImportOBJ
