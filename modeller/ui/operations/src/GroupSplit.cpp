/*
 * Turns a change of a group's bounding box into per-axis scaling about a centre, and divides an
 * operation's combined mesh into starting offsets, one for each object of the branch.
 */
#include "operations/GroupSplit.h"

namespace operations {

namespace {

float Factor(float oldMin, float oldMax, float newMin, float newMax) {
    float oldExtent = oldMax - oldMin;
    // A flat axis has no extent to divide by, so it keeps scale 1.
    if (oldExtent == 0.0f) return 1.0f;
    return (newMax - newMin) / oldExtent;
}

}  // namespace

ZGXVector GroupScaleFactors(const ZGXBox& before, const ZGXBox& after) {
    return {Factor(before.Min.x, before.Max.x, after.Min.x, after.Max.x),
            Factor(before.Min.Y, before.Max.Y, after.Min.Y, after.Max.Y),
            Factor(before.Min.Z, before.Max.Z, after.Min.Z, after.Max.Z)};
}

ZGXVector BoxCentre(const ZGXBox& box) {
    return {(box.Min.x + box.Max.x) / 2, (box.Min.Y + box.Max.Y) / 2, (box.Min.Z + box.Max.Z) / 2};
}

ZGXVector ScaledOrigin(const ZGXVector& origin, const ZGXVector& centre, const ZGXVector& factors) {
    // With centre 10, origin 12 and factor 3 the result is 10 + 2 * 3 = 16.
    return {centre.x + (origin.x - centre.x) * factors.x,
            centre.Y + (origin.Y - centre.Y) * factors.Y,
            centre.Z + (origin.Z - centre.Z) * factors.Z};
}

std::vector<BranchSlice> PlanBranchSplit(const std::vector<BranchMember>& members,
                                         int32_t resultPoints, int32_t resultNormals,
                                         int32_t resultFaces) {
    std::vector<BranchSlice> slices;
    int64_t p = 0, n = 0, f = 0;
    for (const BranchMember& m : members) {
        if (m.points < 0 || m.normals < 0 || m.faces < 0) return {};
        if (m.isObject)
            slices.push_back(
                {static_cast<int32_t>(p), static_cast<int32_t>(n), static_cast<int32_t>(f)});
        // Members that are not objects get no slice but still advance the offsets: an object of 8
        // points, another member of 4 and an object of 6 give starts 0 and 12.
        p += m.points;
        n += m.normals;
        f += m.faces;
    }
    // Totals must match exactly. The 64-bit sums also expose counts past int32, whose narrowed
    // offsets are dropped here.
    if (p != resultPoints || n != resultNormals || f != resultFaces) return {};
    return slices;
}

}  // namespace operations
