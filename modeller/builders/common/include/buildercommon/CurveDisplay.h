// The builders' curve display: the control polygon and the sampled curve of
// one point list, flattened onto a principal plane as thin quads, each mesh
// filled by one AddFaces call. Nothing is rendered here.
#pragma once

#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <cstdint>
#include <span>

namespace buildercommon {

// Drawing planes: 0 front (x, y), 1 side (y, z), 2 top (x, z).
struct CurvePoints {
    std::span<const float> x, y, z;
    std::span<const uint8_t> subPath;
};

struct CurveStyle {
    int32_t plane = 0;
    float width = 0.25f;
    int32_t curveType = 2;
    int32_t quality = 1;
    // Also draw the curve's mirror image across the Y axis (plane 0 only).
    bool mirror = false;
};

// Empties both meshes and draws them again: the red curve run by run (a run
// of one point draws nothing), the light-grey polygon of half the width
// through every point when there are three or more. The curve is moved 400
// and the polygon 500 back along the view's depth in planes 1 and 2; in
// plane 0 the polygon lies 1 further along z.
void DrawCurve(ZintraSG::ZintraObject2& control, ZintraSG::ZintraObject2& curve,
               const CurvePoints& points, const CurveStyle& style);

}  // namespace buildercommon
