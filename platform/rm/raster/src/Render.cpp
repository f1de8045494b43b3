// The geometry stage and the tile scheduler. Vertices are transformed and
// lit in parallel ranges; faces are clipped, culled, shaded and set up in
// parallel chunks, each chunk binning its primitives to screen tiles; then
// each tile draws, in submission order, the primitives binned to it. Every
// stage writes only its own slots, so the picture does not depend on how
// many threads ran.
#include "rm/raster/Render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <span>

#include "Lighting.h"
#include "Pipeline.h"
#include "Reuse.h"
#include "ThreadPool.h"
#include "Vertices.h"

namespace rm::raster {

using namespace detail;

namespace {

constexpr int kTileSize = 32;
constexpr size_t kVerticesPerJob = 4096;
constexpr size_t kFacesPerJob = 1024;
// Past this many vertices an item keeps only its primitives from one render
// to the next: its projected vertices and the copies of its mesh that find
// what changed would cost every view hundreds of bytes per vertex, so a
// change redoes it whole.
constexpr size_t kMostVerticesHeld = size_t(1) << 19;
// A face job of such an item makes the vertices its faces use itself, while
// they are one run of at most this many (their stage's output, 88 bytes a
// vertex, then stays in the core's cache), and the runs of all its jobs
// together are at most kMostRunsPerVertex times the vertices.
constexpr size_t kLongestRun = 16384;
constexpr size_t kMostRunsPerVertex = 2;
// Lines and points sit nearer than their face by this much plus the face's
// depth change across one pixel (up to a limit), so an outline drawn over its
// own faces wins the depth test even where it rounds onto a sloping face.
constexpr float kLineDepthBias = 1.0f / 65536.0f;
constexpr float kMaxSlopeBias = 1.0f / 64.0f;
// How far beyond the viewport geometry may reach before it is clipped, in
// pixels: keeps fixed-point positions small while rarely clipping sideways.
constexpr float kGuardPixels = 8192.0f;

struct Job {
    size_t item = 0;
    size_t vertexBegin = 0, vertexEnd = 0;  // vertex stage
    size_t faceBegin = 0, faceEnd = 0;      // face stage
    Job* then = nullptr;                    // a face job run right after this vertex job
    std::vector<Prim> prims;
    std::vector<Prim> deferred;  // translucent, drawn after everything, sorted
    // The primitives binned to touched[k] are bins[binStart[k] ..
    // binStart[k + 1]). Kept by the tiles touched, not by every tile: a job
    // is kept between renders for each of up to 100,000 items, most of which
    // touch one tile or a few.
    std::vector<uint32_t> touched;  // the tiles its primitives bin to, in order
    std::vector<uint32_t> binStart;
    std::vector<uint32_t> bins;
    bool opaque = false;  // every primitive opaque, testing and writing depth

