// A bounding-volume tree over the faces of an indexed mesh, so that a ray
// or a box looks only at the faces near it. Faces are only ever appended
// and marked deleted, and a face's points never move, so built trees stay
// right. Appended faces are looked at one by one until there are a few;
// then they get a tree of their own, and trees of like size are joined under
// a new root, so a mesh holds only a few trees however many faces a cut adds.
#pragma once

#include <plugmesh/modZTRMesh.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <thread>
#include <vector>

namespace modCSG::detail {

struct Bounds {
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    void Take(const meshedit::ZGXVector& p) {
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
    void Take(const Bounds& b) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], b.lo[a]);
            hi[a] = std::max(hi[a], b.hi[a]);
        }
    }
    bool Overlaps(const Bounds& b) const {
        return !(b.hi[0] < lo[0] || b.lo[0] > hi[0] || b.hi[1] < lo[1] || b.lo[1] > hi[1] ||
                 b.hi[2] < lo[2] || b.lo[2] > hi[2]);
    }
};

// The segment origin + t dir, 0 <= t <= length, with the inverse of its
// direction, so each box costs no division.
struct Segment {
    Segment(const meshedit::ZGXVector& origin, const meshedit::ZGXVector& dir, double length);
    bool Meets(const Bounds& b) const;
    // The segment's box, a little wider than the segment.
    Bounds Box() const;

    double o[3], d[3], inv[3], length;
    bool flat[3];
};

