// The choice of a drag step's operation and vector.
#include "ZintraEditport/DragPlan.h"

#include <cmath>

namespace ZintraEditport {

namespace {

enum : int32_t { Front = 0, Rear = 1, Top = 2, Bottom = 3, Right = 4, Left = 5 };
enum : int32_t {
    MeshEditing = 0,
    FaceEditing = 1,
    OriginEditing = 3,
    MeshRotating = 5,
    FaceGroupSelecting = 6,
    OperationManipulating = 7,
    AxisRotating = 8
};

using Calls = std::vector<DragCall>;

DragCall Call(DragOp op, float x, float y, float z) {
    DragCall c{op};
    c.x = x;
    c.y = y;
    c.z = z;
    return c;
}

class Planner {
public:
    explicit Planner(const DragInput& in)
        : in_(in),
          f_(DragFactorsFor(in.projection, in.fieldOfView)),
          m(f_.m),
          s(f_.s),
          r(f_.r),
          u(in.u),
          v(in.v),
          du(in.du),
          dv(in.dv),
          o(in.orientation),
          mode(in.editMode) {}

    Calls Plan() const {
        switch (in_.state) {
            case 10:
                return TurnX();
            case 11:
                return TurnY();
            case 12:
                return TurnZ();
            case 20:
            case 21:
            case 22:
                return MovePlane();
            case 23:
            case 24:
            case 25:
                return MoveAxis();
            case 30:
            case 31:
            case 32:
            case 33:
            case 34:
            case 35:
            case 36:
            case 37:
            case 38:
            case 39:
                return ScaleRows();
            case 40:
            case 41:
            case 42:
            case 43:
                return VertexMoves();
            case 60:
                return {Call(DragOp::Deform, m * u, 0, m * v)};
            case 61:
                return {Call(DragOp::Deform, 0, m * v, 0)};
            case 62:
                return FreeTurn();
            case 70:
                return {Call(DragOp::AreaRectangle, 0, 0, 0)};
            case 80:
                return {Call(DragOp::AxisRotate, r * v, r * u, 0)};
            default:
                return {};
        }
    }

private:
    bool Modifier() const { return in_.shift != 0; }
    bool CtrlForm() const { return in_.shift == 2 && in_.hostMode == 0; }
    bool Perspective() const { return in_.projection == 0; }
    bool FaceMode() const { return mode == FaceEditing || mode == FaceGroupSelecting; }
    bool In(std::initializer_list<int32_t> views) const {
        for (int32_t w : views)
            if (o == w) return true;
        return false;
    }
    Calls Orbit(float ax, float ay, float az) const {
        // An orthographic view has no camera turn: the row ends the step.
        if (!Perspective()) return {};
        return {Call(DragOp::CameraOrbit, ax, ay, az)};
    }
    static Calls Adjust(int32_t op, float x, float y, float z) {
        DragCall c = Call(DragOp::OperationAdjust, x, y, z);
        c.operation = op;
        return {c};
    }
    // The frame half runs only in the Ctrl form; the mesh half always.
    Calls OriginPair(bool turn, float fx, float fy, float fz, float gx, float gy, float gz) const {
        Calls calls;
        if (CtrlForm())
            calls.push_back(Call(turn ? DragOp::FrameRotate : DragOp::FrameMoveOrigin, fx, fy, fz));
        calls.push_back(Call(turn ? DragOp::AdjustRotate : DragOp::AdjustMove, gx, gy, gz));
        return calls;
    }
    Calls VertexRotate(float x, float y, float z) const {
        if (in_.affectedPoints < 2) return {};
        return {Call(DragOp::VertexRotate, x, y, z)};
    }
    Calls VertexScale(float x, float y, float z) const {
        if (in_.affectedPoints < 2) return {};
        return {Call(DragOp::VertexScale, x, y, z)};
    }

