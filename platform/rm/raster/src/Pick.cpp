/*
 * Finds where a ray meets meshes, from a single mesh up to a scene seen through a view. PickAt
 * turns a screen point into a world ray, drops items whose box it misses and orders the remaining
 * hits by depth. The exact test works face by face in world space; a FaceTree only narrows the
 * faces it looks at, by walking boxes in the mesh's own coordinates. The tree sorts faces along a
 * Morton curve and halves that order into nodes. Refit keeps this shape while positions change and
 * returns false when the tree should be built anew.
 */
#include "rm/raster/Pick.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "ThreadPool.h"
#include "rm/raster/Parallel.h"

namespace rm::raster {

Box Bounds(const Mesh& mesh, const Matrix4& world) {
    return PointBounds(mesh.vertices.size(), world,
                       [&](size_t i) { return mesh.vertices[i].position; });
}

// Narrows the interval t0..t1 in which the ray is between both planes of each axis. It starts at
// 0, so an origin inside the box gives distance 0. From x = -2 with direction 1, a box spanning 0
// to 1 gives 2 to 3. Distances are multiples of the direction's length.
bool RayBox(const Ray& ray, const Box& box, float* distance) {
    if (box.Empty()) return false;
    float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    float lo[3] = {box.min.x, box.min.y, box.min.z};
    float hi[3] = {box.max.x, box.max.y, box.max.z};
    float t0 = 0, t1 = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these planes is inside for its whole length or not at all; dividing
        // would give 0 / 0 for an origin lying on a plane.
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
    // The sign of det tells which side the ray comes from and is ignored here. Zero means a ray
    // parallel to the triangle or a triangle without area.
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
    // Sums over all edges, so a few collinear corners do no harm. For (0,0,0), (0,1,0), (1,0,0)
    // only the second edge adds to z, (0 - 1) * (1 + 0) = -1, and the normal points to -z.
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
        // The order of the tests matters: first is known to be within the indices before it is
        // subtracted, so the difference cannot wrap around. CornerBox repeats these conditions and
        // must agree with them, or the tree would lose faces.
        if (n < 3 || face.first > mesh.indices.size() || n > mesh.indices.size() - face.first)
            continue;
        const uint32_t* idx = &mesh.indices[face.first];
        // One index out of range drops the whole face, not just the triangles using it.
        if (std::any_of(idx, idx + n, [&](uint32_t i) { return i >= mesh.vertices.size(); }))
            continue;
        corners.clear();
        for (size_t k = 0; k < n; ++k)
            corners.push_back(TransformPoint(mesh.vertices[idx[k]].position, world));
        const Vec3 faceNormal = NewellNormal(corners);
        const float facing = Dot(faceNormal, ray.direction);
        // A positive facing means the ray travels along the outward normal and so meets the back
        // of the face. A facing of 0 passes both tests.
        if ((cull == Cull::CounterClockwise && facing > 0) ||
            (cull == Cull::Clockwise && facing < 0))
            continue;
        // The fan, or the face's own triangles when it is not convex.
        const bool own = face.triangleCount > 0 && face.triangleFirst <= mesh.triangles.size() &&
                         face.triangleCount <= (mesh.triangles.size() - face.triangleFirst) / 3;
        const uint32_t triangles = own ? face.triangleCount : uint32_t(n - 2);
        for (uint32_t k = 0; k < triangles; ++k) {
            // The fan around corner 0: a quad gives (0, 1, 2) and (0, 2, 3). All three numbers are
            // corners within the face, which idx then maps to vertices.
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
            // RayTriangle returns the weights of the second and third corner; the first takes the
            // rest, so the three add up to 1.
            const float b0 = 1 - h.b1 - h.b2;
            h.u = b0 * v0.u + h.b1 * v1.u + h.b2 * v2.u;
            h.v = b0 * v0.v + h.b1 * v1.v + h.b2 * v2.v;
            Vec3 vn = v0.normal * b0 + v1.normal * h.b1 + v2.normal * h.b2;
            h.normal = Normalize(TransformVector(vn, normals));
            // Vertex normals that are missing or cancel each other out leave no direction, so the
            // face's own normal is used.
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
    // Stable, so hits at equal distance stay in ascending face order, with or without a tree.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
    return hits;
}

}  // namespace

std::vector<RayHit> RayPick(const Mesh& mesh, const Matrix4& world, const Ray& ray) {
    return PickMesh(mesh, world, ray, Cull::None);
}

namespace {

// Tests for an affine matrix whose 3x3 part has a usable determinant. PickFaces needs both:
// Inverse would answer a singular matrix with the identity, and carrying the ray over as a point
// and a vector leaves no room for a division by w.
bool Invertible(const Matrix4& m) {
    const auto& a = m.m;
    const float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                      a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                      a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    return std::isfinite(det) && std::fabs(det) > 1e-20f && a[0][3] == 0 && a[1][3] == 0 &&
           a[2][3] == 0 && a[3][3] == 1;
}

// The inverted box from +inf to -inf is the neutral element: grown by any box it becomes that box,
// so unions can start from it.
Box Grow(Box a, const Box& b) {
    a.min = {std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)};
    a.max = {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)};
    return a;
}