    // The primitives binned to tile t.
    std::span<const uint32_t> BinsAt(size_t t) const {
        const auto k = std::lower_bound(touched.begin(), touched.end(), uint32_t(t));
        if (k == touched.end() || *k != t) return {};
        const size_t i = size_t(k - touched.begin());
        return {bins.data() + binStart[i], binStart[i + 1] - binStart[i]};
    }
};

struct ItemData {
    const DrawItem* item = nullptr;
    Matrix4 normalMatrix;
    // The item's own lights, where a parallel point light aims at its
    // origin; otherwise transform.lights is the frame's set.
    LightSet lights;
    VertexTransform transform;
    std::vector<VertexOut> vertices;
    std::vector<VertexWorld> world;  // beside vertices
    // The mesh's vertices that vertices and world were made from; while the
    // item stays where it was in the same frame, only the vertices that
    // differ from them are made again (a drag moves a few).
    std::vector<Vertex> source;
    bool partial = false;        // in this render
    std::vector<uint8_t> moved;  // the vertices made again in this render
    // Likewise the faces the face jobs were made from: while the rest of the
    // mesh is as it was (sameFaces, in this render), a job whose faces and
    // their corners are as they were keeps its primitives.
    std::vector<Face> faceSource;
    std::vector<uint32_t> indexSource, triangleSource;
    bool sameFaces = false;
    // The mesh and revision that source, faceSource, indexSource and
    // triangleSource hold whole (revision 0: none). While the item's mesh
    // stays at it, they need no copying again (play moves every item each
    // render, but changes no mesh).
    const Mesh* sourceMesh = nullptr;
    uint64_t sourceRevision = 0;
    bool sourcesHeld = false;  // in this render
    bool holdsSources = true;  // the mesh is small enough to keep the copies above
    // Per face job, the run of vertices its faces use [first, end), found
    // for the mesh and revision runsMesh and runsRevision (revision 0: none);
    // runsShort when they are short enough for each job to make its own.
    struct Run {
        uint32_t first = 0, end = 0;
    };
    std::vector<Run> runs;
    const Mesh* runsMesh = nullptr;
    uint64_t runsRevision = 0;
    bool runsShort = false;
    bool local = false;         // in this render: the face jobs make their vertices
    std::vector<Job> faceJobs;  // in face order
    // What vertices and faceJobs were made from, when both are complete.
    ItemInputs inputs;
    bool kept = false;
    bool reused = false;  // in this render
};

struct ClipVert {
    float c[4];
    float r, g, b, a, fog, u, v;
    bool edge;                          // the edge to the next corner is one of the face's own
    const VertexOut* vertex = nullptr;  // the projected vertex it is, where not cut by a plane
};

ClipVert Lerp(const ClipVert& a, const ClipVert& b, float t) {
    auto mix = [t](float p, float q) { return p + (q - p) * t; };
    ClipVert r;
    for (int i = 0; i < 4; ++i) r.c[i] = mix(a.c[i], b.c[i]);
    r.r = mix(a.r, b.r);
    r.g = mix(a.g, b.g);
    r.b = mix(a.b, b.b);
    r.a = mix(a.a, b.a);
    r.fog = mix(a.fog, b.fog);
    r.u = mix(a.u, b.u);
    r.v = mix(a.v, b.v);
    r.edge = false;
    return r;
}

struct Frame {
    const View* view = nullptr;
    const RenderSettings* settings = nullptr;
    const Scene* scene = nullptr;
    Matrix4 worldToCamera;
    Matrix4 viewProjection;
    Vec3 cameraPosition;
    Vec3 cameraForward;
    Rect clip;  // viewport on the target
    bool mirrored = false;
    float guardX = 1, guardY = 1;
    int tilesX = 0, tilesY = 0;
};

inline void PlaneDistances(const float* c, const Frame& f, float d[6]) {
    detail::PlaneDistances(c, f.guardX, f.guardY, d);
}

inline unsigned OutCode(const float* c, const Frame& f) {
    return detail::OutCode(c, f.guardX, f.guardY);
}

// Sutherland-Hodgman against every plane the polygon crosses, keeping which
// edges are the face's own (clip edges are not outlined).
void ClipPolygon(std::vector<ClipVert>& poly, std::vector<ClipVert>& scratch, unsigned planes,
                 const Frame& f) {
    for (int plane = 0; plane < 6 && poly.size() >= 3; ++plane) {
        if (!(planes & (1u << plane))) continue;
        scratch.clear();
        size_t n = poly.size();
        for (size_t i = 0; i < n; ++i) {
            const ClipVert& a = poly[i];
            const ClipVert& b = poly[(i + 1) % n];
            float da[6], db[6];
            PlaneDistances(a.c, f, da);
            PlaneDistances(b.c, f, db);
            bool ina = da[plane] >= 0, inb = db[plane] >= 0;
            if (ina && inb) {
                scratch.push_back(a);
            } else if (ina && !inb) {
                scratch.push_back(a);
                ClipVert m = Lerp(a, b, da[plane] / (da[plane] - db[plane]));
                m.edge = false;
                scratch.push_back(m);
            } else if (!ina && inb) {
                ClipVert m = Lerp(a, b, da[plane] / (da[plane] - db[plane]));
                m.edge = a.edge;
                scratch.push_back(m);
            }
        }
        poly.swap(scratch);
    }
}

struct ScreenVert {
    float x, y;
    float attr[kAttrCount];
    bool edge;
};

// The interpolated quantities at a corner whose 1 / w is q.
inline void AttrsOf(const ClipVert& v, float q, float* attr) {
    attr[kZ] = v.c[2] * q;
    attr[kR] = v.r;
    attr[kG] = v.g;
    attr[kB] = v.b;
    attr[kA] = v.a;
    attr[kFog] = v.fog;
    attr[kQ] = q;
    attr[kU] = v.u * q;
    attr[kV] = v.v * q;
}

ScreenVert ToScreen(const ClipVert& v, const Frame& f) {
    ScreenVert s;
    float q;
    if (v.vertex) {
        q = v.vertex->q, s.x = v.vertex->sx, s.y = v.vertex->sy;
    } else {
        q = 1.0f / v.c[3];
        ScreenXY(v.c, q, f.view->viewport, s.x, s.y);
    }
    AttrsOf(v, q, s.attr);
    s.edge = v.edge;
    return s;
}

inline int64_t FixedArea(const int32_t* fx, const int32_t* fy) {
    return (int64_t(fx[1]) - fx[0]) * (int64_t(fy[2]) - fy[0]) -
           (int64_t(fx[2]) - fx[0]) * (int64_t(fy[1]) - fy[0]);
}

// The pixels of the clip rectangle within the bounds of fixed-point corners;
// false when there are none.
inline bool BoundsPixels(int32_t minX, int32_t maxX, int32_t minY, int32_t maxY, const Frame& f,
                         int& x0, int& y0, int& x1, int& y1) {
    constexpr int32_t one = 1 << kSubBits;
    // Pixels are sampled at whole coordinates: the first inside is the ceiling.
    x0 = std::max(f.clip.left, int((minX + one - 1) >> kSubBits));
    y0 = std::max(f.clip.top, int((minY + one - 1) >> kSubBits));
    x1 = std::min(f.clip.left + f.clip.width - 1, int(maxX >> kSubBits));
    y1 = std::min(f.clip.top + f.clip.height - 1, int(maxY >> kSubBits));
    return x0 <= x1 && y0 <= y1;
}

inline bool PixelBounds(const int32_t* fx, const int32_t* fy, const Frame& f, int& x0, int& y0,
                        int& x1, int& y1) {
    auto lo = [](const int32_t* v) { return std::min(std::min(v[0], v[1]), v[2]); };
    auto hi = [](const int32_t* v) { return std::max(std::max(v[0], v[1]), v[2]); };
    return BoundsPixels(lo(fx), hi(fx), lo(fy), hi(fy), f, x0, y0, x1, y1);
}

// The planes of a triangle's attributes, from corners whose fixed-point
// positions are in p (wound so that the area is positive) and whose
// attributes are in attr; false where they are degenerate in floats.
bool SetupPlanes(const float* const attr[3], Prim& p) {
    float x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = float(p.fx[i]) / kSubScale;
        y[i] = float(p.fy[i]) / kSubScale;
        p.sx[i] = x[i];
        p.sy[i] = y[i];
    }
    float dx1 = x[1] - x[0], dy1 = y[1] - y[0], dx2 = x[2] - x[0], dy2 = y[2] - y[0];
    float det = dx1 * dy2 - dx2 * dy1;
    if (!(det != 0) || !std::isfinite(det)) return false;
    float inv = 1.0f / det;
    int count = (p.flags & kTextured) ? kAttrCount : kQ;
    for (int i = 0; i < count; ++i) {
        float a0 = attr[0][i], d1 = attr[1][i] - a0, d2 = attr[2][i] - a0;
        p.attr[i][0] = a0;
        p.attr[i][1] = (d1 * dy2 - d2 * dy1) * inv;
        p.attr[i][2] = (d2 * dx1 - d1 * dx2) * inv;
    }
    p.sortKey = (attr[0][kZ] + attr[1][kZ] + attr[2][kZ]) * (1.0f / 3.0f);
    return true;
}

bool SetupTriangle(const ScreenVert& a, const ScreenVert& b, const ScreenVert& c, const Frame& f,
                   Prim& p) {
    const ScreenVert* v[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        p.fx[i] = ToFixed(v[i]->x);
        p.fy[i] = ToFixed(v[i]->y);
    }
    int64_t area = FixedArea(p.fx, p.fy);
    if (area == 0) return false;
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(p.fx[1], p.fx[2]);
        std::swap(p.fy[1], p.fy[2]);
    }
    if (!PixelBounds(p.fx, p.fy, f, p.bx0, p.by0, p.bx1, p.by1)) return false;
    const float* attr[3] = {v[0]->attr, v[1]->attr, v[2]->attr};
    return SetupPlanes(attr, p);
}

// One step of the shoelace sum that culling judges a polygon's winding by.
inline double Shoelace(float ax, float ay, float bx, float by) {
    return double(ax) * by - double(bx) * ay;
}

// Whether the state drops a polygon of this shoelace sum.
inline bool Culled(double area, const DrawState& st, const Frame& f) {
    if (f.mirrored) area = -area;
    if ((st.cull == Cull::Clockwise && area > 0) ||
        (st.cull == Cull::CounterClockwise && area < 0) || !std::isfinite(area))
        return true;
    return st.cull != Cull::None && area == 0;
}

inline int RoundPixel(float v) {
    return int(std::floor(v + 0.5f));
}

// Depth offset for the outline and corners of a face on screen.
float OutlineBias(const std::vector<ScreenVert>& poly) {
    float best = 0, gx = 0, gy = 0;
    for (size_t k = 1; k + 1 < poly.size(); ++k) {
        const ScreenVert &a = poly[0], &b = poly[k], &c = poly[k + 1];
        float dx1 = b.x - a.x, dy1 = b.y - a.y, dx2 = c.x - a.x, dy2 = c.y - a.y;
        float det = dx1 * dy2 - dx2 * dy1;
        if (!(std::fabs(det) > best)) continue;
        best = std::fabs(det);
        float d1 = b.attr[kZ] - a.attr[kZ], d2 = c.attr[kZ] - a.attr[kZ];
        gx = (d1 * dy2 - d2 * dy1) / det;
        gy = (d2 * dx1 - d1 * dx2) / det;
    }
    float slope = std::fabs(gx) + std::fabs(gy);
    if (!(slope < kMaxSlopeBias)) slope = best > 0 ? kMaxSlopeBias : 0;
    return kLineDepthBias + slope;
}

bool SetupLine(const ScreenVert& a, const ScreenVert& b, float bias, const Frame& f, Prim& p) {
    p.kind = PrimKind::Line;
    p.sx[0] = a.x, p.sy[0] = a.y, p.sx[1] = b.x, p.sy[1] = b.y;
    p.bx0 = std::max(f.clip.left, RoundPixel(std::min(a.x, b.x)));
    p.by0 = std::max(f.clip.top, RoundPixel(std::min(a.y, b.y)));
    p.bx1 = std::min(f.clip.left + f.clip.width - 1, RoundPixel(std::max(a.x, b.x)));
    p.by1 = std::min(f.clip.top + f.clip.height - 1, RoundPixel(std::max(a.y, b.y)));
    if (p.bx0 > p.bx1 || p.by0 > p.by1) return false;
    for (int i = 0; i < kAttrCount; ++i) {
        p.attr[i][0] = a.attr[i];
        p.attr[i][1] = b.attr[i];
    }
    p.attr[kZ][0] -= bias;
    p.attr[kZ][1] -= bias;
    p.sortKey = 0.5f * (a.attr[kZ] + b.attr[kZ]);
    return true;
}

