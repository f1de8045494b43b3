#include "rm/raster/Pick.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rm::raster {

Box Bounds(const Mesh& mesh, const Matrix4& world) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    Box b{{inf, inf, inf}, {-inf, -inf, -inf}};
    for (const Vertex& v : mesh.vertices) {
        Vec3 p = TransformPoint(v.position, world);
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    return b;
}

bool RayBox(const Ray& ray, const Box& box, float* distance) {
    if (box.Empty()) return false;
    float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    float lo[3] = {box.min.x, box.min.y, box.min.z};
    float hi[3] = {box.max.x, box.max.y, box.max.z};
    float t0 = 0, t1 = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float a = (lo[i] - o[i]) / d[i], b = (hi[i] - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (!(t0 <= t1)) return false;
    }
    if (distance) *distance = t0;
    return true;
}

namespace {

// Möller-Trumbore from either side; t >= 0 only.
bool RayTriangle(const Ray& ray, Vec3 a, Vec3 b, Vec3 c, float* t, float* b1, float* b2) {
    Vec3 e1 = b - a, e2 = c - a;
    Vec3 p = Cross(ray.direction, e2);
    float det = Dot(e1, p);
    if (!(std::fabs(det) > 0) || !std::isfinite(det)) return false;
    float inv = 1 / det;
    Vec3 s = ray.origin - a;
    float u = Dot(s, p) * inv;
    if (!(u >= 0 && u <= 1)) return false;
    Vec3 q = Cross(s, e1);
    float v = Dot(ray.direction, q) * inv;
    if (!(v >= 0 && u + v <= 1)) return false;
    float d = Dot(e2, q) * inv;
    if (!(d >= 0) || !std::isfinite(d)) return false;
    *t = d, *b1 = u, *b2 = v;
    return true;
}

// Outward normal (clockwise front faces, left-handed) of a planar polygon.
Vec3 NewellNormal(const std::vector<Vec3>& p) {
    Vec3 n{};
    for (size_t k = 0; k < p.size(); ++k) {
        const Vec3 a = p[k], b = p[(k + 1) % p.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return Normalize(n);
}

std::vector<RayHit> PickMesh(const Mesh& mesh, const Matrix4& world, const Ray& ray, Cull cull) {
    std::vector<RayHit> hits;
    const Matrix4 normals = world.NormalMatrix();
    std::vector<Vec3> corners;
    for (uint32_t fi = 0; fi < mesh.faces.size(); ++fi) {
        const Face& face = mesh.faces[fi];
        const size_t n = face.count;
        if (n < 3 || face.first > mesh.indices.size() || n > mesh.indices.size() - face.first)
            continue;
        const uint32_t* idx = &mesh.indices[face.first];
        if (std::any_of(idx, idx + n, [&](uint32_t i) { return i >= mesh.vertices.size(); }))
            continue;
        corners.clear();
        for (size_t k = 0; k < n; ++k)
            corners.push_back(TransformPoint(mesh.vertices[idx[k]].position, world));
        const Vec3 faceNormal = NewellNormal(corners);
        const float facing = Dot(faceNormal, ray.direction);
        if ((cull == Cull::CounterClockwise && facing > 0) ||
            (cull == Cull::Clockwise && facing < 0))
            continue;
        // The fan, or the face's own triangles when it is not convex.
        const bool own = face.triangleCount > 0 && face.triangleFirst <= mesh.triangles.size() &&
                         face.triangleCount <= (mesh.triangles.size() - face.triangleFirst) / 3;
        const uint32_t triangles = own ? face.triangleCount : uint32_t(n - 2);
        for (uint32_t k = 0; k < triangles; ++k) {
            uint32_t c0 = 0, c1 = k + 1, c2 = k + 2;
            if (own) {
                const uint32_t* t = &mesh.triangles[face.triangleFirst + size_t(3) * k];
                c0 = t[0], c1 = t[1], c2 = t[2];
                if (c0 >= n || c1 >= n || c2 >= n) continue;
            }
            RayHit h;
            if (!RayTriangle(ray, corners[c0], corners[c1], corners[c2], &h.distance, &h.b1, &h.b2))
                continue;
            h.face = fi;
            h.triangle = k;
            h.position = ray.origin + ray.direction * h.distance;
            const Vertex& v0 = mesh.vertices[idx[c0]];
            const Vertex& v1 = mesh.vertices[idx[c1]];
            const Vertex& v2 = mesh.vertices[idx[c2]];
            const float b0 = 1 - h.b1 - h.b2;
            h.u = b0 * v0.u + h.b1 * v1.u + h.b2 * v2.u;
            h.v = b0 * v0.v + h.b1 * v1.v + h.b2 * v2.v;
            Vec3 vn = v0.normal * b0 + v1.normal * h.b1 + v2.normal * h.b2;
            h.normal = Normalize(TransformVector(vn, normals));
            if (Length(h.normal) == 0) h.normal = faceNormal;
            if (mesh.colorSource == ColorSource::Vertex) {
                h.color = {b0 * v0.color.r + h.b1 * v1.color.r + h.b2 * v2.color.r,
                           b0 * v0.color.g + h.b1 * v1.color.g + h.b2 * v2.color.g,
                           b0 * v0.color.b + h.b1 * v1.color.b + h.b2 * v2.color.b,
                           b0 * v0.color.a + h.b1 * v1.color.a + h.b2 * v2.color.a};
            } else {
                h.color = face.color;
            }
            hits.push_back(h);
            break;  // a planar face is crossed once
        }
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
    return hits;
}

}  // namespace

std::vector<RayHit> RayPick(const Mesh& mesh, const Matrix4& world, const Ray& ray) {
    return PickMesh(mesh, world, ray, Cull::None);
}

std::vector<ViewportHit> PickAt(const View& view, const Scene& scene, float px, float py) {
    std::vector<ViewportHit> out;
    if (!view.IsValid() || !scene.items) return out;
    const Ray ray = view.ScreenRay(px, py);
    for (size_t i = 0; i < scene.itemCount; ++i) {
        const DrawItem& item = scene.items[i];
        if (!item.mesh) continue;
        if (!RayBox(ray, Bounds(*item.mesh, item.world), nullptr)) continue;
        for (const RayHit& h : PickMesh(*item.mesh, item.world, ray, item.state.cull)) {
            Vec4 s = view.Transform(h.position);
            if (s.w == 0) continue;
            Vec3 screen{s.x / s.w, s.y / s.w, s.z / s.w};
            if (!(screen.z >= 0 && screen.z <= 1)) continue;
            out.push_back({i, h, screen});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const ViewportHit& a, const ViewportHit& b) {
        return a.screen.z < b.screen.z;
    });
    return out;
}

}  // namespace rm::raster