constexpr uint32_t kLeafFaces = 4;
// The bound of Candidates' stack: halving down to leaves of kLeafFaces keeps
// a tree of 2^32 faces 31 levels deep.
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
        // A NaN coordinate loses these comparisons and leaves the box as it was.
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
    boxes.resize(mesh.faces.size());  // every entry is written below
    // One union per chunk, so threads never write to a shared box; they are merged after the
    // parallel pass.
    std::vector<Box> unions(ChunkCount(boxes.size()), none);
    ForChunks(boxes.size(), [&](size_t first, size_t end, size_t c) {
        Box u = none;
        for (size_t fi = first; fi < end; ++fi) {
            boxes[fi] = CornerBox(mesh, uint32_t(fi));
            if (!boxes[fi].Empty()) u = Grow(u, boxes[fi]);
        }
        unions[c] = u;
    });
    all = none;
    for (const Box& u : unions) all = Grow(all, u);
    pad = 0;
    if (all.Empty()) return;
    // The margin covers the rounding of the ray's change of coordinates.
    const Vec3 size = all.max - all.min;
    // The second term follows the distance from the origin, where floats get coarser. A unit cube
    // at 0 to 1 gets about 0.0006, the same cube at 1000 to 1001 on each axis about 0.6. The last
    // term keeps the margin above zero for a single point at the origin.
    pad = 1e-4f * (std::fabs(size.x) + std::fabs(size.y) + std::fabs(size.z)) +
          1e-4f * (std::fabs(all.max.x) + std::fabs(all.max.y) + std::fabs(all.max.z) +
                   std::fabs(all.min.x) + std::fabs(all.min.y) + std::fabs(all.min.z)) +
          1e-6f;
    ForChunks(boxes.size(), [&](size_t first, size_t end, size_t) {
        for (size_t fi = first; fi < end; ++fi)
            if (!boxes[fi].Empty()) boxes[fi] = Padded(boxes[fi], pad);
    });
}

// The bits of v (21 of them) spread to every third bit.
uint64_t Spread3(uint64_t v) {
    // Each step moves the upper half of every group further up and masks away the copies. For 3
    // only the last step matters: 3 | 3 << 2 is binary 1111, masked to 1001, so bits 0 and 1 land
    // on 0 and 3.
    v &= 0x1fffff;
    v = (v | v << 32) & 0x1f00000000ffffull;
    v = (v | v << 16) & 0x1f0000ff0000ffull;
    v = (v | v << 8) & 0x100f00f00f00f00full;
    v = (v | v << 4) & 0x10c30c30c30c30c3ull;
    v = (v | v << 2) & 0x1249249249249249ull;
    return v;
}

