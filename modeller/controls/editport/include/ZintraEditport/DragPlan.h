// What one drag step runs: the drag state, the edit mode, the view and the
// keys held at the press decide the operation, and the travel since the
// press its vector. Kept apart from the control so that every row of the
// choice can be checked without a scene.
#pragma once

#include <cstdint>
#include <vector>

namespace ZintraEditport {

enum class DragOp {
    FrameMove,        // standard flags: IK allowed, box snap, edit axes
    FrameMoveOrigin,  // origin flags: no IK, no box snap, world axes
    FrameRotate,
    AxisRotate,
    Scale,  // x, y, z the totals; u, v, w this step
    AdjustMove,
    AdjustRotate,
    Deform,
    VertexMove,
    VertexScale,
    VertexRotate,
    AreaRectangle,
    CameraOrbit,      // incremental angles about the active frame
    OperationAdjust,  // operation 3, 4 or 5
};

struct DragCall {
    DragOp op;
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0, w = 0;
    int32_t operation = 0;
};

struct DragInput {
    int32_t state = 0, editMode = 0, orientation = 0, projection = 0;
    float fieldOfView = 0;
    int16_t shift = 0, button = 0;
    int32_t affectedPoints = 0, hostMode = 0;
    bool controlMove = true, controlScale = true, controlRotate = true;
    // Accelerated travel: totals since the press and this step's part.
    float u = 0, v = 0, du = 0, dv = 0;
};

// The factors that turn travel into scene units, radians and scale.
struct DragFactors {
    float m, s, r;
};
DragFactors DragFactorsFor(int32_t projection, float fieldOfView);

// t × 10^(|t| / 40000): a long drag speeds up.
float DragAcceleration(float t);

// The operations of one step, in order: none, one, or a frame drag
// followed by its origin adjust.
std::vector<DragCall> PlanDrag(const DragInput& in);

}  // namespace ZintraEditport
