// File > Import > MD2: one frame of the model, chosen by the user when there
// are several, as a static mesh with the first skin's texture in the import
// group.
#pragma once

#include "formats/ImportTarget.h"
#include "formats/MD2File.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace formats::modImportMD2 {

inline constexpr const char* kSource = "modImportMD2";

// The whole file, checked (a regular file only).
MD2Model ReadFile(const std::string& fileName);

// The mesh's vertices: one per distinct (point, texture coordinate) pair,
// in order of first use.
struct VertexPairs {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    std::unordered_map<uint64_t, int32_t> index;
    // The vertex of corner c of triangle t, added when new.
    int32_t GetCornerVertex(const MD2Model& model, int32_t t, int32_t c);
};

// 1 when the mesh was added, -1 when no key-frame was chosen. The import
// group is made once the file has been read and a frame chosen; a damaged
// file raises 321 with the scene unchanged.
int32_t ImportFile(const std::string& fileName, ImportTarget& target);

}  // namespace formats::modImportMD2
