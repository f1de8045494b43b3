// Boolean operations on two closed meshes: union, intersection, subtraction
// and the blend and bridge variants of a union, worked out on the indexed
// form of each operand by ray casting, edge-by-edge face splitting and
// classification of every face by a ray from its centroid. Errors are raised
// with the source "modCSG".
#pragma once

#include <plugmesh/modZTRMesh.h>

#include <ZintraSG/ZintraGroup2.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace modCSG {

using meshedit::ZGXVector;
using modZTRMesh::IndexedFace;
using modZTRMesh::IndexedMesh;

// An operand or a result that is not closed (the object-error base + 2).
inline constexpr int32_t kNotSolid = -2147221502;
inline constexpr const char* kTargetNotSolid = "Target not solid";
inline constexpr const char* kToolNotSolid = "Tool not solid";
inline constexpr const char* kResultNotSolid =
    "Result not a solid object. Try adjusting the position of the tool, or optimizing the "
    "geometry of the target and tool";

// Operation codes; 5 (merge) is the callers' own and never reaches here.
enum Operation : int32_t {
    kUnion = 0,
    kIntersection = 1,
    kSubtraction = 2,
    kBlend = 3,
    kBridge = 4
};

// How many progress steps one operation reports.
inline constexpr int32_t kProgressSteps = 18;

// A new mesh (application data 11) holding the result in the target
// group's coordinates; the operands are not changed. A missing group stands
// for the scene's own coordinates.
com::Ref<meshedit::Mesh> ApplyObjectOperation(const com::Ref<ZintraSG::ZintraGroup2>& targetGroup,
                                              const com::Ref<meshedit::Mesh>& target,
                                              const com::Ref<ZintraSG::ZintraGroup2>& toolGroup,
                                              const com::Ref<meshedit::Mesh>& tool,
                                              int32_t operation, float bridgeRange,
                                              bool showProgress);

// ---- preparation and queries ----

struct Ray {
    ZGXVector Direction{};
    ZGXVector Position{};
};

struct RayHit {
    int32_t Face = 0;
    ZGXVector Position{};
    // 2: the ray enters through the face (against its normal); 1 otherwise.
    int32_t Side = 0;
    float Distance = 0;
    bool FaceProper = false;
};

// Where the half-line origin + t direction (t >= 0) meets the plane: 1 with
// the point, else 0 (plane behind, or direction parallel to the plane, also
// when the plane holds the origin). Worked in double, answered in Single.
int32_t PlaneCrossing(const ZGXVector& planePoint, const ZGXVector& planeNormal,
                      const ZGXVector& origin, const ZGXVector& direction, ZGXVector& meeting);

// Pulls the closest points of the two operands onto each other, fading to
// nothing at the range; a range of 0 or less moves nothing.
void BridgeOperands(meshedit::Mesh& target, meshedit::Mesh& tool, float bridgeRange);

bool IsSolid(const IndexedMesh& mesh);
ZGXVector GetFaceNormal(const std::vector<ZGXVector>& points, const IndexedFace& face);
void GetCorner(const std::vector<ZGXVector>& points, const IndexedFace& face, int32_t corner,
               std::array<ZGXVector, 3>& three);
// Planar and convex, with a normal.
bool IsFaceProper(const std::vector<ZGXVector>& points, const IndexedFace& face);
// p[1] on the straight line between p[0] and p[2].
bool IsStraightCorner(const std::array<ZGXVector, 3>& p);
// For a point in the face's plane; edges and corners count as inside.
bool IsPointInFace(const IndexedFace& face, const ZGXVector& point);
// Whether the ray meets the mesh's bounding box (the test a mesh of more
// than ten faces is given before any of its faces).
bool RayMeetsBox(const IndexedMesh& mesh, const Ray& ray);
// The faces the ray meets within greatestDistance, nearest first; hits
// within 0.0001 of each other count once, a proper face winning.
void CastRay(const IndexedMesh& mesh, const Ray& ray, bool includeOutside,
             std::vector<RayHit>& hits, float greatestDistance);

// ---- splitting ----

// The splitting passes of an operation: the target's faces cut against the
// tool and the tool's against the target until the face counts stop
// changing, at most ten times; an "Intersection Failure" ends them. The
// number of passes run.
int32_t SplitPasses(IndexedMesh& target, IndexedMesh& tool);
// Cuts the faces of b against a; both meshes change.
void SplitPass(IndexedMesh& a, IndexedMesh& b);
bool SplitAtEdgeCrossing(IndexedMesh& other, IndexedMesh& mesh, int32_t face, int32_t edge);
bool InsertPointInFace(int32_t face, IndexedMesh& mesh, const ZGXVector& point);
bool InsertPointOnEdge(int32_t face, IndexedMesh& mesh, int32_t edge, const ZGXVector& point,
                       bool lastCrossing);
void SplitFaceAroundPoint(int32_t face, IndexedMesh& mesh, int32_t point);
void SplitFaceAtEdgePoint(int32_t face, IndexedMesh& mesh, int32_t edge, int32_t point,
                          bool markSpokes, bool markFarHalf);

// ---- selection ----

void MarkFacesOutsideBox(const IndexedMesh& other, IndexedMesh& mesh);
bool IsFaceOutsideBox(const std::vector<ZGXVector>& points, const IndexedFace& face,
                      const IndexedMesh& other);
void ClassifyFaces(const IndexedMesh& other, IndexedMesh& mesh, bool onSameFacing,
                   bool onOppositeFacing);
bool IsPointOutside(const Ray& ray, const IndexedMesh& mesh, bool onSameFacing,
                    bool onOppositeFacing);
ZGXVector GetFaceCentroid(const std::vector<ZGXVector>& points, const IndexedFace& face);
// The index of the face added to the result, or -1 when its corners merged.
int32_t AddResultFace(IndexedMesh& result, const IndexedMesh& source, int32_t face, bool reverse);
bool PointIndexesDistinct(std::span<const int32_t> indexes);

// Faces lost on the way (a failed split or add, a face the repair deleted),
// counted for the line an operation writes to the error stream when its
// result is left open or a split failed.
struct LostFaces {
    int32_t failedSplits = 0, failedAdds = 0, repairDeleted = 0;
    int32_t Total() const { return failedSplits + failedAdds + repairDeleted; }
};
// Those of the last operation on this thread.
LostFaces LastLostFaces();

}  // namespace modCSG
