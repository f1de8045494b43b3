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

// The faces to test: all, or the candidates (ascending) when given.
std::vector<RayHit> PickMesh(const Mesh& mesh, const Matrix4& world, const Ray& ray, Cull cull,
                             const std::vector<uint32_t>* only = nullptr) {
    std::vector<RayHit> hits;
    const Matrix4 normals = world.NormalMatrix();
    std::vector<Vec3> corners;
    const size_t total = only ? only->size() : mesh.faces.size();
    for (size_t at = 0; at < total; ++at) {
        const uint32_t fi = only ? (*only)[at] : uint32_t(at);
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

namespace {

bool Invertible(const Matrix4& m) {
    const auto& a = m.m;
    const float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                      a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                      a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    return std::isfinite(det) && std::fabs(det) > 1e-20f && a[0][3] == 0 && a[1][3] == 0 &&
           a[2][3] == 0 && a[3][3] == 1;
}

Box Grow(Box a, const Box& b) {
    a.min = {std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)};
    a.max = {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)};
    return a;
}

constexpr uint32_t kLeafFaces = 4;
constexpr int kMaxDepth = 48;

// The box of a face's corners; empty for a face the exact test skips.
Box CornerBox(const Mesh& mesh, uint32_t fi) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const Box none{{inf, inf, inf}, {-inf, -inf, -inf}};
    const Face& face = mesh.faces[fi];
    const size_t n = face.count;
    if (n < 3 || face.first > mesh.indices.size() || n > mesh.indices.size() - face.first)
        return none;
    const uint32_t* indices = mesh.indices.data() + face.first;
    const Vertex* vertices = mesh.vertices.data();
    Box b = none;
    for (size_t k = 0; k < n; ++k) {
        const uint32_t i = indices[k];
        if (i >= mesh.vertices.size()) return none;
        const Vec3 p = vertices[i].position;
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    return b.Empty() ? none : b;
}

Box Padded(Box b, float pad) {
    b.min = b.min - Vec3{pad, pad, pad};
    b.max = b.max + Vec3{pad, pad, pad};
    return b;
}

bool Inside(const Box& b, const Box& in) {
    return b.min.x >= in.min.x && b.min.y >= in.min.y && b.min.z >= in.min.z &&
           b.max.x <= in.max.x && b.max.y <= in.max.y && b.max.z <= in.max.z;
}

// The padded boxes of the faces that the exact test does not skip (others
// stay empty), as the tree holds them; `all` their union before the padding.
void FaceBoxes(const Mesh& mesh, std::vector<Box>& boxes, Box& all, float& pad) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const Box none{{inf, inf, inf}, {-inf, -inf, -inf}};
    boxes.assign(mesh.faces.size(), none);
    all = none;
    pad = 0;
    for (uint32_t fi = 0; fi < mesh.faces.size(); ++fi) {
        const Box b = CornerBox(mesh, fi);
        if (b.Empty()) continue;
        boxes[fi] = b;
        all = Grow(all, b);
    }
    if (all.Empty()) return;
    // The margin covers the rounding of the ray's change of coordinates.
    const Vec3 size = all.max - all.min;
    pad = 1e-4f * (std::fabs(size.x) + std::fabs(size.y) + std::fabs(size.z)) +
          1e-4f * (std::fabs(all.max.x) + std::fabs(all.max.y) + std::fabs(all.max.z) +
                   std::fabs(all.min.x) + std::fabs(all.min.y) + std::fabs(all.min.z)) +
          1e-6f;
    for (Box& b : boxes)
        if (!b.Empty()) b = Padded(b, pad);
}

float HalfArea(const Box& b) {
    const Vec3 e = b.max - b.min;
    return e.x * e.y + e.y * e.z + e.z * e.x;
}

// A refit tree whose inner boxes have grown this much beyond the built
// tree's is built anew.
constexpr float kLoosest = 2.0f;

}  // namespace

FaceTree::FaceTree(const Mesh& mesh) {
    std::vector<Box> boxes;
    FaceBoxes(mesh, boxes, all_, pad_);
    faceCount_ = uint32_t(mesh.faces.size());
    boxed_.assign(boxes.size(), 0);
    std::vector<Vec3> centres(boxes.size());
    for (uint32_t fi = 0; fi < boxes.size(); ++fi) {
        if (boxes[fi].Empty()) continue;
        boxed_[fi] = 1;
        centres[fi] = (boxes[fi].min + boxes[fi].max) * 0.5f;
        order_.push_back(fi);
    }
    if (order_.empty()) return;
    nodes_.reserve(2 * order_.size() / kLeafFaces + 2);
    nodes_.emplace_back();
    Build(0, 0, uint32_t(order_.size()), boxes, centres, 0);
    builtSpread_ = spread_ = Spread();
    Placed();
}

