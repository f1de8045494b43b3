// Ray picking: rays against the faces of a mesh, against boxes, and the
// picks of a viewport at a pixel.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "rm/raster/Parallel.h"
#include "rm/raster/Scene.h"
#include "rm/raster/View.h"

namespace rm::raster {

struct Box {
    Vec3 min, max;
    bool Empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
};

// World-space bounds of a mesh's vertices; an empty mesh gives an empty box.
Box Bounds(const Mesh& mesh, const Matrix4& world);

// The same of count points, point(i) the i-th, on the worker pool.
template <class Point>
Box PointBounds(std::size_t count, const Matrix4& world, const Point& point) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const Box none{{inf, inf, inf}, {-inf, -inf, -inf}};
    std::vector<Box> chunks(ChunkCount(count), none);
    ForChunks(count, [&](std::size_t first, std::size_t end, std::size_t c) {
        Box b = none;
        for (std::size_t i = first; i < end; ++i) {
            const Vec3 p = TransformPoint(point(i), world);
            b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
            b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
        }
        chunks[c] = b;
    });
    Box b = none;
    for (const Box& c : chunks) {
        b.min = {std::min(b.min.x, c.min.x), std::min(b.min.y, c.min.y),
                 std::min(b.min.z, c.min.z)};
        b.max = {std::max(b.max.x, c.max.x), std::max(b.max.y, c.max.y),
                 std::max(b.max.z, c.max.z)};
    }
    return b;
}

// Where the ray enters the box (distance 0 when it starts inside); false when
// it misses or the box lies behind it.
bool RayBox(const Ray& ray, const Box& box, float* distance);

struct RayHit {
    float distance = 0;  // along the ray, in units of its direction's length
    uint32_t face = 0;   // index into Mesh::faces
    // Triangle k within the face: of the fan, corners 0, k + 1 and k + 2; of
    // a face with its own triangles, its triangle k.
    uint32_t triangle = 0;
    Vec3 position;  // world
    // Barycentric weights of the triangle's second and third corners; the
    // first has 1 - b1 - b2.
    float b1 = 0, b2 = 0;
    float u = 0, v = 0;  // interpolated texture coordinates
    Vec3 normal;         // world, unit: interpolated vertex normals, else the face normal
    Color color;         // face colour, or interpolated vertex colour
};

// Every face the ray crosses (from either side, starting at distance 0),
// nearest first; equal distances keep face order.
std::vector<RayHit> RayPick(const Mesh& mesh, const Matrix4& world, const Ray& ray);

// The boxes of a mesh's faces in its own coordinates, in a tree, so that a
// ray is tested only against the faces near it. Built from one state of the
// mesh; it holds no reference to it.
class FaceTree {
public:
    explicit FaceTree(const Mesh& mesh);
    // The faces whose boxes the ray (in the mesh's coordinates) may cross, in
    // ascending order. The boxes are a little larger than the faces, so that
    // no face the exact test would hit is left out.
    void Candidates(const Ray& ray, std::vector<uint32_t>& faces) const;
    // Brings the tree to a new state of the same mesh whose vertices moved
    // (same faces, same corners): the faces' boxes are made again and the
    // nodes' grown around them, keeping the tree's shape. False, leaving the
    // tree to be built anew, when a face gained or lost its box or the
    // moves have loosened the shape so far that picks would slow down.
    bool Refit(const Mesh& mesh);
    // As Refit, where only the listed vertices moved: only the boxes of the
    // faces around them and of the nodes above those are made again.
    bool Refit(const Mesh& mesh, const std::vector<uint32_t>& moved);

private:
    struct Node {
        Box box;
        uint32_t first = 0, count = 0;  // a leaf's range of order_
        uint32_t left = 0;              // an inner node's first child; the second follows it
    };
    void Build(const std::vector<Box>& boxes);
    void Split(uint32_t self, uint32_t first, uint32_t count, uint32_t& next,
               const std::vector<Box>& boxes);
    float Spread() const;
    std::vector<Node> nodes_;
    std::vector<uint32_t> order_;
    std::vector<char> boxed_;  // per face: whether it has a box in the tree
    uint32_t faceCount_ = 0;
    float builtSpread_ = 0;                  // Spread() when the tree was built
    float spread_ = 0;                       // Spread() now
    Box all_{};                              // the faces' boxes together, before the padding
    float pad_ = 0;                          // the padding of every face's box
    std::vector<uint32_t> parent_, leafOf_;  // per node; per face with a box
    // The faces around each vertex (made at the first partial refit) and the
    // marks that visit each face and node once per refit.
    std::vector<uint32_t> vertexFirst_, vertexFaces_;
    std::vector<uint32_t> faceMark_, nodeMark_;
    uint32_t mark_ = 0;
    void Placed();
    void MapVertices(const Mesh& mesh);
};

// RayPick with the mesh's tree (built from the same mesh state): the same
// hits in the same order, found among the faces near the ray.
std::vector<RayHit> RayPick(const Mesh& mesh, const Matrix4& world, const Ray& ray,
                            const FaceTree& tree);

struct ViewportHit {
    std::size_t item = 0;  // index into the scene's items
    RayHit hit;
    Vec3 screen;  // pixel x, pixel y, depth
};

// Everything under a pixel of the view, nearest first, among the scene's
// items; faces the item's state culls are not hit.
std::vector<ViewportHit> PickAt(const View& view, const Scene& scene, float px, float py);

}  // namespace rm::raster