// Where a box's centre lies on the Morton curve through the frame `all`:
// 21 bits an axis, interleaved.
class MortonCodes {
public:
    // Works in double so that large float bounds cannot overflow when subtracted. A flat axis gets
    // scale 0 and puts all centres into cell 0 instead of dividing by zero.
    explicit MortonCodes(const Box& all) : lo_{all.min.x, all.min.y, all.min.z} {
        const double extent[3] = {double(all.max.x) - all.min.x, double(all.max.y) - all.min.y,
                                  double(all.max.z) - all.min.z};
        for (int i = 0; i < 3; ++i)
            scale_[i] = extent[i] > 0 && std::isfinite(extent[i]) ? kMax / extent[i] : 0;
    }
    uint64_t operator()(const Box& b) const {
        const double c[3] = {(double(b.min.x) + b.max.x) * 0.5, (double(b.min.y) + b.max.y) * 0.5,
                             (double(b.min.z) + b.max.z) * 0.5};
        uint64_t code = 0;
        for (int i = 0; i < 3; ++i) {
            // The limit has to be applied before the conversion, because converting a double
            // beyond the integer's range is undefined.
            const double q = (c[i] - lo_[i]) * scale_[i];
            // Not a number, or outside the frame by rounding: its edge.
            const uint64_t k = q > 0 ? uint64_t(std::min(q, kMax)) : 0;
            // x takes the highest bit of each triple: cell (1, 0, 0) gives code 4, (0, 1, 0) gives
            // 2 and (0, 0, 1) gives 1.
            code |= Spread3(k) << (2 - i);
        }
        return code;
    }

private:
    static constexpr double kMax = double((1 << 21) - 1);
    double lo_[3], scale_[3] = {0, 0, 0};
};

// Morton codes sort by their top bits into this many buckets, each sorted
// apart on the pool.
constexpr int kBucketBits = 12;
// Three axes of 21 bits fill 63 bits, so shifting by 51 leaves the top 12, a bucket number from 0
// to 4095.
constexpr int kBucketShift = 63 - kBucketBits;

// Nodes of a subtree of count faces split in halves down to leaves.
uint32_t NodesFor(uint32_t count, std::map<uint32_t, uint32_t>& known) {
    // Must halve exactly as Split does, since Build reserves node ranges from this count. For 10
    // faces the halves of 5 become leaves of 2 and 3, 3 nodes each, and with the root 7 in all. A
    // level has at most two different sizes, so the map stays small.
    if (count <= kLeafFaces) return 1;
    auto it = known.find(count);
    if (it != known.end()) return it->second;
    const uint32_t n = 1 + NodesFor(count / 2, known) + NodesFor(count - count / 2, known);
    known[count] = n;
    return n;
}

float HalfArea(const Box& b) {
    const Vec3 e = b.max - b.min;
    return e.x * e.y + e.y * e.z + e.z * e.x;
}

// A refit tree whose inner boxes have grown this much beyond the built
// tree's is built anew.
constexpr float kLoosest = 2.0f;

}  // namespace

