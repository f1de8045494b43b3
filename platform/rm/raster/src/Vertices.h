// The vertex stage: each vertex of an item to clip space, its clip code,
// screen position and Gouraud light. The AVX2 form does eight vertices at a
// time with the plain form's float operations in the same order (no fused
// multiply-add), so both give the same bits.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Lighting.h"
#include "Pipeline.h"
#include "rm/raster/Target.h"

namespace rm::raster::detail {

// What the face stage reads of a vertex, in one cache line. Past `finite`
// the fields hold only where it is true.
struct alignas(64) VertexOut {
    Vec4 clip;
    Vec3 diffuse;  // Gouraud lighting only
    float fog = 1;
    // Where w > 0: screen position, plain and in fixed point, for judging
    // a face before its corners are shaded.
    float q = 0, sx = 0, sy = 0;
    int32_t fx = 0, fy = 0;
    float u = 0, v = 0;  // the mesh's, copied here to save the face stage a read
    bool finite = true;
    uint8_t code = 0;  // outside which clip planes
    bool projected = false;
};

// What only specular and flat lighting read.
struct VertexWorld {
    Vec3 position;
    Vec3 normal;  // unit; Gouraud lighting only
};

// What the vertex stage takes of a frame and an item.
struct VertexTransform {
    Matrix4 world;  // model to world
    Matrix4 viewProjection, worldToCamera, normalMatrix;
    Rect viewport;
    float guardX = 1, guardY = 1;  // the clip volume's sideways reach, in w
    const LightSet* lights = nullptr;
    const Fog* fog = nullptr;
    bool gouraud = false;
    // Whether the face stage reads world positions and normals (flat light
    // and highlights); the eight-at-a-time stage leaves them out otherwise.
    bool keepWorld = true;
};

// Signed distances to the clip volume's six planes (guard band sideways).
inline void PlaneDistances(const float* c, float guardX, float guardY, float d[6]) {
    d[0] = c[2];                  // front
    d[1] = c[3] - c[2];           // back
    d[2] = c[0] + guardX * c[3];  // left
    d[3] = guardX * c[3] - c[0];  // right
    d[4] = c[1] + guardY * c[3];  // bottom
    d[5] = guardY * c[3] - c[1];  // top
}

inline unsigned OutCode(const float* c, float guardX, float guardY) {
    float d[6];
    PlaneDistances(c, guardX, guardY, d);
    unsigned code = 0;
    for (int i = 0; i < 6; ++i)
        if (!(d[i] >= 0)) code |= 1u << i;
    return code;
}

// Screen position of clip-space point c, q = 1 / w.
inline void ScreenXY(const float* c, float q, const Rect& vp, float& x, float& y) {
    x = float(vp.left) + 0.5f * float(vp.width) * (c[0] * q + 1.0f);
    y = float(vp.top) + 0.5f * float(vp.height) * (1.0f - c[1] * q);
}

// Rounds to the subpixel grid. The clamp's bounds are whole, so clamping
// before flooring changes nothing; the floor is a truncation stepped down
// for negative fractions (exact within the bounds), cheaper than a call.
inline int32_t ToFixed(float v) {
    const float s = std::clamp(v * kSubScale + 0.5f, -16777216.0f, 16777216.0f);
    const int32_t i = int32_t(s);
    return float(i) > s ? i - 1 : i;
}

float FogFactor(const Fog& fog, float depth);

// Vertices in[0 .. count) to out and world, one at a time.
void TransformVerticesPlain(const VertexTransform& t, const Vertex* in, size_t count,
                            VertexOut* out, VertexWorld* world);

// The same eight at a time; returns how many it did from the first (a
// multiple of 8, none where the processor lacks AVX2 or fog or a spot light
// asks for the plain form).
size_t TransformVerticesAvx2(const VertexTransform& t, const Vertex* in, size_t count,
                             VertexOut* out, VertexWorld* world);

// The AVX2 form where it can, the plain form for the rest.
void TransformVertices(const VertexTransform& t, const Vertex* in, size_t count, VertexOut* out,
                       VertexWorld* world);

}  // namespace rm::raster::detail
