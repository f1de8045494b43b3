// Raw triangle files: runs of nine numbers (three corners of x, y, z) per
// triangle, each run named by the word before it ("Mesh" until the first
// word); "//" comments out the rest of a line, and line breaks mean nothing.
// Every run becomes one object of the import group, its points unshared, its
// corners in file order.
#pragma once

#include "formats/ImportTarget.h"

#include <ZintraSG/ZGXTypes.h>

#include <string>
#include <vector>

namespace formats::modImportRaw {

inline constexpr const char* kSource = "modImportRaw";

struct RawMesh {
    std::string name;
    std::vector<ZintraSG::ZGXVector> points;  // three per triangle
};

// The whole file read and checked: a run whose length is no multiple of
// nine (an incomplete triangle or a word among its values) raises 321.
std::vector<RawMesh> ReadFile(const std::string& fileName);
// Adds the meshes to the import group.
void AddMeshes(const std::vector<RawMesh>& meshes, ImportTarget& target);

}  // namespace formats::modImportRaw