void FaceTree::Placed() {
    parent_.assign(nodes_.size(), UINT32_MAX);
    leafOf_.assign(faceCount_, UINT32_MAX);
    for (uint32_t i = 0; i < nodes_.size(); ++i) {
        const Node& node = nodes_[i];
        if (node.count > 0) {
            for (uint32_t k = node.first; k < node.first + node.count; ++k) leafOf_[order_[k]] = i;
        } else {
            parent_[node.left] = parent_[node.left + 1] = i;
        }
    }
}

void FaceTree::MapVertices(const Mesh& mesh) {
    vertexFirst_.assign(mesh.vertices.size() + 1, 0);
    auto corners = [&](uint32_t fi, auto&& visit) {
        const Face& face = mesh.faces[fi];
        if (face.first > mesh.indices.size() || face.count > mesh.indices.size() - face.first)
            return;
        for (uint32_t k = 0; k < face.count; ++k)
            if (mesh.indices[face.first + k] < mesh.vertices.size())
                visit(mesh.indices[face.first + k]);
    };
    for (uint32_t fi = 0; fi < faceCount_; ++fi)
        corners(fi, [&](uint32_t v) { ++vertexFirst_[v + 1]; });
    for (size_t v = 0; v < mesh.vertices.size(); ++v) vertexFirst_[v + 1] += vertexFirst_[v];
    vertexFaces_.resize(vertexFirst_.back());
    std::vector<uint32_t> at(vertexFirst_.begin(), vertexFirst_.end() - 1);
    for (uint32_t fi = 0; fi < faceCount_; ++fi)
        corners(fi, [&](uint32_t v) { vertexFaces_[at[v]++] = fi; });
}

float FaceTree::Spread() const {
    float sum = 0;
    for (const Node& n : nodes_)
        if (n.count == 0) sum += HalfArea(n.box);
    return sum;
}

bool FaceTree::Refit(const Mesh& mesh) {
    if (mesh.faces.size() != faceCount_) return false;
    thread_local std::vector<Box> boxes;
    FaceBoxes(mesh, boxes, all_, pad_);
    for (uint32_t fi = 0; fi < boxes.size(); ++fi)
        if (!boxes[fi].Empty() != bool(boxed_[fi])) return false;
    // Children follow their parent, so the nodes from last to first meet
    // every child before its parent.
    for (size_t i = nodes_.size(); i-- > 0;) {
        Node& node = nodes_[i];
        if (node.count > 0) {
            Box box = boxes[order_[node.first]];
            for (uint32_t k = node.first + 1; k < node.first + node.count; ++k)
                box = Grow(box, boxes[order_[k]]);
            node.box = box;
        } else {
            node.box = Grow(nodes_[node.left].box, nodes_[node.left + 1].box);
        }
    }
    spread_ = Spread();
    return !(spread_ > kLoosest * builtSpread_ + 1e-30f) || nodes_.size() < 2;
}

bool FaceTree::Refit(const Mesh& mesh, const std::vector<uint32_t>& moved) {
    // Many moved points cost less all at once.
    if (mesh.faces.size() != faceCount_ || nodes_.empty() ||
        moved.size() > mesh.vertices.size() / 8)
        return Refit(mesh);
    if (vertexFirst_.size() != mesh.vertices.size() + 1) MapVertices(mesh);
    faceMark_.resize(faceCount_);
    nodeMark_.resize(nodes_.size());
    if (++mark_ == 0) {
        std::fill(faceMark_.begin(), faceMark_.end(), 0);
        std::fill(nodeMark_.begin(), nodeMark_.end(), 0);
        mark_ = 1;
    }
    thread_local std::vector<uint32_t> leaves;
    leaves.clear();
    for (uint32_t v : moved) {
        if (v >= mesh.vertices.size()) return Refit(mesh);
        for (uint32_t k = vertexFirst_[v]; k < vertexFirst_[v + 1]; ++k) {
            const uint32_t fi = vertexFaces_[k];
            if (faceMark_[fi] == mark_) continue;
            faceMark_[fi] = mark_;
            const Box b = CornerBox(mesh, fi);
            if (!b.Empty() != bool(boxed_[fi])) return false;
            // Beyond the faces' union the padding would grow with it.
            if (b.Empty()) continue;
            if (!Inside(b, all_)) return Refit(mesh);
            const uint32_t leaf = leafOf_[fi];
            if (nodeMark_[leaf] == mark_) continue;
            nodeMark_[leaf] = mark_;
            leaves.push_back(leaf);
        }
    }
    for (uint32_t leaf : leaves) {
        Node& node = nodes_[leaf];
        Box box = Padded(CornerBox(mesh, order_[node.first]), pad_);
        for (uint32_t k = node.first + 1; k < node.first + node.count; ++k)
            box = Grow(box, Padded(CornerBox(mesh, order_[k]), pad_));
        spread_ += HalfArea(box) - HalfArea(node.box);
        node.box = box;
    }
    // Every walk up ends at the root, so a node's last new box is made after
    // those of its children.
    for (uint32_t leaf : leaves)
        for (uint32_t i = parent_[leaf]; i != UINT32_MAX; i = parent_[i])
            nodes_[i].box = Grow(nodes_[nodes_[i].left].box, nodes_[nodes_[i].left + 1].box);
    return !(spread_ > kLoosest * builtSpread_ + 1e-30f) || nodes_.size() < 2;
}

