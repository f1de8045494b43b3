// Files of one triangle in the converter's text formats with fractional
// numbers, for the tests that read them where the C library writes ",".
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace convert::testing {

// A triangle 10.25 wide, 3.75 high and 0.251 deep, and one whose every
// coordinate lies below 1 (0.375 by 0.5 by 0.75): each point "x y z".
using Triangle = std::vector<std::string>;
inline const Triangle kWideTriangle = {"0.25 0 0", "10.5 0 -0.25", "0.25 3.75 1e-3"};
inline const Triangle kSmallTriangle = {"0.125 0 0", "0.5 0 0", "0.125 0.75 0.5"};
// Their extents, smallest first: the same whichever axis a format stands up.
inline constexpr std::array<double, 3> kWideExtents = {0.251, 3.75, 10.25};
inline constexpr std::array<double, 3> kSmallExtents = {0.375, 0.5, 0.75};

// The points, each in `form`, with `between` after each but the last, which
// takes `last`.
inline std::string Listed(
    const Triangle& points, const std::string& between, const std::string& last,
    const std::function<std::string(std::string)>& form = [](std::string p) { return p; }) {
    std::string s;
    for (size_t i = 0; i < points.size(); ++i)
        s += form(points[i]) + (i + 1 < points.size() ? between : last);
    return s;
}

inline std::string VrmlTriangle(const Triangle& p) {
    return "#VRML V2.0 utf8\nShape { geometry IndexedFaceSet { coord Coordinate { point [ " +
           Listed(p, ", ", " ") + "] } coordIndex [ 0 1 2 -1 ] solid FALSE } }\n";
}

inline std::string Vrml1Triangle(const Triangle& p) {
    return "#VRML V1.0 ascii\nSeparator { Coordinate3 { point [ " + Listed(p, ", ", " ") +
           "] } IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] } }\n";
}

inline std::string RwxTriangle(const Triangle& p) {
    return "ModelBegin\nClumpBegin\n  Color 0.5 0.25 0.125\n  Vertex " +
           Listed(p, "\n  Vertex ", "\n") + "  Triangle 1 2 3\nClumpEnd\nModelEnd\n";
}

// A 3DFACE of the three points, the last given twice.
inline std::string DxfTriangle(const Triangle& p) {
    std::string s = "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n8\n0\n";
    for (int k = 0; k < 4; ++k) {
        std::istringstream words(p[size_t(std::min(k, 2))]);
        std::string w;
        for (int axis = 0; words >> w; ++axis)
            s += std::to_string(10 + k + 10 * axis) + "\n" + w + "\n";
    }
    return s + "0\nENDSEC\n0\nEOF\n";
}

}  // namespace convert::testing
