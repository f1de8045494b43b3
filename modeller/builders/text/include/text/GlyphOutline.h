// Glyph outlines of installed fonts: a face name matched by fontconfig,
// the glyph read unhinted by FreeType, turned into a stream of native
// outline records (a polygon per contour; a run of lines one line record;
// off-curve points with their on-curve end one spline record; 16.16 fixed
// coordinates in pixels, y up) and parsed into flattened contours in scene
// units, outer contours told from holes by their turning.
#pragma once

#include <meshedit/GeometryTrap.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace text {

using meshedit::ZGXVector;

// Pixels of the glyph to scene units.
inline constexpr float kPixelsPerUnit = 7.2f;

struct GlyphContour {
    // Flattened, in scene units, in the reverse order of the font's
    // contour; an outer contour ends on its first point, a hole does not.
    std::vector<ZGXVector> Points;
    bool IsOuter = true;
    // The first point with the greatest x.
    int32_t RightmostIndex = 0;
};

struct Glyph {
    std::vector<GlyphContour> contours;
    float advance = 0;  // scene units
};

struct FontRequest {
    std::string faceName;
    // Tenths of a point: 120 asks for 12 pt.
    int32_t size = 120;
    bool bold = false, italic = false;
};

// The em height in pixels of a request at 15 twips per pixel.
int32_t EmPixels(int32_t size);

// The glyph of a code point at the quality (1 to 10) of the flattening. A
// font or glyph that cannot be read gives no contours and advance 0.
Glyph ReadGlyphOutline(const FontRequest& request, char32_t character, int32_t quality);

// The native record stream of a glyph; empty when it has no outline.
// `advancePixels` receives the advance rounded to whole pixels.
std::vector<uint8_t> NativeGlyphOutline(const FontRequest& request, char32_t character,
                                        int32_t& advancePixels);

// The contours of a native record stream. Every record is bounded by the
// buffer: a record that runs past its polygon or the buffer ends the walk.
std::vector<GlyphContour> ParseNativeOutline(std::span<const uint8_t> buffer, int32_t quality);

// One contour's control points in pixels (a true flag ends a span) as a
// polyline, reversed; spans of two points are lines, of three quadratic
// pieces, each cut into 1, 1, 2, 2 ... 5, 5 segments by quality.
void FlattenGlyphContour(std::span<const ZGXVector> points, std::span<const uint8_t> corner,
                         int32_t quality, std::vector<ZGXVector>& out);

// Segments of one quadratic span at quality 1 to 10.
int32_t QuadraticSegments(int32_t quality);

// The scalable families with an outlined "A", sorted, without "" and
// "Terminal".
std::vector<std::string> FillFontList();

}  // namespace text