    Calls TurnX() const {
        if (Modifier() && mode != OriginEditing) return Orbit(-r * dv, 0, 0);
        const float a = o == Right           ? r * u
                        : o == Left          ? -r * u
                        : In({Bottom, Rear}) ? -r * v
                                             : r * v;
        if (mode == MeshEditing || mode == MeshRotating)
            return {Call(DragOp::FrameRotate, a, 0, 0)};
        if (mode == OperationManipulating && in_.controlRotate) return Adjust(5, m * v, 0, 0);
        if (FaceMode()) return VertexRotate(10 * r * v, 0, 0);
        if (mode == OriginEditing) {
            if (o == Right) return OriginPair(true, -r * u, 0, 0, r * u, 0, 0);
            if (o == Left) return OriginPair(true, r * u, 0, 0, -r * u, 0, 0);
            if (In({Bottom, Rear})) return OriginPair(true, -r * v, 0, 0, -r * v, 0, 0);
            return OriginPair(true, r * v, 0, 0, r * v, 0, 0);
        }
        if (mode == AxisRotating)
            return {In({Right, Left}) ? Call(DragOp::AxisRotate, 0, 0, -r * u)
                                      : Call(DragOp::AxisRotate, r * v, 0, 0)};
        return {};
    }
    Calls TurnY() const {
        if (Modifier() && mode != OriginEditing) return Orbit(0, -r * du, 0);
        const float a = o == Top ? -r * u : r * u;
        if (mode == MeshEditing || mode == MeshRotating)
            return {Call(DragOp::FrameRotate, 0, a, 0)};
        if (mode == OperationManipulating && in_.controlRotate) return Adjust(5, 0, m * u, 0);
        if (FaceMode()) return VertexRotate(0, 10 * r * u, 0);
        if (mode == OriginEditing)
            return o == Top ? OriginPair(true, 0, -r * u, 0, 0, r * u, 0)
                            : OriginPair(true, 0, r * u, 0, 0, -r * u, 0);
        if (mode == AxisRotating) return {Call(DragOp::AxisRotate, 0, -r * u, 0)};
        return {};
    }
    Calls TurnZ() const {
        if (Modifier() && mode != OriginEditing) return Orbit(0, 0, -r * du);
        const float a = o == Right ? -r * v : o == Left ? r * v : o == Rear ? -r * u : r * u;
        if (mode == MeshEditing || mode == MeshRotating)
            return {Call(DragOp::FrameRotate, 0, 0, a)};
        if (mode == OperationManipulating && in_.controlRotate) return Adjust(5, 0, 0, m * u);
        if (FaceMode()) return VertexRotate(0, 0, 10 * r * u);
        if (mode == OriginEditing) return OriginPair(true, 0, 0, a, 0, 0, -a);
        if (mode == AxisRotating)
            return {In({Right, Left}) ? Call(DragOp::AxisRotate, r * v, 0, 0)
                                      : Call(DragOp::AxisRotate, 0, 0, -r * u)};
        return {};
    }
    Calls FreeTurn() const {
        if (Modifier() && mode == OperationManipulating) return {};
        if (Modifier()) return Orbit(-r * dv, -r * du, 0);
        if (mode == OriginEditing) return {Call(DragOp::AdjustRotate, r * v, r * u, 0)};
        if (mode == AxisRotating) return {Call(DragOp::AxisRotate, r * v, -r * u, 0)};
        if (FaceMode()) return VertexRotate(10 * r * v, 10 * r * u, 0);
        if (mode != OperationManipulating) return {Call(DragOp::FrameRotate, r * v, r * u, 0)};
        return Adjust(5, m * v, m * u, 0);
    }

    Calls MovePlane() const {
        const int32_t state = in_.state;
        const bool mirrored = state == 22 ? In({Bottom, Rear, Right}) : In({Bottom, Left, Rear});
        const float x = mirrored ? -m * u : m * u;
        DragCall frame = Call(DragOp::FrameMove, 0, 0, 0);
        if (state == 20) frame = Call(DragOp::FrameMove, x, 0, m * v);
        if (state == 21) frame = Call(DragOp::FrameMove, x, m * v, 0);
        if (state == 22)
            frame = Perspective() ? Call(DragOp::FrameMove, 0, m * v, 0)
                                  : Call(DragOp::FrameMove, 0, m * v, mirrored ? m * u : -m * u);
        if (mode == MeshEditing) return {frame};
        if (mode == OperationManipulating && in_.controlMove) {
            if (state == 22) return Adjust(3, 0, m * v, 0);
            return Adjust(3, m * u, 0, m * v);
        }
        if (FaceMode()) {
            DragCall c = frame;
            c.op = DragOp::VertexMove;
            if (Perspective() && state == 20) c.x = m * u;
            if (Perspective() && state == 21) c.x = m * u;
            return {c};
        }
        if (mode == OriginEditing) {
            if (state == 20) {
                if (o == Bottom) return OriginPair(false, -m * u, 0, m * v, -m * u, 0, m * v);
                if (In({Left, Rear})) return OriginPair(false, m * u, 0, -m * v, -m * u, 0, m * v);
                return OriginPair(false, m * u, 0, m * v, m * u, 0, m * v);
            }
            if (state == 21) return OriginPair(false, x, m * v, 0, x, m * v, 0);
            if (Perspective()) return OriginPair(false, 0, m * v, 0, 0, m * v, 0);
            if (In({Bottom, Rear})) return OriginPair(false, 0, -m * v, m * u, 0, m * v, -m * u);
            if (o == Left) return OriginPair(false, 0, m * v, -m * u, 0, m * v, -m * u);
            if (o == Right) return OriginPair(false, 0, m * v, m * u, 0, m * v, m * u);
            return OriginPair(false, 0, -m * v, -m * u, 0, m * v, m * u);
        }
        return {};
    }
    Calls MoveAxis() const {
        const int32_t axis = in_.state - 23;
        float frame[3] = {0, 0, 0}, plain[3] = {0, 0, 0};
        plain[axis] = m * v;
        frame[axis] = m * v;
        if (axis == 0 && in_.projection == 1 && o == Right) frame[0] = -m * v;
        if (axis == 1 && in_.projection == 1 && o == Top) frame[1] = -m * v;
        if (axis == 2 && o == Rear) frame[2] = -m * v;
        if (mode == MeshEditing) return {Call(DragOp::FrameMove, frame[0], frame[1], frame[2])};
        if (mode == OperationManipulating && in_.controlMove)
            return Adjust(3, plain[0], plain[1], plain[2]);
        if (mode == OriginEditing) {
            float f[3] = {plain[0], plain[1], plain[2]};
            if (axis != 1) f[axis] = -m * v;
            return OriginPair(false, f[0], f[1], f[2], plain[0], plain[1], plain[2]);
        }
        return {};
    }