inline bool Segment::Meets(const Bounds& b) const {
    double t0 = 0, t1 = length;
    for (int a = 0; a < 3; ++a) {
        if (flat[a]) {
            if (o[a] < b.lo[a] || o[a] > b.hi[a]) return false;
            continue;
        }
        double ta = (b.lo[a] - o[a]) * inv[a], tb = (b.hi[a] - o[a]) * inv[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (!(t0 <= t1)) return false;
    }
    return true;
}

class FaceTree {
public:
    // Face indexes (ascending) whose bounds the segment origin + t dir,
    // 0 <= t <= length, may meet.
    void AlongRay(const modZTRMesh::IndexedMesh& mesh, const meshedit::ZGXVector& origin,
                  const meshedit::ZGXVector& dir, double length, std::vector<int32_t>& out);
    // Face indexes (ascending) whose bounds overlap the box.
    void InBox(const modZTRMesh::IndexedMesh& mesh, const Bounds& box, std::vector<int32_t>& out);
    // Appends those of them from face from on (ascending), for a caller that
    // keeps the older ones from an earlier query: the tree's first parts,
    // which hold most faces, are passed over.
    void AppendInBoxFrom(const modZTRMesh::IndexedMesh& mesh, const Bounds& box, size_t from,
                         std::vector<int32_t>& out);
    // The same among the faces the tree held at the last query or Prepare:
    // faces appended since are left out, and the tree is not rebuilt.
    void InBoxAsPrepared(const modZTRMesh::IndexedMesh& mesh, const Bounds& box,
                         std::vector<int32_t>& out);
    // Whether any face's bounds overlap the box.
    bool AnyInBox(const modZTRMesh::IndexedMesh& mesh, const Bounds& box);
    // The bounds a face was looked for by (its corners' box, widened by
    // the point tolerance), for faces a query has seen.
    const Bounds& BoundsOf(int32_t face) const { return faceBounds_[size_t(face)]; }
    // modCSG::IsFaceProper of the face, worked out once for each face a
    // query has seen (a face's points never move); on several threads at
    // once as the queries are.
    bool IsProper(const modZTRMesh::IndexedMesh& mesh, int32_t face);
    // Takes in the faces appended since the last query, so that the
    // queries that follow, until the mesh gains faces, only read the tree
    // and may run on several threads at once.
    void Prepare(const modZTRMesh::IndexedMesh& mesh) { Refresh(mesh); }
    // The same for a tree not asked yet, whose build may run on a thread of
    // its own: the faces are taken in as they are now, and the mesh may
    // change meanwhile. The next query or Prepare waits for the build; until
    // then, nothing may ask the tree.
    void PrepareAhead(const modZTRMesh::IndexedMesh& mesh);

    FaceTree() = default;
    ~FaceTree();
    FaceTree(const FaceTree&) = delete;
    FaceTree& operator=(const FaceTree&) = delete;

private:
    struct Node {
        Bounds box;
        int32_t left = -1, right = -1;  // children, or -1 for a leaf
        int32_t first = 0, count = 0;   // leaf faces in the part's order
    };
    // The tree of the faces [begin, end); the leaves' faces and their
    // bounds lie side by side in leaf order, so a walk reads them in turn.
    struct Part {
        size_t begin = 0, end = 0;
        std::vector<Node> nodes;
        std::vector<int32_t> order;
        std::vector<Bounds> bounds;
        int depth = 0;  // nodes from the root to the deepest leaf
    };
    void Refresh(const modZTRMesh::IndexedMesh& mesh);
    // Waits for a build PrepareAhead started; its error, if it failed.
    void Finish();
    // The bounds of the faces appended since the last call.
    void TakeBounds(const modZTRMesh::IndexedMesh& mesh);
    void BuildPart(const modZTRMesh::IndexedMesh& mesh, Part& part);
    // The part's faces that are not deleted, into its order.
    static void TakeFaces(const modZTRMesh::IndexedMesh& mesh, Part& part);
    // The part's tree of the faces in its order, from their bounds.
    void BuildFromOrder(Part& part);
    // Makes into one the part before and the one after it, each tree kept
    // whole under a new root.
    static void JoinParts(Part& before, Part& after);
    // Appends the subtree of the faces [first, first + count) of the part's
    // order to its nodes, depth first, the left half's first; its depth.
    int Build(Part& part, int32_t first, int32_t count, int depth);
    // Calls take(face) for each face from from on whose bounds pass the
    // test, part by part, until take answers false; false then.
    template <class Test, class Take>
    bool Visit(const modZTRMesh::IndexedMesh& mesh, Test&& test, Take&& take, bool refresh = true,
               size_t from = 0);
    // Appends the faces Visit finds, in ascending order.
    template <class Test>
    void Collect(const modZTRMesh::IndexedMesh& mesh, Test&& test, std::vector<int32_t>& out,
                 bool refresh = true, size_t from = 0);

    std::vector<Part> parts_;  // in face order, each ending where the next begins
    std::vector<Bounds> faceBounds_;
    std::vector<int8_t> proper_;  // -1 until asked
    // The place codes of a part's faces in its order, while it is built.
    std::vector<uint32_t> codes_, codesScratch_;
    std::vector<int32_t> facesScratch_;
    std::thread building_;
    std::exception_ptr failed_;
};

// The tree of a mesh while a Trees scope holds it, else none.
FaceTree* TreeOf(const modZTRMesh::IndexedMesh& mesh);

// The calling thread's trees, lent to the workers of a parallel loop.
using TreesLent = const void*;
TreesLent LendTrees();
// While it lives, TreeOf on this thread answers with the lender's trees.
class BorrowTrees {
public:
    explicit BorrowTrees(TreesLent lent);
    ~BorrowTrees();
    BorrowTrees(const BorrowTrees&) = delete;
    BorrowTrees& operator=(const BorrowTrees&) = delete;

private:
    TreesLent before_;
};

// Keeps trees for the given meshes for its lifetime (one operation).
class Trees {
public:
    explicit Trees(std::initializer_list<const modZTRMesh::IndexedMesh*> meshes);
    ~Trees();
    Trees(const Trees&) = delete;
    Trees& operator=(const Trees&) = delete;

private:
    std::vector<const modZTRMesh::IndexedMesh*> meshes_;
};

}  // namespace modCSG::detail
