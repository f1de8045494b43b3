// The texts the edit views show of the active item: the status-bar captions
// of an edit drag and the source lines of the properties dialog. Pure: the
// window gathers the positions, angles and fields and hands them in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace editviews {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// An angle in radians as degrees with one decimal.
std::string AngleText(float radians);

// What the status bar is told; the first case that holds wins: moving,
// scaling, rotating, then the edit tool.
struct StatusInputs {
    bool hasMesh = false;
    bool moving = false, scaling = false, rotating = false;
    std::string tool;  // the pressed edit tool: "Select", "SelectFace", ...
    int32_t activeFacesCount = 0, activePointsCount = 0;
    Vec3 position;     // the active frame, relative to the scene's root
    Vec3 moveStart;    // the frame's position at the last press
    Vec3 point;        // the one selected point, in world coordinates
    Vec3 boxSize;      // the mesh's box in its own coordinates
    Vec3 orientation;  // the frame's angles relative to the root, radians
    Vec3 scale{1, 1, 1};
    Vec3 rotation;
};
struct StatusTexts {
    std::string lblPosition, lblMisc;
};
StatusTexts StatusBarTexts(const StatusInputs& in);

// The fields of an object's Mesh row that tell its source; text fields hold
// the stored value as plain text, "" when empty.
struct MeshSource {
    std::optional<int32_t> Source;
    std::string SourceFile;  // a leading "." already resolved
    std::string Latitude, Longitude, R;
    int32_t CurveType = 0;
    float CurveQuality = 0;
};
// Kind is the item's application data modulo 100; the row is read only for
// mesh objects (11).
std::string SourceLine1(int32_t kind, const MeshSource& row);
std::string SourceLine2(int32_t kind, const MeshSource& row);
// The row's Source, 14 when empty; -1 for any item that is not an object.
int32_t SourceNumber(int32_t kind, const MeshSource& row);

}  // namespace editviews