bool SetupPoint(const ScreenVert& a, float bias, const Frame& f, Prim& p) {
    p.kind = PrimKind::Point;
    int x = RoundPixel(a.x), y = RoundPixel(a.y);
    if (x < f.clip.left || y < f.clip.top || x >= f.clip.left + f.clip.width ||
        y >= f.clip.top + f.clip.height)
        return false;
    p.bx0 = p.bx1 = x;
    p.by0 = p.by1 = y;
    p.sx[0] = a.x, p.sy[0] = a.y;
    for (int i = 0; i < kAttrCount; ++i) p.attr[i][0] = a.attr[i];
    p.attr[kZ][0] -= bias;
    p.sortKey = a.attr[kZ];
    return true;
}

void BinPrims(Job& job, const std::vector<Prim>& prims, const Frame& f) {
    // Counts per tile in a table of the thread's own, cleared again where
    // touched, so a job costs its primitives and tiles, not the view's size.
    thread_local std::vector<uint32_t> slot;
    const size_t tiles = size_t(f.tilesX) * f.tilesY;
    if (slot.size() < tiles) slot.assign(tiles, 0);
    auto eachTile = [&](const Prim& p, auto&& visit) {
        for (int ty = p.by0 / kTileSize; ty <= p.by1 / kTileSize; ++ty)
            for (int tx = p.bx0 / kTileSize; tx <= p.bx1 / kTileSize; ++tx)
                visit(size_t(ty) * f.tilesX + tx);
    };
    job.touched.clear();
    for (const Prim& p : prims)
        eachTile(p, [&](size_t t) {
            if (slot[t]++ == 0) job.touched.push_back(uint32_t(t));
        });
    std::sort(job.touched.begin(), job.touched.end());
    job.binStart.resize(job.touched.size() + 1);
    job.binStart[0] = 0;
    // From here slot[t] is where tile t's next primitive goes.
    for (size_t k = 0; k < job.touched.size(); ++k) {
        uint32_t& at = slot[job.touched[k]];
        job.binStart[k + 1] = job.binStart[k] + at;
        at = job.binStart[k];
    }
    job.bins.resize(job.binStart.back());
    for (uint32_t i = 0; i < prims.size(); ++i)
        eachTile(prims[i], [&](size_t t) { job.bins[slot[t]++] = i; });
    for (uint32_t t : job.touched) slot[t] = 0;
}

bool Highlights(const Material& m) {
    return m.power > 0 && (m.specular.x > 0 || m.specular.y > 0 || m.specular.z > 0);
}

class FaceProcessor {
public:
    // Opaque primitives go to prims, the job's own unless given.
    FaceProcessor(const Frame& f, const ItemData& d, Job& job, std::vector<Prim>* prims = nullptr)
        : f_(f),
          d_(d),
          job_(job),
          prims_(prims ? *prims : job.prims),
          vertices_(d.vertices.data()),
          world_(d.world.data()),
          count_(uint32_t(d.vertices.size())) {}
    // Reading the vertices from a run of the job's own that starts at the
    // mesh's vertex `first`.
    FaceProcessor(const Frame& f, const ItemData& d, Job& job, const VertexOut* vertices,
                  const VertexWorld* world, uint32_t first, uint32_t count)
        : f_(f),
          d_(d),
          job_(job),
          prims_(job.prims),
          vertices_(vertices),
          world_(world),
          first_(first),
          count_(count) {}

    void Run() {
        const Mesh& mesh = *d_.item->mesh;
        for (size_t fi = job_.faceBegin; fi < job_.faceEnd; ++fi) Face(mesh, mesh.faces[fi]);
    }

private:
    Color SurfaceColor(const Mesh& mesh, const rm::raster::Face& face, uint32_t vertex) const {
        return mesh.colorSource == ColorSource::Vertex ? mesh.vertices[vertex].color : face.color;
    }

    // Lit colour from diffuse colour cd and the light sums at a point.
    static Color Combine(Color cd, const Material* m, const LightSet& lights, Vec3 diffuse,
                         Vec3 specular) {
        Vec3 amb = (m && m->ambient) ? *m->ambient : Vec3{cd.r, cd.g, cd.b};
        Vec3 em = m ? m->emissive : Vec3{};
        Vec3 sp = m ? m->specular : Vec3{};
        Color out;
        out.r = em.x + lights.ambient.x * amb.x + diffuse.x * cd.r + specular.x * sp.x;
        out.g = em.y + lights.ambient.y * amb.y + diffuse.y * cd.g + specular.y * sp.y;
        out.b = em.z + lights.ambient.z * amb.z + diffuse.z * cd.b + specular.z * sp.z;
        out.a = cd.a;
        return out;
    }

    Vec3 ToViewer(Vec3 pos) const {
        return f_.settings->localViewer ? Normalize(f_.cameraPosition - pos) : -f_.cameraForward;
    }

