// File > Import > Neutral Object Format: one key-frame of the file, chosen
// by the user when there are several, as a static mesh in the import group.
#pragma once

#include "formats/ImportTarget.h"
#include "formats/NOFFile.h"

#include <cstdint>
#include <string>

namespace formats::modImportNOF {

inline constexpr const char* kSource = "modImportNOF";
inline constexpr const char* kVersionMessage =
    "This version of Zintra only supports Neutral Object Format 1.1 or above.";

// The whole file, checked (a regular file only).
NOFFile ReadFile(const std::string& fileName);

// 1 when the mesh was added, -1 when nothing was (another version, told to
// the user, or no key-frame chosen). The import group is made once the
// file has been read and a key-frame chosen; a damaged file raises 321
// with the scene unchanged.
int32_t ImportFile(const std::string& fileName, ImportTarget& target);

}  // namespace formats::modImportNOF