// Counts the faces per bucket, places their keys, sorts each bucket and builds nodes over the
// resulting order. Faces without a box are left out of the order. When none has a box the
// constructor returns before making any node, and Candidates then finds nothing.
FaceTree::FaceTree(const Mesh& mesh) {
    std::vector<Box> boxes;
    FaceBoxes(mesh, boxes, all_, pad_);
    faceCount_ = uint32_t(mesh.faces.size());
    boxed_.resize(boxes.size());
    // The faces with boxes in the order of their centres along the Morton
    // curve: halves of that order lie close together, and sorting it takes
    // bucket counts and short sorts that spread over the pool.
    const MortonCodes morton(all_);
    constexpr size_t buckets = size_t(1) << kBucketBits;
    const size_t chunks = ChunkCount(boxes.size());
    // Per chunk and bucket: the chunk's faces in it, then where they go.
    std::vector<uint32_t> at(chunks * buckets, 0);
    ForChunks(boxes.size(), [&](size_t first, size_t end, size_t c) {
        uint32_t* counts = &at[c * buckets];
        for (size_t fi = first; fi < end; ++fi) {
            // Chunks write neighbouring entries at the same time, so the elements must be separate
            // objects in memory; packed flags as in vector<bool> would race.
            boxed_[fi] = !boxes[fi].Empty();
            if (boxed_[fi]) ++counts[morton(boxes[fi]) >> kBucketShift];
        }
    });
    // Bucket by bucket, chunk by chunk: each bucket's faces in face order.
    std::vector<uint32_t> bucketFirst(buckets + 1);
    uint32_t total = 0;
    for (size_t b = 0; b < buckets; ++b) {
        bucketFirst[b] = total;
        for (size_t c = 0; c < chunks; ++c) {
            // Turns counts into start positions. If two chunks have 3 and 2 faces in the first
            // bucket, they start at 0 and 3, and the next bucket at 5.
            const uint32_t n = at[c * buckets + b];
            at[c * buckets + b] = total;
            total += n;
        }
    }
    bucketFirst[buckets] = total;
    if (total == 0) return;
    struct Key {
        uint64_t code;
        uint32_t face;
        bool operator<(const Key& o) const {
            // Breaking ties by face makes the order complete, so it does not depend on the sorting
            // algorithm.
            return code != o.code ? code < o.code : face < o.face;
        }
    };
    std::vector<Key> keys(total);
    // Walks the same chunks as the counting pass, which the start positions rely on. Each chunk
    // advances its own positions through slots reserved for it, so no lock is needed.
    ForChunks(boxes.size(), [&](size_t first, size_t end, size_t c) {
        uint32_t* next = &at[c * buckets];
        for (size_t fi = first; fi < end; ++fi)
            if (boxed_[fi]) {
                const uint64_t code = morton(boxes[fi]);
                keys[next[code >> kBucketShift]++] = {code, uint32_t(fi)};
            }
    });
    // The buckets already follow one another by the top bits of the code, so sorting each one
    // sorts the whole array.
    detail::ParallelFor(buckets, 0, [&](size_t b) {
        std::sort(keys.begin() + bucketFirst[b], keys.begin() + bucketFirst[b + 1]);
    });
    order_.resize(total);
    ForChunks(total, [&](size_t first, size_t end, size_t) {
        for (size_t k = first; k < end; ++k) order_[k] = keys[k].face;
    });
    keys = {};
    at = {};
    Build(boxes);
    builtSpread_ = spread_ = Spread();
    Placed();
}

// Splits the top levels breadth first until the parts are small enough, reserves a node range for
// each part, and lets Split fill the parts in parallel. The boxes of the top levels come last, as
// they need those of the parts.
void FaceTree::Build(const std::vector<Box>& boxes) {
    // Subtrees of this many faces or fewer are each built on one thread; the
    // levels above them first, here.
    const uint32_t all = uint32_t(order_.size());
    // Halving down to this size gives roughly 4 to 8 parts per pool thread for large meshes: with
    // 8 threads and 3,200,000 faces, all / 32 is 100,000. Small meshes stop at kChunkItems.
    const uint32_t grain = std::max(uint32_t(kChunkItems), all / uint32_t(4 * detail::PoolSize()));
    struct Part {
        uint32_t node, first, count;
    };
    std::vector<Part> open{{0, 0, all}}, parts;
    nodes_.assign(1, Node{});
    for (size_t i = 0; i < open.size(); ++i) {
        // A copy, since the push_back calls below may move the elements of open.
        const Part p = open[i];
        if (p.count <= grain || p.count <= kLeafFaces) {
            parts.push_back(p);
            continue;
        }
        const uint32_t left = uint32_t(nodes_.size());
        nodes_[p.node].left = left;
        nodes_.resize(left + 2);
        open.push_back({left, p.first, p.count / 2});
        open.push_back({left + 1, p.first + p.count / 2, p.count - p.count / 2});
    }
    const uint32_t top = uint32_t(nodes_.size());
    // Each part's nodes below its root take the next range.
    std::map<uint32_t, uint32_t> known;
    std::vector<uint32_t> firstBelow(parts.size());
    uint32_t size = top;
    for (size_t i = 0; i < parts.size(); ++i) {
        firstBelow[i] = size;
        // The part's root already has its place among the top nodes, so it is not counted again.
        size += NodesFor(parts[i].count, known) - 1;
    }
    // All nodes must exist before the parallel pass: Split holds references into nodes_, and
    // growing it would invalidate them.
    nodes_.resize(size);
    detail::ParallelFor(parts.size(), 0, [&](size_t i) {
        uint32_t next = firstBelow[i];
        Split(parts[i].node, parts[i].first, parts[i].count, next, boxes);
    });
    // Children follow their parent: from last to first, every inner node of
    // the top levels meets its children's boxes made.
    for (uint32_t i = top; i-- > 0;) {
        // Leaves and the roots of split parts already have their boxes from Split; the latter have
        // children at or beyond top.
        Node& node = nodes_[i];
        if (node.count == 0 && node.left < top)
            node.box = Grow(nodes_[node.left].box, nodes_[node.left + 1].box);
    }
}

