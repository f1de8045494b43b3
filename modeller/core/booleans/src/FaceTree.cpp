#include "FaceTree.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>

namespace modCSG::detail {

namespace {

// Faces count as met within the point tolerance of their edges.
constexpr double kReach = 2e-4;
constexpr int32_t kLeafFaces = 4;

std::map<const modZTRMesh::IndexedMesh*, std::unique_ptr<FaceTree>>& Registry() {
    thread_local std::map<const modZTRMesh::IndexedMesh*, std::unique_ptr<FaceTree>> trees;
    return trees;
}

Bounds FaceBounds(const modZTRMesh::IndexedMesh& mesh, const modZTRMesh::IndexedFace& face) {
    Bounds b;
    for (int32_t p : face.PointList)
        if (p >= 0 && size_t(p) < mesh.PointList.size()) b.Take(mesh.PointList[size_t(p)]);
    for (int a = 0; a < 3; ++a) {
        b.lo[a] -= kReach;
        b.hi[a] += kReach;
    }
    return b;
}

bool SegmentMeets(const Bounds& b, const double o[3], const double d[3], double length) {
    double t0 = 0, t1 = length;
    for (int a = 0; a < 3; ++a) {
        if (d[a] == 0) {
            if (o[a] < b.lo[a] || o[a] > b.hi[a]) return false;
            continue;
        }
        double ta = (b.lo[a] - o[a]) / d[a], tb = (b.hi[a] - o[a]) / d[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (!(t0 <= t1)) return false;
    }
    return true;
}

}  // namespace

void Bounds::Take(const meshedit::ZGXVector& p) {
    const double c[3] = {p.x, p.Y, p.Z};
    for (int a = 0; a < 3; ++a) {
        // A coordinate that is not a number reaches everywhere.
        if (std::isnan(c[a])) {
            lo[a] = -1e300;
            hi[a] = 1e300;
            continue;
        }
        lo[a] = std::min(lo[a], c[a]);
        hi[a] = std::max(hi[a], c[a]);
    }
}

void Bounds::Take(const Bounds& b) {
    for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], b.lo[a]);
        hi[a] = std::max(hi[a], b.hi[a]);
    }
}

bool Bounds::Overlaps(const Bounds& b) const {
    for (int a = 0; a < 3; ++a)
        if (b.hi[a] < lo[a] || b.lo[a] > hi[a]) return false;
    return true;
}

void FaceTree::Refresh(const modZTRMesh::IndexedMesh& mesh) {
    const size_t n = mesh.FaceList.size();
    for (size_t f = faceBounds_.size(); f < n; ++f)
        faceBounds_.push_back(FaceBounds(mesh, mesh.FaceList[f]));
    if (n - built_ <= 64 + built_ / 4 && !(nodes_.empty() && n > 64)) return;
    order_.clear();
    centres_.assign(n * 3, 0);
    for (size_t f = 0; f < n; ++f) {
        if (mesh.FaceList[f].Deleted) continue;
        order_.push_back(int32_t(f));
        for (int a = 0; a < 3; ++a)
            centres_[f * 3 + size_t(a)] = (faceBounds_[f].lo[a] + faceBounds_[f].hi[a]) / 2;
    }
    nodes_.clear();
    if (!order_.empty()) Build(0, int32_t(order_.size()), 0);
    built_ = n;
}

int32_t FaceTree::Build(int32_t first, int32_t count, int depth) {
    const auto index = int32_t(nodes_.size());
    nodes_.emplace_back();
    Bounds box;
    for (int32_t i = first; i < first + count; ++i)
        box.Take(faceBounds_[size_t(order_[size_t(i)])]);
    nodes_[size_t(index)].box = box;
    if (count <= kLeafFaces || depth > 60) {
        nodes_[size_t(index)].first = first;
        nodes_[size_t(index)].count = count;
        return index;
    }
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (box.hi[a] - box.lo[a] > box.hi[axis] - box.lo[axis]) axis = a;
    auto begin = order_.begin() + first, middle = begin + count / 2, end = begin + count;
    std::nth_element(begin, middle, end, [&](int32_t a, int32_t b) {
        return centres_[size_t(a) * 3 + size_t(axis)] < centres_[size_t(b) * 3 + size_t(axis)];
    });
    const int32_t left = Build(first, count / 2, depth + 1);
    const int32_t right = Build(first + count / 2, count - count / 2, depth + 1);
    nodes_[size_t(index)].left = left;
    nodes_[size_t(index)].right = right;
    return index;
}

template <class Test>
void FaceTree::Collect(const modZTRMesh::IndexedMesh& mesh, Test&& test,
                       std::vector<int32_t>& out) {
    Refresh(mesh);
    out.clear();
    if (!nodes_.empty()) {
        std::vector<int32_t> stack{0};
        while (!stack.empty()) {
            const Node& node = nodes_[size_t(stack.back())];
            stack.pop_back();
            if (!test(node.box)) continue;
            if (node.left < 0) {
                for (int32_t i = node.first; i < node.first + node.count; ++i) {
                    const int32_t f = order_[size_t(i)];
                    if (!mesh.FaceList[size_t(f)].Deleted && test(faceBounds_[size_t(f)]))
                        out.push_back(f);
                }
            } else {
                stack.push_back(node.left);
                stack.push_back(node.right);
            }
        }
        std::sort(out.begin(), out.end());
    }
    for (size_t f = built_; f < mesh.FaceList.size(); ++f)
        if (!mesh.FaceList[f].Deleted && test(faceBounds_[f])) out.push_back(int32_t(f));
}

void FaceTree::AlongRay(const modZTRMesh::IndexedMesh& mesh, const meshedit::ZGXVector& origin,
                        const meshedit::ZGXVector& dir, double length, std::vector<int32_t>& out) {
    const double o[3] = {origin.x, origin.Y, origin.Z}, d[3] = {dir.x, dir.Y, dir.Z};
    Collect(
        mesh, [&](const Bounds& b) { return SegmentMeets(b, o, d, length); }, out);
}

void FaceTree::InBox(const modZTRMesh::IndexedMesh& mesh, const Bounds& box,
                     std::vector<int32_t>& out) {
    Collect(
        mesh, [&](const Bounds& b) { return b.Overlaps(box); }, out);
}

FaceTree* TreeOf(const modZTRMesh::IndexedMesh& mesh) {
    auto& trees = Registry();
    auto it = trees.find(&mesh);
    return it == trees.end() ? nullptr : it->second.get();
}

Trees::Trees(std::initializer_list<const modZTRMesh::IndexedMesh*> meshes) : meshes_(meshes) {
    for (const auto* m : meshes_) Registry()[m] = std::make_unique<FaceTree>();
}

Trees::~Trees() {
    for (const auto* m : meshes_) Registry().erase(m);
}

}  // namespace modCSG::detail
