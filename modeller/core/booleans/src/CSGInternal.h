// What the boolean modules share among themselves.
#pragma once

#include "booleans/modCSG.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace modZTRMesh {
class FaceBatch;
}

namespace modCSG {

inline const std::string kSource = "modCSG";

inline double Dot(const ZGXVector& a, const ZGXVector& b) {
    return double(a.x) * b.x + double(a.Y) * b.Y + double(a.Z) * b.Z;
}
inline ZGXVector Cross(const ZGXVector& a, const ZGXVector& b) {
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.x - a.x * b.Z, a.x * b.Y - a.Y * b.x};
}
float Length(const ZGXVector& v);
// Scaled to length 1; the zero vector stays zero.
ZGXVector Unit(const ZGXVector& v);

// How AddResultFace takes a face's points and stores the face. With known,
// the result's index of each source point is kept there (-1 until looked
// up): a point, once in the result, keeps its index, as the lowest equal
// one. With batch, a face AddFace would take as it is goes into the batch,
// and is in the result's face list only once the batch is flushed. With
// unmatched, the caller knows that no result point equals a source point
// not in known (source points pairwise apart, as IndexPoint leaves them,
// and known holding those the result had already): each goes in new
// without a look-up, and is not filed in the result's point hash: the
// caller files the new points afterwards, in their order.
struct ResultFaceWay {
    std::vector<int32_t>* known = nullptr;
    modZTRMesh::FaceBatch* batch = nullptr;
    bool unmatched = false;
    // The face's status in the result; -1 for the source face's.
    int32_t status = -1;
};

// AddResultFace, with the result's points in own's keys replaced by their
// values: the copies of points the tool keeps for itself.
int32_t AddResultFace(IndexedMesh& result, const IndexedMesh& source, int32_t face, bool reverse,
                      const std::unordered_map<int32_t, int32_t>& own,
                      const ResultFaceWay& way = {});

// CastRay among the given faces only (ascending, a superset of those the
// ray can meet), outside the error trap. For the cut, whose candidates are
// whole faces of the mesh, the box is asked only once a face is hit, and
// whether the hits' faces are proper is left to the caller (false).
void CastRayAmong(const IndexedMesh& mesh, const Ray& ray, bool includeOutside,
                  const std::vector<int32_t>& candidates, std::vector<RayHit>& hits,
                  float greatestDistance, bool forCut = false);

// Whether the face, worked out in double, is flat and convex within the
// properness test's tolerance, and the point lies inside it farther from
// every edge than kWellInside of its longest edge: a fan of pieces around
// the point then holds no sliver.
inline constexpr double kWellInside = 0.005;
bool TakesCrossingWellInside(const std::vector<ZGXVector>& points, const IndexedFace& face,
                             const ZGXVector& at);

namespace detail {
class FaceTree;
}

// IsFaceProper of a face of the mesh, kept by the mesh's tree (TreeOf)
// where it has one.
bool IsMeshFaceProper(const IndexedMesh& mesh, int32_t face, detail::FaceTree* tree);

// SplitPass over the faces of b from from on: those before it are known to
// need nothing, as a pass over them ended (a pass leaves each face it went
// over deleted, outside, or with all its edges marked, and no later cut
// undoes that). On return, from is b's face count when the pass started.
void SplitPass(IndexedMesh& a, IndexedMesh& b, size_t& from);

// SplitAtEdgeCrossing given, when other has a tree, the faces of other
// (ascending) that the tree finds in EdgesReach of the face: a superset of
// those the edge can reach, which the crossing then narrows.
bool SplitAtEdgeCrossing(IndexedMesh& other, IndexedMesh& mesh, int32_t face, int32_t edge,
                         const std::vector<int32_t>* nearFace);

// The faces lost by the operation under way.
LostFaces& Lost();

}  // namespace modCSG