void FaceTree::Build(uint32_t self, uint32_t first, uint32_t count, const std::vector<Box>& boxes,
                     const std::vector<Vec3>& centres, int depth) {
    Box box = boxes[order_[first]];
    Box spread{centres[order_[first]], centres[order_[first]]};
    for (uint32_t k = first + 1; k < first + count; ++k) {
        box = Grow(box, boxes[order_[k]]);
        spread = Grow(spread, {centres[order_[k]], centres[order_[k]]});
    }
    nodes_[self].box = box;
    const Vec3 extent = spread.max - spread.min;
    if (count <= kLeafFaces || depth >= kMaxDepth ||
        (extent.x <= 0 && extent.y <= 0 && extent.z <= 0)) {
        nodes_[self].first = first;
        nodes_[self].count = count;
        return;
    }
    // Split at the median along the widest spread of centres.
    const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0
                     : extent.y >= extent.z                       ? 1
                                                                  : 2;
    auto key = [&](uint32_t fi) {
        const Vec3& c = centres[fi];
        return axis == 0 ? c.x : axis == 1 ? c.y : c.z;
    };
    const uint32_t half = count / 2;
    std::nth_element(order_.begin() + first, order_.begin() + first + half,
                     order_.begin() + first + count,
                     [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
    const uint32_t left = uint32_t(nodes_.size());
    nodes_[self].left = left;
    nodes_.resize(left + 2);
    Build(left, first, half, boxes, centres, depth + 1);
    Build(left + 1, first + half, count - half, boxes, centres, depth + 1);
}

void FaceTree::Candidates(const Ray& ray, std::vector<uint32_t>& faces) const {
    faces.clear();
    if (nodes_.empty()) return;
    // The depth bound keeps the stack within kMaxDepth + 2 entries.
    uint32_t stack[kMaxDepth + 2];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& node = nodes_[stack[--top]];
        if (!RayBox(ray, node.box, nullptr)) continue;
        if (node.count > 0) {
            faces.insert(faces.end(), order_.begin() + node.first,
                         order_.begin() + node.first + node.count);
        } else {
            stack[top++] = node.left + 1;
            stack[top++] = node.left;
        }
    }
    std::sort(faces.begin(), faces.end());
}

namespace {

// PickMesh over the faces near the ray when there is a tree.
std::vector<RayHit> PickFaces(const Mesh& mesh, const Matrix4& world, const Ray& ray, Cull cull,
                              const FaceTree* tree) {
    if (!tree || !Invertible(world)) return PickMesh(mesh, world, ray, cull);
    const Matrix4 toMesh = world.Inverse();
    const Ray local{TransformPoint(ray.origin, toMesh), TransformVector(ray.direction, toMesh)};
    std::vector<uint32_t> faces;
    tree->Candidates(local, faces);
    return PickMesh(mesh, world, ray, cull, &faces);
}

}  // namespace

std::vector<RayHit> RayPick(const Mesh& mesh, const Matrix4& world, const Ray& ray,
                            const FaceTree& tree) {
    return PickFaces(mesh, world, ray, Cull::None, &tree);
}

std::vector<ViewportHit> PickAt(const View& view, const Scene& scene, float px, float py) {
    std::vector<ViewportHit> out;
    if (!view.IsValid() || !scene.items) return out;
    const Ray ray = view.ScreenRay(px, py);
    for (size_t i = 0; i < scene.itemCount; ++i) {
        const DrawItem& item = scene.items[i];
        if (!item.mesh) continue;
        if (!RayBox(ray, item.bounds ? *item.bounds : Bounds(*item.mesh, item.world), nullptr))
            continue;
        for (const RayHit& h :
             PickFaces(*item.mesh, item.world, ray, item.state.cull, item.faces)) {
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
