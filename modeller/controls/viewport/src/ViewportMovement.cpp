// Movement and rotation by an amount, with the collision probe that
// shortens a movement axis by axis or undoes a rotation whole.
#include "ViewportInternal.h"

#include <ztrcommon/Twips.h>

#include <cmath>

namespace ZintraViewport {

using ZintraSG::ZGXCombineAfter;
using ZintraSG::ZGXCombineBefore;
using ZintraSG::ZGXVector;

namespace {

constexpr float kPi = 3.141593f;
// Stands for "nothing in the way". ViewportPicking.cpp keeps its own constant of the same value
// for a ray that misses, and the two must agree: with a smaller value there, a miss would pass the
// probe's "nearer than the best so far" test and count as a hit.
constexpr float kNoHit = 100000000.0f;

// Gives a frame back its orientation when the scope ends, on every path; a
// failure while putting it back is not the error the caller hears of.
class OrientationGuard {
public:
    // The direction and up vector must have been read against the same relative frame before the
    // turn, because they are written back exactly as given.
    OrientationGuard(const GroupRef& frame, const GroupRef& relative, const ZGXVector& dir,
                     const ZGXVector& up)
        : frame_(frame), relative_(relative), dir_(dir), up_(up) {}
    ~OrientationGuard() {
        if (active_)
            com::ResumeNext([&] {
                frame_->SetOrientation(relative_, dir_.x, dir_.Y, dir_.Z, up_.x, up_.Y, up_.Z);
            });
    }
    // Restores now, raising what fails.
    void Restore() {
        // Cleared before the call, so that a restore that fails here raises once and is not tried
        // again by the destructor.
        active_ = false;
        InViewport([&] {
            frame_->SetOrientation(relative_, dir_.x, dir_.Y, dir_.Z, up_.x, up_.Y, up_.Z);
        });
    }
    OrientationGuard(const OrientationGuard&) = delete;
    OrientationGuard& operator=(const OrientationGuard&) = delete;

private:
    GroupRef frame_, relative_;
    ZGXVector dir_, up_;
    bool active_ = true;
};

}  // namespace

// Asks the camera frame itself, in scene coordinates, so that it also sees the moves and turns
// made halfway through a step.
ZGXVector Viewport::LiveCameraPosition() {
    ZGXVector p;
    InViewport([&] { Need(w_->Camera_).GetPosition(w_->Scene_, p); });
    return p;
}

void Viewport::LiveCameraOrientation(ZGXVector& dir, ZGXVector& up) {
    InViewport([&] { Need(w_->Camera_).GetOrientation(w_->Scene_, dir, up); });
}

// Moves along one of the camera's own axes (0 right, 1 up, 2 forward) and writes a shortened L
// back to the caller. With L = -5, an obstacle 3 away and a collision distance of 1, free is 2 and
// L becomes -2. An obstacle already nearer than the collision distance makes free negative, so the
// camera backs away from it.
void Viewport::MoveCameraAxis(float& L, int axis) {
    if (L == 0) return;
    static const int32_t positive[3] = {ztrDirRight, ztrDirUp, ztrDirForward};
    static const int32_t negative[3] = {ztrDirLeft, ztrDirDown, ztrDirBack};
    // Read anew for each axis: a Collision handler may switch it off.
    if (w_->CollisionDetection_) {
        GroupRef frame;
        ObjectRef mesh;
        const float d = ProbeCollisionDistance(
            w_->CollisionSamples_, L > 0 ? positive[axis] : negative[axis], frame, mesh);
        const float free = d - w_->CollisionDistance_;
        if (free < std::fabs(L)) {
            L = L > 0 ? free : -free;
            // Handlers connected directly run before the translation below, while the camera still
            // stands at its old place on this axis.
            emit Collision(frame, mesh);
        }
    }
    const float offset[3] = {axis == 0 ? L : 0, axis == 1 ? L : 0, axis == 2 ? L : 0};
    InViewport([&] {
        Need(w_->Camera_).AddTranslation(ZGXCombineBefore, offset[0], offset[1], offset[2]);
    });
}

// Glide moves level with the scene however the camera is tilted: the camera is levelled for the
// move, then gets its real orientation back. Looking along (0.6, -0.8, 0), a forward step runs
// along +x and keeps its height.
void Viewport::GlideCameraMovement(float& DistanceX, float& DistanceY, float& DistanceZ) {
    ZGXVector D0, U0;
    LiveCameraOrientation(D0, U0);
    {
        OrientationGuard restore(w_->Camera_, w_->Scene_, D0, U0);
        ZGXVector D = D0, U = U0;
        // A camera that looks straight up or down has no heading once Y is dropped. The tiny
        // diagonal gives SetOrientation a direction that is not zero.
        if (D.x == 0 && D.Z == 0) D.x = D.Z = 0.00001f;
        if (U.Y == 0) U.Y = 1;
        // Keeps an upside-down camera upside down while it is levelled, so its right and up axes
        // do not flip for the move.
        const float s = U.Y > 0 ? 1.0f : -1.0f;
        InViewport([&] { Need(w_->Camera_).SetOrientation(w_->Scene_, D.x, 0, D.Z, 0, s, 0); });
        const ZGXVector P0 = LiveCameraPosition();
        MoveCameraAxis(DistanceX, 0);
        MoveCameraAxis(DistanceY, 1);
        MoveCameraAxis(DistanceZ, 2);
        // The axis probes ran with the levelled camera. The check below must look along the real
        // view, so the orientation goes back first.
        restore.Restore();
        if (w_->CollisionDetection_) {
            GroupRef frame;
            ObjectRef mesh;
            const float d =
                ProbeCollisionDistance(w_->CollisionSamples_, ztrDirForward, frame, mesh);
            if (d < w_->CollisionDistance_) {
                // The whole movement goes; shortened values stay written.
                InViewport([&] { w_->Camera_->SetPosition(w_->Scene_, P0.x, P0.Y, P0.Z); });
                emit Collision(frame, mesh);
            }
        }
    }
    ApplyCameraMovement(true);
}

// Advance follows the camera's axes as they are tilted. Each axis is probed from where the one
// before left the camera, so with obstacles near, the order X, Y, Z affects the result.
void Viewport::AdvanceCameraMovement(float& DistanceX, float& DistanceY, float& DistanceZ) {
    MoveCameraAxis(DistanceX, 0);
    MoveCameraAxis(DistanceY, 1);
    MoveCameraAxis(DistanceZ, 2);
    ApplyCameraMovement(true);
}

// Turns the camera about a point by shifting that point to the scene's origin, rotating, and
// shifting back. A camera at (10, 0, 0) turning about (4, 0, 0) is first put at (6, 0, 0), swings
// round at radius 6, and then gets the 4 added again.
void Viewport::GlideCameraRotation(float RotationX, float RotationY, float RotationZ,
                                   float RotationOriginX, float RotationOriginY,
                                   float RotationOriginZ) {
    ZGXVector D0, U0;
    LiveCameraOrientation(D0, U0);
    const ZGXVector P0 = LiveCameraPosition();
    const ZGXVector O{RotationOriginX, RotationOriginY, RotationOriginZ};
    ZintraSG::ZintraGroup2& camera = Need(w_->Camera_);
    InViewport([&] { camera.SetPosition(w_->Scene_, P0.x - O.x, P0.Y - O.Y, P0.Z - O.Z); });
    if (RotationX != 0) {
        ZGXVector R;
        // R is the camera's right-hand axis. It and D0 come from the orientation before any turn,
        // so the X and Z turns use the starting axes, while Y turns about the scene's vertical.
        InViewport([&] { Need(w_->SceneGraph).VectorRotate(R, D0, U0, kPi / 2); });
        InViewport([&] { camera.AddRotation(ZGXCombineAfter, R.x, R.Y, R.Z, RotationX); });
    }
    if (RotationY != 0)
        InViewport([&] { camera.AddRotation(ZGXCombineAfter, 0, 1, 0, RotationY); });
    if (RotationZ != 0)
        InViewport([&] { camera.AddRotation(ZGXCombineAfter, D0.x, D0.Y, D0.Z, RotationZ); });
    // Read again because combining after the frame's transform swings the position as well as the
    // orientation.
    const ZGXVector P1 = LiveCameraPosition();
    InViewport([&] { camera.SetPosition(w_->Scene_, P1.x + O.x, P1.Y + O.Y, P1.Z + O.Z); });
    // Only the final pose is tested, not the arc that leads to it. A collision takes back both
    // orientation and position, since both have changed.
    if (w_->CollisionDetection_ && CheckRotationCollision()) {
        InViewport([&] { camera.SetOrientation(w_->Scene_, D0.x, D0.Y, D0.Z, U0.x, U0.Y, U0.Z); });
        InViewport([&] { camera.SetPosition(w_->Scene_, P0.x, P0.Y, P0.Z); });
    }
    ApplyCameraMovement(true);
}

// Turns about the camera's own axes, each as the turn before left it. The position stays put, so
// the origin arguments are ignored and undoing needs the orientation alone.
void Viewport::AdvanceCameraRotation(float RotationX, float RotationY, float RotationZ, float,
                                     float, float) {
    ZGXVector D0, U0;
    LiveCameraOrientation(D0, U0);
    ZintraSG::ZintraGroup2& camera = Need(w_->Camera_);
    if (RotationX != 0)
        InViewport([&] { camera.AddRotation(ZGXCombineBefore, 1, 0, 0, RotationX); });
    if (RotationY != 0)
        InViewport([&] { camera.AddRotation(ZGXCombineBefore, 0, 1, 0, RotationY); });
    if (RotationZ != 0)
        InViewport([&] { camera.AddRotation(ZGXCombineBefore, 0, 0, 1, RotationZ); });
    if (w_->CollisionDetection_ && CheckRotationCollision())
        InViewport([&] { camera.SetOrientation(w_->Scene_, D0.x, D0.Y, D0.Z, U0.x, U0.Y, U0.Z); });
    ApplyCameraMovement(true);
}

// Casts a grid of Samples by Samples rays and returns the nearest distance, or kNoHit when nothing
// is met or Samples is not positive. Frame and MeshBuilder are written only when something is hit.
float Viewport::ProbeCollisionDistance(int32_t Samples, int32_t Direction, GroupRef& Frame,
                                       ObjectRef& MeshBuilder) {
    if (Samples <= 0) return kNoHit;
    ZGXVector D, U;
    LiveCameraOrientation(D, U);
    // The camera looks the probe's way only for the length of the probe.
    std::optional<OrientationGuard> restore;
    if (Direction != ztrDirForward) {
        ZintraSG::ZintraSceneGraph& sg = Need(w_->SceneGraph);
        ZGXVector dir, up = U, R;
        auto turn = [&](ZGXVector& out, const ZGXVector& v, const ZGXVector& axis, float a) {
            InViewport([&] { sg.VectorRotate(out, v, axis, a); });
        };
        // With D = (0, 0, 1) and U = (0, 1, 0), R is (1, 0, 0) and "down" gives dir (0, -1, 0)
        // with up (0, 0, 1). Up and down must turn the up vector too, or it would lie parallel to
        // the view; the other turns go about U and leave it as it is.
        switch (Direction) {
            case ztrDirBack:
                turn(dir, D, U, kPi);
                break;
            case ztrDirLeft:
                turn(dir, D, U, 3 * kPi / 2);
                break;
            case ztrDirRight:
                turn(dir, D, U, kPi / 2);
                break;
            case ztrDirUp:
                turn(R, D, U, kPi / 2);
                turn(dir, D, R, 3 * kPi / 2);
                turn(up, U, R, 3 * kPi / 2);
                break;
            default:  // down
                turn(R, D, U, kPi / 2);
                turn(dir, D, R, kPi / 2);
                turn(up, U, R, kPi / 2);
                break;
        }
        // Set up before the camera turns, so the old orientation comes back even if the turn or a
        // ray fails.
        restore.emplace(w_->Camera_, w_->Scene_, D, U);
        InViewport([&] {
            Need(w_->Camera_).SetOrientation(w_->Scene_, dir.x, dir.Y, dir.Z, up.x, up.Y, up.Z);
        });
    }
    float best = kNoHit;
    int left, top, width, height;
    RectanglePixels(left, top, width, height);
    GroupRef frame;
    ObjectRef mesh;
    auto sample = [&](int x, int y) {
        const float value = ProbePixelRay(x, y, frame, mesh);
        // Ties keep the earlier sample: columns left to right, each top down.
        if (value < best) {
            best = value;
            Frame = frame;
            MeshBuilder = mesh;
        }
    };
    if (Samples == 1) {
        // One sample looks through the middle of the view.
        sample(ztrcommon::RoundPixels(left + width / 2.0),
               ztrcommon::RoundPixels(top + height / 2.0));
    } else {
        // The grid includes both edges: three samples over a width of 400 look at offsets 0, 200
        // and 400. Dividing by Samples - 1 is why a single sample has its own branch.
        for (int32_t i = 0; i < Samples; ++i)
            for (int32_t j = 0; j < Samples; ++j)
                sample(ztrcommon::RoundPixels(left + double(width) * i / (Samples - 1)),
                       ztrcommon::RoundPixels(top + double(height) * j / (Samples - 1)));
    }
    if (restore) restore->Restore();
    return best;
}

// Looks only forward from the pose just reached, and a hit exactly at the collision distance does
// not count. The event goes out before the caller undoes the turn.
bool Viewport::CheckRotationCollision() {
    GroupRef frame;
    ObjectRef mesh;
    const float d = ProbeCollisionDistance(w_->CollisionSamples_, ztrDirForward, frame, mesh);
    if (!(d < w_->CollisionDistance_)) return false;
    emit Collision(frame, mesh);
    return true;
}

}  // namespace ZintraViewport
