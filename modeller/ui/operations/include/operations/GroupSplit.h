// The arithmetic of an operation run once on a group's branch mesh: how the
// groups below the active one follow the change of the mesh's size, and which
// slice of the result belongs to which object.
//
// The branch mesh holds, group by group, each object's points, normals and
// faces and then the group's bones', in the order the branch was collected.
// An operation sent this way keeps that layout; a result of another size is
// refused before anything is changed.
#pragma once

#include <ZintraSG/ZGXTypes.h>

#include <cstdint>
#include <vector>

namespace operations {

using ZintraSG::ZGXBox;
using ZintraSG::ZGXVector;

// Per axis, new extent over old extent. An axis that had no extent keeps the
// factor 1: there is no size to scale, and a factor near 0 would pull every
// origin onto the centre plane.
ZGXVector GroupScaleFactors(const ZGXBox& before, const ZGXBox& after);

// The middle of the box.
ZGXVector BoxCentre(const ZGXBox& box);

// A group origin moved with the mesh: centre + (origin - centre) x factor.
ZGXVector ScaledOrigin(const ZGXVector& origin, const ZGXVector& centre, const ZGXVector& factors);

// One member of the branch mesh, in collection order.
struct BranchMember {
    bool isObject = true;  // false for a bone's display mesh
    int32_t points = 0, normals = 0, faces = 0;
};

// Where an object's slice starts in the result.
struct BranchSlice {
    int32_t firstPoint = 0, firstNormal = 0, firstFace = 0;
};

// The slices of the objects, in member order, bones passed over. Empty when
// the result's counts differ from the members' sums (the layout was broken):
// the caller then changes nothing.
std::vector<BranchSlice> PlanBranchSplit(const std::vector<BranchMember>& members,
                                         int32_t resultPoints, int32_t resultNormals,
                                         int32_t resultFaces);

}  // namespace operations
