// What the document code needs of the application shell: the program's
// version, the scene-changed mark and the document password. The shell sets
// them at start-up; until then the defaults of this release hold.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace document {

// major * 100 + minor * 10 + revision, and "major.minor.revision".
int32_t lngProgramVersion();
std::string strProgramVersion();
void SetProgramVersion(int32_t number, std::string text);

// Called when an upgrade has changed the open document.
void SetSceneChangedHandler(std::function<void()> handler);
void MarkSceneChanged();

// The connect string that opens documents: "MS Access;pwd=" and the
// installation's document password (machine-wide setting, default empty),
// which only the database layer sees.
std::string DocumentConnectString();

// Document file types kept in Properties.FileType.
namespace filetype {
inline constexpr int32_t Scene = 0;
inline constexpr int32_t ObjectLibrary = 1;
inline constexpr int32_t Lathe = 2;
inline constexpr int32_t Extrude = 3;
inline constexpr int32_t Surface = 4;
inline constexpr int32_t Text = 5;
inline constexpr int32_t Clipboard = 6;
inline constexpr int32_t SavedObject = 7;
inline constexpr int32_t HeightMap = 16;
}  // namespace filetype

}  // namespace document