    void Face(const Mesh& mesh, const rm::raster::Face& face) {
        const size_t n = face.count;
        if (n < 3 || face.first > mesh.indices.size() || n > mesh.indices.size() - face.first)
            return;
        const uint32_t* idx = &mesh.indices[face.first];
        unsigned codeOr = 0, codeAnd = ~0u;
        for (size_t k = 0; k < n; ++k) {
            // Outside the mesh, or (where the mesh changed under one
            // revision) outside the job's run: the face is skipped.
            if (idx[k] >= mesh.vertices.size() || idx[k] - first_ >= count_) return;
            const VertexOut& vo = V(idx[k]);
            if (!vo.finite) return;
            unsigned code = vo.code;
            codeOr |= code;
            codeAnd &= code;
        }
        if (codeAnd) return;

        const DrawState& st = d_.item->state;
        const bool own = st.fill == Fill::Solid && face.triangleCount > 0 &&
                         face.triangleFirst <= mesh.triangles.size() &&
                         face.triangleCount <= (mesh.triangles.size() - face.triangleFirst) / 3;
        // A filled triangle inside the clip volume with its corners projected
        // goes from them to its primitive without the polygon path.
        Prim& proto = proto_;
        bool projected = false;
        if (codeOr == 0 && !own) {
            if (n == 3 && st.fill == Fill::Solid) {
                switch (ProjectedTriangle(idx, st, proto)) {
                    case Cover::None:
                        return;
                    case Cover::Pixels:
                        projected = true;
                        break;
                    case Cover::Unknown:
                        break;
                }
            } else if (!MayCover(idx, n, st)) {
                return;
            }
        }
        const Material* material =
            face.material >= 0 && size_t(face.material) < mesh.materials.size()
                ? &mesh.materials[face.material]
                : nullptr;
        const Texture* texture = face.texture >= 0 && size_t(face.texture) < mesh.textures.size()
                                     ? mesh.textures[face.texture]
                                     : nullptr;
        if (texture && texture->Empty()) texture = nullptr;
        const bool specular = material && Highlights(*material);

        // Flat shading lights the face once, at its centre with its normal.
        Color flat{};
        if (st.shade == Shade::Flat) {
            Color cd = SurfaceColor(mesh, face, idx[0]);
            if (st.lighting) {
                Vec3 centre{}, normal{};
                for (size_t k = 0; k < n; ++k) {
                    const Vec3 a = W(idx[k]).position;
                    const Vec3 b = W(idx[(k + 1) % n]).position;
                    centre = centre + a;
                    // Newell's normal, robust for any planar polygon; with the
                    // left-handed clockwise front faces it points outwards.
                    normal.x += (a.y - b.y) * (a.z + b.z);
                    normal.y += (a.z - b.z) * (a.x + b.x);
                    normal.z += (a.x - b.x) * (a.y + b.y);
                }
                centre = centre * (1.0f / float(n));
                normal = face.normal ? Normalize(TransformVector(*face.normal, d_.normalMatrix))
                                     : Normalize(normal);
                Vec3 diff, spec;
                Illuminate(*d_.transform.lights, centre, normal, specular ? material->power : 0,
                           ToViewer(centre), &diff, &spec);
                flat = Combine(cd, material, *d_.transform.lights, diff, specular ? spec : Vec3{});
            } else {
                flat = cd;
            }
        }

        const bool wrap = texture && (mesh.wrapU || mesh.wrapV);
        float u0 = 0, v0 = 0;
        bool translucent = texture && texture->HasAlpha();
        // Inlined: a call per corner costs a good share of a face.
        auto corner = [&](size_t k, ClipVert & cv) __attribute__((always_inline)) {
            const uint32_t i = idx[k];
            const VertexOut& vo = V(i);
            Color c;
            if (st.shade == Shade::Flat) {
                c = flat;
            } else if (!st.lighting) {
                c = SurfaceColor(mesh, face, i);
            } else {
                Vec3 spec{};
                if (specular) {
                    const VertexWorld& w = W(i);
                    Illuminate(*d_.transform.lights, w.position, w.normal, material->power,
                               ToViewer(w.position), nullptr, &spec);
                }
                c = Combine(SurfaceColor(mesh, face, i), material, *d_.transform.lights, vo.diffuse,
                            spec);
            }
            cv.c[0] = vo.clip.x, cv.c[1] = vo.clip.y, cv.c[2] = vo.clip.z, cv.c[3] = vo.clip.w;
            cv.r = Channel(c.r), cv.g = Channel(c.g), cv.b = Channel(c.b), cv.a = Channel(c.a);
            if (cv.a < 254.5f) translucent = true;
            cv.fog = vo.fog;
            cv.u = vo.u, cv.v = vo.v;
            if (!std::isfinite(cv.u)) cv.u = 0;
            if (!std::isfinite(cv.v)) cv.v = 0;
            if (wrap) {
                // Take the short way round the seam, measured from the first corner.
                if (k == 0) {
                    u0 = cv.u, v0 = cv.v;
                } else {
                    if (mesh.wrapU) cv.u -= std::round(cv.u - u0);
                    if (mesh.wrapV) cv.v -= std::round(cv.v - v0);
                }
            }
            cv.edge = true;
            cv.vertex = vo.projected ? &vo : nullptr;
        };
        auto flags = [&] {
            return uint8_t((st.zTest ? kZTest : 0) | (st.zWrite ? kZWrite : 0) |
                           (translucent ? kTranslucent : 0) | (texture ? kTextured : 0) |
                           (f_.scene->fog.enabled ? kFogged : 0));
        };

        if (projected) {
            // proto holds the corners in fixed point, wound positive, and
            // the bounds; corner k of the primitive is face corner order_[k].
            float attr[3][kAttrCount];
            for (size_t k = 0; k < 3; ++k) {
                ClipVert cv;
                corner(k, cv);
                AttrsOf(cv, cv.vertex->q, attr[k]);
            }
            proto.flags = flags();
            proto.texture = texture;
            std::vector<Prim>& out = (translucent && f_.settings->sorted) ? job_.deferred : prims_;
            out.push_back(proto);
            const float* planes[3] = {attr[0], attr[order_[1]], attr[order_[2]]};
            if (!SetupPlanes(planes, out.back())) out.pop_back();
            return;
        }

        poly_.clear();
        for (size_t k = 0; k < n; ++k) corner(k, poly_.emplace_back());

        // Set up once: clearing a whole primitive per face costs more than
        // the face's arithmetic.
        proto.flags = flags();
        proto.texture = texture;
        if (!own) {
            Polygon(codeOr, proto, st);
            return;
        }
        // A face that is not convex is filled triangle by triangle; each
        // keeps the face's winding, so culls as the face would.
        corners_.swap(poly_);
        const uint32_t* t = &mesh.triangles[face.triangleFirst];
        for (uint32_t k = 0; k < face.triangleCount; ++k, t += 3) {
            if (t[0] >= n || t[1] >= n || t[2] >= n) continue;
            poly_.clear();
            unsigned code = 0;
            for (int j = 0; j < 3; ++j) {
                poly_.push_back(corners_[t[j]]);
                code |= V(idx[t[j]]).code;
            }
            Polygon(code, proto, st);
        }
    }

    enum class Cover { None, Pixels, Unknown };

    // For a filled triangle wholly inside the clip volume: whether it is
    // culled or covers no pixel, decided as Polygon and SetupTriangle would;
    // Unknown where a corner is not projected. Where it covers pixels, p
    // takes its corners in fixed point, wound positive, its bounds and its
    // kind, and order_ which face corner each of p's corners is.
    Cover ProjectedTriangle(const uint32_t* idx, const DrawState& st, Prim& p) {
        const VertexOut* v[3] = {&V(idx[0]), &V(idx[1]), &V(idx[2])};
        if (!v[0]->projected || !v[1]->projected || !v[2]->projected) return Cover::Unknown;
        double area = 0;
        for (int k = 0; k < 3; ++k) {
            const VertexOut& a = *v[k];
            const VertexOut& b = *v[k < 2 ? k + 1 : 0];
            area += Shoelace(a.sx, a.sy, b.sx, b.sy);
        }
        if (Culled(area, st, f_)) return Cover::None;
        p.kind = PrimKind::Triangle;
        for (int k = 0; k < 3; ++k) p.fx[k] = v[k]->fx, p.fy[k] = v[k]->fy;
        const int64_t fixedArea = FixedArea(p.fx, p.fy);
        if (fixedArea == 0) return Cover::None;
        order_[0] = 0, order_[1] = 1, order_[2] = 2;
        if (fixedArea < 0) {
            std::swap(p.fx[1], p.fx[2]);
            std::swap(p.fy[1], p.fy[2]);
            order_[1] = 2, order_[2] = 1;
        }
        return PixelBounds(p.fx, p.fy, f_, p.bx0, p.by0, p.bx1, p.by1) ? Cover::Pixels
                                                                       : Cover::None;
    }

    // Clips, culls and sets up poly_ (the corners of a face or of one of its
    // triangles) as the fill mode asks.
    void Polygon(unsigned codeOr, const Prim& proto, const DrawState& st) {
        const size_t n = poly_.size();
        if (st.fill == Fill::Points) original_ = poly_;
        if (codeOr) ClipPolygon(poly_, scratch_, codeOr, f_);
        if (poly_.size() < 3) return;
        // Rounding at extreme coordinates can leave a corner on the camera
        // plane though inside the front plane: such a face cannot be projected.
        for (const ClipVert& cv : poly_)
            if (!(cv.c[3] > 0)) return;

        screen_.clear();
        for (const ClipVert& cv : poly_) screen_.push_back(ToScreen(cv, f_));
        double area = 0;
        for (size_t k = 0; k < screen_.size(); ++k) {
            const ScreenVert& a = screen_[k];
            const ScreenVert& b = screen_[(k + 1) % screen_.size()];
            area += Shoelace(a.x, a.y, b.x, b.y);
        }
        if (Culled(area, st, f_)) return;

        const bool translucent = proto.flags & kTranslucent;
        std::vector<Prim>& out = (translucent && f_.settings->sorted) ? job_.deferred : prims_;

        switch (st.fill) {
            case Fill::Solid:
                for (size_t k = 1; k + 1 < screen_.size(); ++k) {
                    out.push_back(proto);
                    if (!SetupTriangle(screen_[0], screen_[k], screen_[k + 1], f_, out.back()))
                        out.pop_back();
                }
                break;
            case Fill::Wireframe: {
                const float bias = OutlineBias(screen_);
                for (size_t k = 0; k < screen_.size(); ++k) {
                    if (!screen_[k].edge) continue;
                    Prim p = proto;
                    if (SetupLine(screen_[k], screen_[(k + 1) % screen_.size()], bias, f_, p))
                        out.push_back(p);
                }
                break;
            }
            case Fill::Points: {
                const float bias = OutlineBias(screen_);
                for (size_t k = 0; k < n; ++k) {
                    if (OutCode(original_[k].c, f_) || !(original_[k].c[3] > 0)) continue;
                    Prim p = proto;
                    if (SetupPoint(ToScreen(original_[k], f_), bias, f_, p)) out.push_back(p);
                }
                break;
            }
        }
    }