// Fills the subtree at self from order_[first] on, taking new nodes from next. The caller must
// have reserved NodesFor(count) - 1 nodes there.
void FaceTree::Split(uint32_t self, uint32_t first, uint32_t count, uint32_t& next,
                     const std::vector<Box>& boxes) {
    Node& node = nodes_[self];
    if (count <= kLeafFaces) {
        Box box = boxes[order_[first]];
        for (uint32_t k = first + 1; k < first + count; ++k) box = Grow(box, boxes[order_[k]]);
        node.box = box;
        node.first = first;
        node.count = count;
        return;
    }
    // Siblings are taken as a pair, so storing the left index is enough. Taking them before
    // descending also gives children higher indices than their parent, which the backward pass in
    // Refit depends on.
    const uint32_t left = next;
    next += 2;
    Split(left, first, count / 2, next, boxes);
    Split(left + 1, first + count / 2, count - count / 2, next, boxes);
    node.box = Grow(nodes_[left].box, nodes_[left + 1].box);
    node.left = left;
}

// Makes the reverse links that the partial refit climbs: face to leaf and node to parent.
// UINT32_MAX marks the root's parent and faces without a leaf. Each entry belongs to one node, so
// chunks do not collide.
void FaceTree::Placed() {
    parent_.assign(nodes_.size(), UINT32_MAX);
    leafOf_.assign(faceCount_, UINT32_MAX);
    ForChunks(nodes_.size(), [&](size_t first, size_t end, size_t) {
        for (size_t i = first; i < end; ++i) {
            const Node& node = nodes_[i];
            if (node.count > 0) {
                for (uint32_t k = node.first; k < node.first + node.count; ++k)
                    leafOf_[order_[k]] = uint32_t(i);
            } else {
                parent_[node.left] = parent_[node.left + 1] = uint32_t(i);
            }
        }
    });
}

// Lists the faces around each vertex in one array, with vertexFirst_ holding where each list
// begins. Counts of 2, 0 and 3 are stored one place up and summed to 0, 2, 2, 5. A face naming a
// vertex twice appears twice.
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
    // The filling pass advances these copies, so vertexFirst_ keeps the starts.
    std::vector<uint32_t> at(vertexFirst_.begin(), vertexFirst_.end() - 1);
    for (uint32_t fi = 0; fi < faceCount_; ++fi)
        corners(fi, [&](uint32_t v) { vertexFaces_[at[v]++] = fi; });
}

// Sums the inner boxes only, as a measure of how many nodes a ray is likely to enter; a larger box
// is hit more often.
float FaceTree::Spread() const {
    float sum = 0;
    for (const Node& n : nodes_)
        if (n.count == 0) sum += HalfArea(n.box);
    return sum;
}

