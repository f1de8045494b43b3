/*
 * Works out what the face stage needs of each vertex: clip position, clip code, screen position,
 * fog factor and Gouraud light. TransformVertices lets the AVX2 stage take groups of eight from
 * the front, then hands the remainder to the plain loop. There each step feeds the next: world
 * position first, then clip position, then what is derived from the two.
 */
#include "Vertices.h"

#include <cmath>

namespace rm::raster::detail {

float FogFactor(const Fog& fog, float depth) {
    float f = 1;
    switch (fog.mode) {
        case FogMode::Linear:
            // Start 3, end 20 and depth 10 give 10 / 17, about 0.59. Equal start and end would
            // divide by zero, so they make a hard step at end instead.
            if (fog.end != fog.start)
                f = (fog.end - depth) / (fog.end - fog.start);
            else
                f = depth < fog.end ? 1.0f : 0.0f;
            break;
        case FogMode::Exponential:
            f = std::exp(-fog.density * depth);
            break;
        case FogMode::ExponentialSquared: {
            float e = fog.density * depth;
            f = std::exp(-e * e);
            break;
        }
    }
    // The negated test turns a NaN factor into 0 as well; std::min alone would pass it on.
    if (!(f > 0)) f = 0;
    return std::min(f, 1.0f);
}

void TransformVerticesPlain(const VertexTransform& t, const Vertex* in, size_t count,
                            VertexOut* out, VertexWorld* world) {
    for (size_t i = 0; i < count; ++i) {
        const Vertex& v = in[i];
        VertexOut& o = out[i];
        VertexWorld& ow = world[i];
        ow.position = TransformPoint(v.position, t.world);
        o.u = v.u, o.v = v.v;
        Vec4 w4{ow.position.x, ow.position.y, ow.position.z, 1};
        o.clip = Transform4(w4, t.viewProjection);
        o.finite = std::isfinite(o.clip.x) && std::isfinite(o.clip.y) && std::isfinite(o.clip.z) &&
                   std::isfinite(o.clip.w);
        if (!o.finite) continue;
        o.code = uint8_t(OutCode(&o.clip.x, t.guardX, t.guardY));
        o.projected = o.clip.w > 0;
        if (o.projected) {
            o.q = 1.0f / o.clip.w;
            ScreenXY(&o.clip.x, o.q, t.viewport, o.sx, o.sy);
            o.fx = ToFixed(o.sx);
            o.fy = ToFixed(o.sy);
        }
        if (t.fog->enabled) {
            float depth = Transform4(w4, t.worldToCamera).z;
            o.fog = FogFactor(*t.fog, depth);
        }
        if (t.gouraud) {
            ow.normal = Normalize(TransformVector(v.normal, t.normalMatrix));
            Illuminate(*t.lights, ow.position, ow.normal, 0, {}, &o.diffuse, nullptr);
        }
    }
}

void TransformVertices(const VertexTransform& t, const Vertex* in, size_t count, VertexOut* out,
                       VertexWorld* world) {
    // Of 19 vertices the first call can do 16, which leaves 3 for the plain loop.
    const size_t done = TransformVerticesAvx2(t, in, count, out, world);
    TransformVerticesPlain(t, in + done, count - done, out + done, world + done);
}

}  // namespace rm::raster::detail