    // For a face wholly inside the clip volume: false when it is culled or,
    // solid, covers no pixel, decided as Polygon and SetupTriangle would,
    // before its corners are shaded. A fan's triangles lie within the face's
    // bounds, so no pixel there means none for any of them.
    bool MayCover(const uint32_t* idx, size_t n, const DrawState& st) const {
        for (size_t k = 0; k < n; ++k)
            if (!V(idx[k]).projected) return true;
        double area = 0;
        for (size_t k = 0; k < n; ++k) {
            const VertexOut& a = V(idx[k]);
            const VertexOut& b = V(idx[k + 1 < n ? k + 1 : 0]);
            area += Shoelace(a.sx, a.sy, b.sx, b.sy);
        }
        if (Culled(area, st, f_)) return false;
        if (st.fill != Fill::Solid) return true;
        if (n == 3) {
            int32_t fx[3], fy[3];
            for (int k = 0; k < 3; ++k) fx[k] = V(idx[k]).fx, fy[k] = V(idx[k]).fy;
            if (FixedArea(fx, fy) == 0) return false;
        }
        const VertexOut& v0 = V(idx[0]);
        int32_t minX = v0.fx, maxX = v0.fx, minY = v0.fy, maxY = v0.fy;
        for (size_t k = 1; k < n; ++k) {
            const VertexOut& v = V(idx[k]);
            minX = std::min(minX, v.fx), maxX = std::max(maxX, v.fx);
            minY = std::min(minY, v.fy), maxY = std::max(maxY, v.fy);
        }
        int x0, y0, x1, y1;
        return BoundsPixels(minX, maxX, minY, maxY, f_, x0, y0, x1, y1);
    }

    const VertexOut& V(uint32_t i) const { return vertices_[i - first_]; }
    const VertexWorld& W(uint32_t i) const { return world_[i - first_]; }

    static float Channel(float v) {
        if (!(v > 0)) return 0;
        return v >= 1 ? 255.0f : v * 255.0f;
    }

    const Frame& f_;
    const ItemData& d_;
    Job& job_;
    std::vector<Prim>& prims_;
    std::vector<ClipVert> poly_, scratch_, original_, corners_;
    const VertexOut* vertices_;
    const VertexWorld* world_;
    uint32_t first_ = 0, count_ = 0;  // the vertices at hand: first_ .. first_ + count_
    Prim proto_;
    int order_[3] = {0, 1, 2};
    std::vector<ScreenVert> screen_;
};

void ProcessVertices(ItemData& d, size_t begin, size_t end) {
    const Vertex* in = d.item->mesh->vertices.data();
    auto make = [&](size_t from, size_t to) {
        TransformVertices(d.transform, in + from, to - from, d.vertices.data() + from,
                          d.world.data() + from);
        if (!d.holdsSources) return;
        if (!d.sourcesHeld) std::copy(in + from, in + to, d.source.begin() + ptrdiff_t(from));
        std::fill(d.moved.begin() + ptrdiff_t(from), d.moved.begin() + ptrdiff_t(to), 1);
    };
    if (!d.partial) {
        make(begin, end);
        return;
    }
    // Runs of changed vertices, so that they still go eight at a time.
    auto changed = [&](size_t i) { return std::memcmp(&in[i], &d.source[i], sizeof(Vertex)) != 0; };
    for (size_t i = begin; i < end;) {
        if (!changed(i)) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < end && changed(j)) ++j;
        make(i, j);
        i = j;
    }
}

// The copies of the mesh that partial renders compare with, given back.
void ReleaseSources(ItemData& d) {
    std::vector<Vertex>().swap(d.source);
    std::vector<uint8_t>().swap(d.moved);
    std::vector<Face>().swap(d.faceSource);
    std::vector<uint32_t>().swap(d.indexSource);
    std::vector<uint32_t>().swap(d.triangleSource);
    d.sourceMesh = nullptr;
    d.sourceRevision = 0;
}

// The vertex storage of the largest item given back, which the next
// render of a large item (in any view) takes: each view of it makes its
// vertices again, without new memory to fill for them.
struct SpareVertices {
    std::mutex lock;
    std::vector<VertexOut> vertices;
    std::vector<VertexWorld> world;
};

SpareVertices& Spare() {
    static SpareVertices spare;
    return spare;
}

void TakeSpareVertices(ItemData& d, size_t count) {
    if (d.vertices.capacity() >= count) return;
    SpareVertices& spare = Spare();
    const std::lock_guard hold(spare.lock);
    if (spare.vertices.capacity() < count) return;
    d.vertices.swap(spare.vertices);
    d.world.swap(spare.world);
    std::vector<VertexOut>().swap(spare.vertices);
    std::vector<VertexWorld>().swap(spare.world);
}

// Once its primitives are made, an item that keeps no sources needs its
// vertices no more: only a change, which makes them all again, would.
void ReleaseVertices(ItemData& d) {
    SpareVertices& spare = Spare();
    {
        const std::lock_guard hold(spare.lock);
        if (d.vertices.capacity() > spare.vertices.capacity()) {
            d.vertices.swap(spare.vertices);
            d.world.swap(spare.world);
        }
    }
    std::vector<VertexOut>().swap(d.vertices);
    std::vector<VertexWorld>().swap(d.world);
}

// Whether each face job of a big item may make its own vertices: the runs
// of vertices its faces use, found again when the mesh changed (a drag that
// moves the item finds them once).
bool RunsShort(ItemData& d, const Mesh& mesh, int threads) {
    const size_t jobs = (mesh.faces.size() + kFacesPerJob - 1) / kFacesPerJob;
    if (mesh.revision != 0 && d.runsMesh == &mesh && d.runsRevision == mesh.revision &&
        d.runs.size() == jobs)
        return d.runsShort;
    d.runs.resize(jobs);
    ParallelFor(jobs, threads, [&](size_t k) {
        uint32_t first = UINT32_MAX, end = 0;
        const size_t last = std::min(mesh.faces.size(), (k + 1) * kFacesPerJob);
        // The faces and corners the face stage reads; it skips the others.
        for (size_t fi = k * kFacesPerJob; fi < last; ++fi) {
            const Face& face = mesh.faces[fi];
            if (face.count < 3 || face.first > mesh.indices.size() ||
                face.count > mesh.indices.size() - face.first)
                continue;
            for (uint32_t c = face.first; c < face.first + face.count; ++c) {
                const uint32_t v = mesh.indices[c];
                if (v >= mesh.vertices.size()) break;
                first = std::min(first, v);
                end = std::max(end, v + 1);
            }
        }
        d.runs[k] = first < end ? ItemData::Run{first, end} : ItemData::Run{};
    });
    size_t total = 0, longest = 0;
    for (const ItemData::Run& r : d.runs) {
        total += r.end - r.first;
        longest = std::max<size_t>(longest, r.end - r.first);
    }
    d.runsShort = longest <= kLongestRun && total <= kMostRunsPerVertex * mesh.vertices.size();
    d.runsMesh = &mesh;
    d.runsRevision = mesh.revision;
    return d.runsShort;
}