// Recomputes all boxes but keeps the face order and the nodes. It gives false when the face count
// differs, when a face gained or lost its box, since order_ would no longer list the right faces,
// or when the inner boxes have grown too loose.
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
    // A built spread of 10 tolerates up to 20. The tiny addend allows for a built spread of 0, and
    // a lone node passes because a new tree could not be tighter.
    return !(spread_ > kLoosest * builtSpread_ + 1e-30f) || nodes_.size() < 2;
}

bool FaceTree::Refit(const Mesh& mesh, const std::vector<uint32_t>& moved) {
    // Many moved points cost less all at once.
    if (mesh.faces.size() != faceCount_ || nodes_.empty() ||
        moved.size() > mesh.vertices.size() / 8)
        return Refit(mesh);
    // Kept from one call to the next and remade only when the vertex count changes, so the faces'
    // indices must stay the same in between.
    if (vertexFirst_.size() != mesh.vertices.size() + 1) MapVertices(mesh);
    faceMark_.resize(faceCount_);
    nodeMark_.resize(nodes_.size());
    // Raising the mark makes all earlier marks stale without clearing the arrays. When it wraps to
    // 0 the old marks could match again, so they are wiped and counting restarts at 1; 0 stays the
    // value of fresh entries.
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
            // all_ and pad_ stay as they are in a partial refit, which holds only while the moved
            // faces remain within all_.
            if (!Inside(b, all_)) return Refit(mesh);
            const uint32_t leaf = leafOf_[fi];
            if (nodeMark_[leaf] == mark_) continue;
            nodeMark_[leaf] = mark_;
            leaves.push_back(leaf);
        }
    }
    // Nodes change only from here on. The loop above just marks and collects, so its early returns
    // leave the boxes untouched.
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
            // The right child goes in first so that the left one is visited next. Each inner node
            // takes one entry and adds two, so the stack grows by at most one per level.
            stack[top++] = node.left + 1;
            stack[top++] = node.left;
        }
    }
    // Leaves list faces in Morton order; PickMesh expects them ascending.
    std::sort(faces.begin(), faces.end());
}

namespace {

// PickMesh over the faces near the ray when there is a tree.
std::vector<RayHit> PickFaces(const Mesh& mesh, const Matrix4& world, const Ray& ray, Cull cull,
                              const FaceTree* tree) {
    if (!tree || !Invertible(world)) return PickMesh(mesh, world, ray, cull);
    const Matrix4 toMesh = world.Inverse();
    // The direction is not normalized after the change of coordinates, so a distance along the ray
    // means the same in both spaces. The local ray serves only the boxes; the hits are computed
    // from the world ray.
    const Ray local{TransformPoint(ray.origin, toMesh), TransformVector(ray.direction, toMesh)};
    std::vector<uint32_t> faces;
    tree->Candidates(local, faces);
    return PickMesh(mesh, world, ray, cull, &faces);
}

}  // namespace

// The tree must match this mesh as it is now: its face numbers index mesh.faces directly, and
// outdated boxes would hide faces.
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
        // The ray is in world space, so bounds supplied with an item must be too.
        if (!RayBox(ray, item.bounds ? *item.bounds : Bounds(*item.mesh, item.world), nullptr))
            continue;
        for (const RayHit& h :
             PickFaces(*item.mesh, item.world, ray, item.state.cull, item.faces)) {
            Vec4 s = view.Transform(h.position);
            if (s.w == 0) continue;
            Vec3 screen{s.x / s.w, s.y / s.w, s.z / s.w};
            // Keeps hits between the near and far planes; written this way it also rejects a NaN
            // depth.
            if (!(screen.z >= 0 && screen.z <= 1)) continue;
            out.push_back({i, h, screen});
        }
    }
    // Orders by screen depth across items; equal depths keep the item order.
    std::stable_sort(out.begin(), out.end(), [](const ViewportHit& a, const ViewportHit& b) {
        return a.screen.z < b.screen.z;
    });
    return out;
}

}  // namespace rm::raster
