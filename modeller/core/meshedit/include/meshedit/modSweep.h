// The sweep engine: a profile carried along a sampled path (or, without a
// path, turned about an axis: a lathe), with optional end caps, and the ear
// clipping that closes caps that are not convex. Errors follow the module
// convention with the source "modSweep".
#pragma once

#include <meshedit/GeometryTrap.h>

#include <span>
#include <vector>

namespace modSweep {

using meshedit::ZGXVector;

struct SweepArguments {
    std::vector<float> ProfileX, ProfileY, ProfileZ;
    bool StartAlongProfileNormal = false;
    float Turns = 0;
    float TwistAxisX = 0, TwistAxisY = 0, TwistAxisZ = 0;
    std::vector<float> PathX, PathY, PathZ;
    int32_t Segments = 1;
    bool Crease = false;
    int32_t Flip = 0;
    float EndScale = 1;
    int32_t CurveType = 0;
    bool Caps = false;
    bool Closed = false, Linear = false, Timed = false;
    std::vector<float> KeyTimes{0.0f};
    bool Wrap = false;
    bool Merge = false;
};

// The new mesh: (U + 1) rows of profile points by (Segments + 1) path
// samples as grid faces, and caps at both ends of a closed profile along a
// path when asked. Fewer than one segment or unequal profile arrays raise
// error 5 before anything is made.
com::Ref<meshedit::Mesh> CreateSweepObject(meshedit::SceneGraph& SceneGraph,
                                           const SweepArguments& Arguments);

// The ring after Ring: scaled by StepScale and turned to face from Previous
// to Sample; Normal receives its polygon normal.
void OrientRing(meshedit::SceneGraph& SceneGraph, std::span<const ZGXVector> Ring,
                const ZGXVector& Sample, const ZGXVector& Previous, float StepScale,
                std::vector<ZGXVector>& Result, ZGXVector& Normal);

// The points turned about the origin so that their polygon normal points
// along Direction.
void RotatePolygonToDirection(meshedit::SceneGraph& SceneGraph, std::span<const ZGXVector> Points,
                              std::vector<ZGXVector>& Result, const ZGXVector& Direction);

// Faces filling the planar polygon, ears cut off one by one, each keeping
// the polygon's winding; what no ear is found for becomes one last face.
void TriangulatePolygon(meshedit::SceneGraph& SceneGraph, std::span<const ZGXVector> Points,
                        meshedit::Mesh& Mesh);

}  // namespace modSweep