// Whether the faces of face job j and their corners are as the job last
// made its primitives from, none of the corners made again.
bool FacesAsBefore(const ItemData& d, const Job& j) {
    const Mesh& mesh = *d.item->mesh;
    for (size_t fi = j.faceBegin; fi < j.faceEnd; ++fi) {
        const Face& face = mesh.faces[fi];
        if (!SameFace(face, d.faceSource[fi])) return false;
        // Out of range the face is skipped either way.
        if (face.first <= mesh.indices.size() && face.count <= mesh.indices.size() - face.first)
            for (uint32_t k = face.first; k < face.first + face.count; ++k) {
                const uint32_t v = mesh.indices[k];
                if (v != d.indexSource[k] || (v < d.moved.size() && d.moved[v])) return false;
            }
        if (face.triangleFirst <= mesh.triangles.size() &&
            face.triangleCount <= (mesh.triangles.size() - face.triangleFirst) / 3 &&
            !std::equal(mesh.triangles.begin() + face.triangleFirst,
                        mesh.triangles.begin() + face.triangleFirst + 3 * face.triangleCount,
                        d.triangleSource.begin() + face.triangleFirst))
            return false;
    }
    return true;
}

}  // namespace

void ReleaseSpareMemory() {
    SpareVertices& spare = Spare();
    const std::lock_guard hold(spare.lock);
    std::vector<VertexOut>().swap(spare.vertices);
    std::vector<VertexWorld>().swap(spare.world);
}

struct Renderer::Impl {
    std::vector<ItemData> items;
    std::vector<Job> vertexJobs;
    std::vector<Job*> faceWork;  // the face jobs of the items made again
    FrameInputs frameInputs;     // what the kept items were made with
    std::vector<TileStore> tileStores;
    Job deferredBins;
    std::vector<Prim> deferred;
    std::vector<Prim> batch;  // one face job's primitives on one thread
    // Per tile, the items whose primitives bin to it, in order: drawn[
    // drawnStart[t] .. drawnStart[t + 1]); whether all of them were kept and
    // all their primitives are opaque, testing and writing depth.
    std::vector<uint32_t> drawnStart, drawn, lastDrawn;
    std::vector<uint8_t> tileReused, tileOpaque;
    // The lights as every item sees them when none aims at an item's origin.
    LightSet frameLights;

    void Render(Target& target, const View& view, const Scene& scene,
                const RenderSettings& settings, PrimSink* sink = nullptr);
};

