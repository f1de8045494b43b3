// The primitives the text formats name instead of listing their faces,
// tessellated outward-facing with a texture coordinate at every point.
#pragma once

#include "convert/Model.h"

#include <vector>

namespace convert {

struct Mesh {
    std::vector<Vec3> points;
    std::vector<Vec2> uvs;  // one per point
    std::vector<std::vector<int32_t>> faces;
    void Add(const Vec3& p, const Vec2& uv);
};

// An axis-aligned box of half-sizes h about the origin.
Mesh BoxMesh(const Vec3& h);

// About the y axis from y0 (radius r0) to y1 (radius r1) in `segments`
// sides; a zero radius ends in a point. The caps are optional.
Mesh RoundMesh(double r0, double r1, double y0, double y1, int segments, bool side, bool bottom,
               bool top);

// A sphere of radius r about the origin, or its upper half.
Mesh SphereMesh(double r, int segments, int rings, bool upperHalf);

}  // namespace convert
