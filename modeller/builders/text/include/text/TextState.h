// What the text builder edits: the text and its font, the parameters as
// their boxes hold them, and the path and source point lists (tenths of
// scene units). Every other piece of the window reads and changes this.
#pragma once

#include <sweep/SweepState.h>

#include <cstdint>
#include <string>

namespace text {

using sweep::PointList;
// One undo step: both point lists with their corner flags.
using TextSnapshot = sweep::SweepSnapshot;

inline constexpr const char* kDefaultFont = "Arial";
inline constexpr const char* kUnnamedText = "Text Object";
inline constexpr int32_t kTextSource = 5;

struct TextState {
    std::string text;
    std::string fontName = kDefaultFont;
    std::string pointSizeText = "12";
    // Check values: 1 checked, 2 grayed (bold and italic count only 1).
    int32_t bold = 0, italic = 0, hollow = 0;
    int32_t quality = 4;
    int32_t curveType = 2;  // 0 Bezier, 1 N-Spline, 2 B-Spline
    std::string rotateText = "0", scaleText = "100";
    bool wireframe = false;
    PointList source, path;

    TextSnapshot Snapshot() const { return {source, path}; }
    void Restore(const TextSnapshot& s) { source = s.source, path = s.path; }
    // A new object: no points, no text, "Arial", plain, quality 4,
    // B-Spline, scale "100", rotation "0"; hollow and the size stay.
    void ResetToDefaults();
};

// The size the glyphs are asked for: the point-size box times 10.
int32_t GlyphSize(const TextState& state);

}  // namespace text