void Renderer::Impl::Render(Target& target, const View& view, const Scene& scene,
                            const RenderSettings& settings, PrimSink* sink) {
    if (!view.IsValid() || !scene.items || scene.itemCount == 0) return;
    Frame f;
    f.view = &view;
    f.settings = &settings;
    f.scene = &scene;
    f.mirrored = view.IsMirrored();
    const Rect& vp = view.viewport;
    f.clip.left = std::max(vp.left, 0);
    f.clip.top = std::max(vp.top, 0);
    long long right = std::min<long long>((long long)vp.left + vp.width, target.Width());
    long long bottom = std::min<long long>((long long)vp.top + vp.height, target.Height());
    f.clip.width = int(right - f.clip.left);
    f.clip.height = int(bottom - f.clip.top);
    if (vp.width <= 0 || vp.height <= 0 || f.clip.width <= 0 || f.clip.height <= 0) return;
    f.worldToCamera = view.camera.Inverse();
    f.viewProjection = f.worldToCamera * view.ProjectionMatrix();
    f.cameraPosition = TransformPoint(Vec3{}, view.camera);
    f.cameraForward = Normalize(TransformVector(Vec3{0, 0, 1}, view.camera));
    f.guardX = 1 + kGuardPixels / (0.5f * float(vp.width));
    f.guardY = 1 + kGuardPixels / (0.5f * float(vp.height));
    f.tilesX = (target.Width() + kTileSize - 1) / kTileSize;
    f.tilesY = (target.Height() + kTileSize - 1) / kTileSize;

    // Per item: transforms, lights, vertex storage; jobs over vertices and
    // faces. An item whose mesh, placement and state are as they were in the
    // last render through the same view keeps its vertices and primitives:
    // they would come out bit for bit the same.
    const bool sameFrame = frameInputs.Same(view, scene, settings, target.Width(), target.Height());
    if (!sameFrame) frameInputs.Take(view, scene, settings, target.Width(), target.Height());
    // One set of prepared lights serves all items unless one is a parallel
    // point light, which aims at each item's own origin: a scene may hold
    // 100,000 items.
    const bool lightsShared =
        !scene.lights ||
        std::none_of(scene.lights, scene.lights + scene.lightCount,
                     [](const Light& l) { return l.type == LightType::ParallelPoint; });
    if (lightsShared)
        frameLights = PrepareLights(scene.lights, scene.lights ? scene.lightCount : 0, Vec3{});
    // On one thread, primitives are drawn over the whole target while they
    // are still in cache: each pixel still sees them in submission order, so
    // the picture is the tiles' one. Nothing is kept for the next render,
    // which may bin.
    const bool direct = settings.threads == 1 || sink;
    items.resize(scene.itemCount);
    vertexJobs.clear();
    faceWork.clear();
    for (size_t i = 0; i < scene.itemCount; ++i) {
        ItemData& d = items[i];
        d.item = &scene.items[i];
        d.reused = d.kept && sameFrame && d.inputs.Same(*d.item);
        if (d.reused) continue;
        d.partial = d.kept && sameFrame && d.inputs.SamePlace(*d.item) &&
                    d.source.size() == d.item->mesh->vertices.size();
        d.sameFaces =
            d.partial && d.inputs.SameSurface(*d.item->mesh) &&
            d.faceSource.size() == d.item->mesh->faces.size() &&
            d.indexSource.size() == d.item->mesh->indices.size() &&
            d.triangleSource.size() == d.item->mesh->triangles.size() &&
            d.faceJobs.size() == (d.item->mesh->faces.size() + kFacesPerJob - 1) / kFacesPerJob;
        d.kept = false;
        if (!d.item->mesh) {
            d.faceJobs.clear();
            continue;
        }
        const Mesh& mesh = *d.item->mesh;
        d.sourcesHeld =
            d.sourceMesh == &mesh && mesh.revision != 0 && d.sourceRevision == mesh.revision &&
            d.source.size() == mesh.vertices.size() && d.faceSource.size() == mesh.faces.size() &&
            d.indexSource.size() == mesh.indices.size() &&
            d.triangleSource.size() == mesh.triangles.size();
        // Set again once this render has brought them all to the mesh.
        d.sourceRevision = 0;
        d.inputs.Take(*d.item);
        d.normalMatrix = d.item->world.NormalMatrix();
        if (lightsShared)
            d.lights = LightSet{};
        else
            d.lights = PrepareLights(scene.lights, scene.lights ? scene.lightCount : 0,
                                     TransformPoint(Vec3{}, d.item->world));
        VertexTransform& t = d.transform;
        t.world = d.item->world;
        t.viewProjection = f.viewProjection;
        t.worldToCamera = f.worldToCamera;
        t.normalMatrix = d.normalMatrix;
        t.viewport = view.viewport;
        t.guardX = f.guardX, t.guardY = f.guardY;
        t.lights = lightsShared ? &frameLights : &d.lights;
        t.fog = &scene.fog;
        t.gouraud = d.item->state.lighting && d.item->state.shade == Shade::Gouraud;
        d.holdsSources = mesh.vertices.size() <= kMostVerticesHeld;
        // An item that keeps its vertices keeps their world positions too:
        // a later render may light it otherwise and remake only some.
        t.keepWorld = d.holdsSources ||
                      (d.item->state.lighting &&
                       (d.item->state.shade == Shade::Flat ||
                        std::any_of(mesh.materials.begin(), mesh.materials.end(), Highlights)));
        d.local = !d.holdsSources && !direct && RunsShort(d, mesh, settings.threads);
        if (d.local) {
            ReleaseSources(d);
            ReleaseVertices(d);
        } else {
            if (!d.holdsSources) TakeSpareVertices(d, mesh.vertices.size());
            d.vertices.resize(mesh.vertices.size());
            d.world.resize(mesh.vertices.size());
            if (d.holdsSources) {
                d.source.resize(mesh.vertices.size());
                d.moved.assign(mesh.vertices.size(), 0);
                d.faceSource.resize(mesh.faces.size());
            } else {
                ReleaseSources(d);
            }
            for (size_t b = 0; b < mesh.vertices.size(); b += kVerticesPerJob) {
                Job j;
                j.item = i;
                j.vertexBegin = b;
                j.vertexEnd = std::min(mesh.vertices.size(), b + kVerticesPerJob);
                vertexJobs.push_back(std::move(j));
            }
        }
        // Resized, not cleared: the jobs keep their primitives' storage
        // from one render to the next.
        d.faceJobs.resize((mesh.faces.size() + kFacesPerJob - 1) / kFacesPerJob);
        for (size_t k = 0; k < d.faceJobs.size(); ++k) {
            Job& j = d.faceJobs[k];
            j.item = i;
            j.faceBegin = k * kFacesPerJob;
            j.faceEnd = std::min(mesh.faces.size(), j.faceBegin + kFacesPerJob);
            faceWork.push_back(&j);
        }
    }

    // Waking the pool costs more than a few jobs' worth of small work (an
    // overlay's handful of faces): that runs on the caller's thread.
    size_t vertexCount = 0, faceCount = 0;
    for (const Job& j : vertexJobs) vertexCount += j.vertexEnd - j.vertexBegin;
    for (const Job* j : faceWork) faceCount += j->faceEnd - j->faceBegin;
    const int vertexThreads = vertexCount < kVerticesPerJob ? 1 : settings.threads;
    const int faceThreads = faceCount < kFacesPerJob ? 1 : settings.threads;
    auto faceJob = [&](Job& j) {
        ItemData& d = items[j.item];
        if (d.sameFaces && FacesAsBefore(d, j)) return;
        j.prims.clear();
        j.deferred.clear();
        if (d.local) {
            // The job's vertices, made here and read at once from the cache.
            thread_local std::vector<VertexOut> run;
            thread_local std::vector<VertexWorld> runWorld;
            const ItemData::Run r = d.runs[j.faceBegin / kFacesPerJob];
            if (run.size() < r.end - r.first) {
                run.resize(r.end - r.first);
                runWorld.resize(r.end - r.first);
            }
            TransformVertices(d.transform, d.item->mesh->vertices.data() + r.first, r.end - r.first,
                              run.data(), runWorld.data());
            FaceProcessor(f, d, j, run.data(), runWorld.data(), r.first, r.end - r.first).Run();
        } else {
            FaceProcessor(f, d, j).Run();
        }
        BinPrims(j, j.prims, f);
        if (!d.sourcesHeld && d.holdsSources)
            std::copy(d.item->mesh->faces.begin() + ptrdiff_t(j.faceBegin),
                      d.item->mesh->faces.begin() + ptrdiff_t(j.faceEnd),
                      d.faceSource.begin() + ptrdiff_t(j.faceBegin));
        j.opaque = std::all_of(j.prims.begin(), j.prims.end(), [](const Prim& p) {
            return (p.flags & (kZTest | kZWrite | kTranslucent)) == (kZTest | kZWrite);
        });
    };
    // An item whose vertices are one job has its first face job follow on
    // the same thread: one wake of the pool fewer where items are small.
    if (!direct) {
        size_t v = 0;
        for (Job*& fj : faceWork) {
            while (v < vertexJobs.size() && vertexJobs[v].item < fj->item) ++v;
            const bool one = v < vertexJobs.size() && vertexJobs[v].item == fj->item &&
                             (v + 1 == vertexJobs.size() || vertexJobs[v + 1].item != fj->item);
            if (one && fj->faceBegin == 0) {
                vertexJobs[v].then = fj;
                fj = nullptr;
            }
        }
        std::erase(faceWork, nullptr);
    }
    ParallelFor(vertexJobs.size(), std::max(vertexThreads, faceThreads), [&](size_t k) {
        const Job& j = vertexJobs[k];
        ProcessVertices(items[j.item], j.vertexBegin, j.vertexEnd);
        if (j.then) faceJob(*j.then);
    });
    Surface s;
    s.color = target.Pixels();
    s.depth = target.Depth();
    s.stride = target.Width();
    s.blended = settings.blended;
    s.bilinear = settings.filter == TextureFilter::Bilinear;
    s.mip = settings.mip;
    const Vec3 fc = scene.fog.color;
    s.fogColor[0] = std::clamp(fc.x, 0.0f, 1.0f) * 255.0f;
    s.fogColor[1] = std::clamp(fc.y, 0.0f, 1.0f) * 255.0f;
    s.fogColor[2] = std::clamp(fc.z, 0.0f, 1.0f) * 255.0f;

    if (direct) {
        const int lastX = target.Width() - 1, lastY = target.Height() - 1;
        auto draw = [&](const std::vector<Prim>& prims) {
            if (sink)
                sink->Draw(prims.data(), prims.size(), s);
            else
                DrawPrims(prims.data(), prims.size(), s, 0, 0, lastX, lastY);
        };
        for (ItemData& d : items)
            for (Job& j : d.faceJobs) {
                if (d.reused) {
                    draw(j.prims);
                    continue;
                }
                // Each batch's primitives in the same storage, which stays
                // in cache: written just before they draw.
                j.prims.clear();
                j.deferred.clear();
                batch.clear();
                FaceProcessor(f, d, j, &batch).Run();
                draw(batch);
            }
        for (ItemData& d : items) {
            d.kept = false;
            if (!d.holdsSources) ReleaseVertices(d);
        }
        tileStores.clear();
    } else {
        ParallelFor(faceWork.size(), faceThreads, [&](size_t k) { faceJob(*faceWork[k]); });
        for (ItemData& d : items) {
            d.kept = d.item->mesh && d.item->mesh->revision != 0;
            if (d.reused || !d.item->mesh) continue;
            if (!d.holdsSources) {
                ReleaseVertices(d);
                continue;
            }
            if (!d.sourcesHeld) {
                d.indexSource = d.item->mesh->indices;
                d.triangleSource = d.item->mesh->triangles;
            }
            d.sourceMesh = d.item->mesh;
            d.sourceRevision = d.item->mesh->revision;
        }
    }

    // Held-back translucent primitives: farthest first; equal depths keep
    // submission order.
    deferred.clear();
    for (const ItemData& d : items)
        for (const Job& j : d.faceJobs)
            deferred.insert(deferred.end(), j.deferred.begin(), j.deferred.end());
    std::stable_sort(deferred.begin(), deferred.end(),
                     [](const Prim& a, const Prim& b) { return a.sortKey > b.sortKey; });
    if (sink) {
        sink->Draw(deferred.data(), deferred.size(), s);
        return;
    }
    BinPrims(deferredBins, deferred, f);

    // The items up to the first one made again this render drew last time
    // what they would draw now: where a tile is found as it was then, it
    // takes the pixels they left instead of drawing them (the grid and
    // whatever else stands still in front of the list).
    size_t prefix = 0;
    while (!direct && prefix < items.size() && items[prefix].reused) ++prefix;
    const size_t tiles = size_t(f.tilesX) * f.tilesY;
    if (!direct && (!sameFrame || tileStores.size() != tiles)) tileStores.assign(tiles, {});
    size_t binned = deferredBins.bins.size();
    if (!direct)
        for (const ItemData& d : items)
            for (const Job& j : d.faceJobs) binned += j.bins.size();
    constexpr size_t kFewBins = 64;
    // From the tiles each job bins to, not every item asked about every tile.
    if (!direct) {
        drawnStart.assign(tiles + 1, 0);
        lastDrawn.assign(tiles, UINT32_MAX);
        tileReused.assign(tiles, 1);
        tileOpaque.assign(tiles, 1);
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                for (size_t t = 0; t < tiles; ++t) drawnStart[t + 1] += drawnStart[t];
                drawn.resize(drawnStart[tiles]);
                std::fill(lastDrawn.begin(), lastDrawn.end(), UINT32_MAX);
            }
            for (uint32_t i = 0; i < items.size(); ++i)
                for (const Job& j : items[i].faceJobs)
                    for (uint32_t t : j.touched) {
                        if (pass == 0) {
                            tileOpaque[t] &= uint8_t(j.opaque);
                            tileReused[t] &= uint8_t(items[i].reused);
                        }
                        if (lastDrawn[t] == i) continue;
                        lastDrawn[t] = i;
                        if (pass == 0)
                            ++drawnStart[t + 1];
                        else
                            drawn[drawnStart[t]++] = i;
                    }
        }
        // The fill moved each start to the next tile's.
        for (size_t t = tiles; t > 0; --t) drawnStart[t] = drawnStart[t - 1];
        drawnStart[0] = 0;
    }
    // The primitives that the items from..to - 1 bin to tile t, drawn over s.
    auto drawItems = [&](size_t t, const TileStore::Area& a, const Surface& over, size_t from,
                         size_t to) {
        for (uint32_t k = drawnStart[t]; k < drawnStart[t + 1]; ++k) {
            const uint32_t i = drawn[k];
            if (i < from || i >= to) continue;
            // A job's primitives here as one batch: small triangles shade together.
            for (const Job& j : items[i].faceJobs) {
                const auto bins = j.BinsAt(t);
                DrawPrims(j.prims.data(), bins.data(), bins.size(), over, a.x0, a.y0, a.x1, a.y1);
            }
        }
    };
    // The items made again this render lie within first..last.
    size_t first = items.size(), last = 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (!items[i].reused) first = std::min(first, i), last = i;
    // Tile t drawn from layers (see TileStore) where unchanged items draw
    // before or after those; false where none do.
    auto layered = [&](size_t t, const TileStore::Area& a, TileStore& store) {
        thread_local std::vector<uint32_t> below, above;
        below.clear();
        above.clear();
        for (uint32_t k = drawnStart[t]; k < drawnStart[t + 1]; ++k)
            if (drawn[k] < first)
                below.push_back(drawn[k]);
            else if (drawn[k] > last)
                above.push_back(drawn[k]);
        if (below.empty() && above.empty()) return false;
        // Drawn over nothing, the scratch tile addressed as the target is:
        // only the tile's own pixels are ever reached through it. The base
        // is moved as an address, not by pointer arithmetic, which may not
        // step outside the buffer.
        const size_t w = size_t(a.x1 - a.x0 + 1), n = w * size_t(a.y1 - a.y0 + 1);
        thread_local std::vector<uint32_t> color;
        thread_local std::vector<float> depth;
        color.resize(n);
        depth.resize(n);
        const uintptr_t origin = (uintptr_t(a.y0) * w + uintptr_t(a.x0)) * 4;
        static_assert(sizeof(uint32_t) == 4 && sizeof(float) == 4);
        Surface scratch = s;
        scratch.color =
            reinterpret_cast<uint32_t*>(reinterpret_cast<uintptr_t>(color.data()) - origin);
        scratch.depth =
            reinterpret_cast<float*>(reinterpret_cast<uintptr_t>(depth.data()) - origin);
        scratch.stride = int(w);
        auto alone = [&](size_t from, size_t to) {
            std::fill(depth.begin(), depth.end(), TileStore::kNothing);
            drawItems(t, a, scratch, from, to);
        };
        const bool kept = store.layered && store.below == below && store.above == above &&
                          (below.empty() || store.layerDepth[0].size() == n) &&
                          (above.empty() || store.layerDepth[1].size() == n);
        if (!kept) {
            for (int k = 0; k < 2; ++k) {
                if ((k == 0 ? below : above).empty()) continue;
                k == 0 ? alone(0, first) : alone(last + 1, items.size());
                store.layerColor[k] = color;
                store.layerDepth[k] = depth;
            }
            store.below = below;
            store.above = above;
            store.layered = true;
        }
        store.whole = store.saved = false;
        if (!below.empty()) LayOver(a, store.layerColor[0].data(), store.layerDepth[0].data());
        alone(first, last + 1);
        LayOver(a, color.data(), depth.data());
        if (!above.empty()) LayOver(a, store.layerColor[1].data(), store.layerDepth[1].data());
        return true;
    };
    ParallelFor(tiles, binned < kFewBins ? 1 : settings.threads, [&](size_t t) {
        int x0 = int(t % f.tilesX) * kTileSize, y0 = int(t / f.tilesX) * kTileSize;
        int x1 = std::min(x0 + kTileSize, target.Width()) - 1;
        int y1 = std::min(y0 + kTileSize, target.Height()) - 1;
        if (!direct) {
            const TileStore::Area area{s.color, s.depth, s.stride, x0, y0, x1, y1};
            TileStore& store = tileStores[t];
            // Which items draw here: where all of them drew here last time as
            // they draw now, no other item did, nothing translucent lands here
            // and the tile is found as then, the pixels are the ones then left.
            const uint32_t* here = drawn.data() + drawnStart[t];
            const size_t count = drawnStart[t + 1] - drawnStart[t];
            const bool allReused = tileReused[t], opaque = tileOpaque[t];
            const bool translucent = !deferredBins.BinsAt(t).empty();
            if (!allReused) {
                if (opaque && !translucent && layered(t, area, store)) return;
                // The layers' items may change here unseen by the next render.
                store.layered = false;
            }
            // Kept only where nothing changed: while everything moves (play)
            // the copies would cost more than they ever give back.
            const bool keep = allReused && !translucent && count != 0;
            if (keep && store.whole &&
                std::equal(here, here + count, store.drawn.begin(), store.drawn.end()) &&
                store.Holds(0, area)) {
                store.Restore(2, area);
                return;
            }
            auto draw = [&](size_t from, size_t to) { drawItems(t, area, s, from, to); };
            const bool prefixDraws = count != 0 && here[0] < prefix;
            store.whole = false;
            if (prefixDraws) {
                if (store.saved && store.prefix == prefix && store.Holds(0, area)) {
                    store.Restore(1, area);
                } else {
                    store.saved = false;
                    store.Save(0, area);
                    draw(0, prefix);
                    store.Save(1, area);
                    store.saved = true;
                    store.prefix = prefix;
                }
            } else {
                store.saved = false;
                if (keep) store.Save(0, area);
            }
            draw(prefix, items.size());
            if (keep) {
                store.Save(2, area);
                store.drawn.assign(here, here + count);
                store.whole = true;
            }
        }
        for (uint32_t b : deferredBins.BinsAt(t)) DrawPrim(deferred[b], s, x0, y0, x1, y1);
    });
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

void Renderer::Render(Target& target, const View& view, const Scene& scene,
                      const RenderSettings& settings) {
    impl_->Render(target, view, scene, settings);
}

void Renderer::Render(Target& target, const View& view, const Scene& scene,
                      const RenderSettings& settings, detail::PrimSink& sink) {
    impl_->Render(target, view, scene, settings, &sink);
}

void Render(Target& target, const View& view, const Scene& scene, const RenderSettings& settings) {
    Renderer().Render(target, view, scene, settings);
}

}  // namespace rm::raster