    Calls ScaleRows() const {
        const int32_t state = in_.state;
        const bool uniformKey = Modifier() && state <= 32;
        float t[3] = {0, 0, 0}, st[3] = {0, 0, 0};
        auto set = [&](float a, float b, float c, float da, float db, float dc) {
            t[0] = a, t[1] = b, t[2] = c, st[0] = da, st[1] = db, st[2] = dc;
        };
        switch (state) {
            case 30:
            case 37:
                set(s * u, 0, s * v, s * du, 0, s * dv);
                break;
            case 31:
            case 38:
                set(s * u, s * v, 0, s * du, s * dv, 0);
                break;
            case 32:
                if (Perspective())
                    set(0, s * v, 0, 0, s * dv, 0);
                else
                    set(0, s * v, s * u, 0, s * dv, s * du);
                break;
            case 33:
                set(s * v, 0, 0, s * dv, 0, 0);
                break;
            case 34:
                set(0, s * v, 0, 0, s * dv, 0);
                break;
            case 35:
                set(0, 0, s * v, 0, 0, s * dv);
                break;
            case 39:
                set(0, s * u, s * v, 0, s * du, s * dv);
                break;
            default:
                break;
        }
        const bool uniform = uniformKey || state == 36;
        if (uniform) set(s * v, s * v, s * v, s * dv, s * dv, s * dv);
        if (mode == MeshEditing) {
            DragCall c = Call(DragOp::Scale, t[0], t[1], t[2]);
            c.u = st[0], c.v = st[1], c.w = st[2];
            return {c};
        }
        if (mode == OperationManipulating && in_.controlScale) {
            if (state == 36)
                return in_.button == 1 ? Adjust(4, s * u, 0, s * v) : Adjust(4, 0, s * v, 0);
            if (state == 32 && !uniform) return Adjust(4, 0, s * v, 0);
            return Adjust(4, t[0], t[1], t[2]);
        }
        if (FaceMode() && state <= 32) {
            if (uniformKey) return VertexScale(m * v, m * v, m * v);
            return VertexScale(t[0], t[1], t[2]);
        }
        return {};
    }

    Calls VertexMoves() const {
        const bool plane = in_.state == 40 || in_.state == 42;
        if (Perspective())
            return {plane ? Call(DragOp::VertexMove, m * u, 0, m * v)
                          : Call(DragOp::VertexMove, 0, m * v, 0)};
        switch (o) {
            case Front:
                return {plane ? Call(DragOp::VertexMove, m * u, m * v, 0)
                              : Call(DragOp::VertexMove, 0, 0, m * v)};
            case Rear:
                return {plane ? Call(DragOp::VertexMove, -m * u, m * v, 0)
                              : Call(DragOp::VertexMove, 0, 0, -m * v)};
            case Top:
                return {plane ? Call(DragOp::VertexMove, m * u, 0, m * v)
                              : Call(DragOp::VertexMove, 0, -m * v, 0)};
            case Bottom:
                return {plane ? Call(DragOp::VertexMove, -m * u, 0, m * v)
                              : Call(DragOp::VertexMove, 0, m * v, 0)};
            case Right:
                return {plane ? Call(DragOp::VertexMove, 0, m * v, m * u)
                              : Call(DragOp::VertexMove, -m * v, 0, 0)};
            case Left:
                return {plane ? Call(DragOp::VertexMove, 0, m * v, -m * u)
                              : Call(DragOp::VertexMove, m * v, 0, 0)};
            default:
                return {};
        }
    }

    const DragInput& in_;
    DragFactors f_;
    float m, s, r, u, v, du, dv;
    int32_t o, mode;
};

}  // namespace

DragFactors DragFactorsFor(int32_t projection, float fieldOfView) {
    if (projection == 0) return {0.0003f, 0.00003f, 0.0002f};
    return {fieldOfView * 0.0003f / 7, fieldOfView * 0.00003f / 7, fieldOfView * 0.0002f / 7};
}

float DragAcceleration(float t) {
    return float(double(t) * std::pow(10.0, std::fabs(double(t)) / 40000.0));
}

std::vector<DragCall> PlanDrag(const DragInput& in) {
    return Planner(in).Plan();
}

}  // namespace ZintraEditport
