// Mouse navigation: a drag's steps into camera changes by the shift
// state's pair of actions, and the on-screen controls' parts into camera
// steps (walk) or velocities (fly).
#include "ViewportInternal.h"

#include <cmath>

namespace ZintraViewport {

// Does nothing unless the button being dragged is the navigation button. The shift state is a sum
// of Shift 1, Ctrl 2 and Alt 4, so each value of 4 or more lands in the default. The horizontal
// action runs first, and the vertical one then starts from the state it left.
void Viewport::NavigateMouseDrag(float& StepX, float& StepY) {
    if (w_->intDragButton == 0 || w_->intDragButton != NavMouseButton()) return;
    int32_t h, v;
    switch (w_->intDragShift) {
        case 0:
            h = w_->NavMouseX_, v = w_->NavMouseY_;
            break;
        case 1:
            h = w_->NavMouseShiftX_, v = w_->NavMouseShiftY_;
            break;
        case 2:
            h = w_->NavMouseCtrlX_, v = w_->NavMouseCtrlY_;
            break;
        case 3:
            h = w_->NavMouseShiftCtrlX_, v = w_->NavMouseShiftCtrlY_;
            break;
        default:
            return;  // Alt held
    }
    ApplyMouseNavigation(h, StepX);
    ApplyMouseNavigation(v, StepY);
}

// Walk adds a step to the camera for each call, while fly sets a velocity from d.
void Viewport::ApplyMouseNavigation(int32_t Action, float d) {
    const bool walk = w_->MouseNavigationMode_ == ztrWalk;
    // Fly mode's dead zone.
    if (!walk && w_->NavMouseSensitivity_ != 0 && !(std::fabs(d) > float(w_->NavMouseSensitivity_)))
        return;
    const int32_t m = w_->MouseNavigationMethod_;
    // Copies of the current velocities, so that a fly action can replace one component and hand
    // the other two back unchanged.
    const ZintraSG::ZGXVector v = w_->udtCameraVelocity, r = w_->udtCameraRotationalVelocity;
    const ZintraSG::ZGXVector C = w_->cameraPosition_;
    const ZintraSG::ZGXVector S{w_->SceneOriginX_, w_->SceneOriginY_, w_->SceneOriginZ_};
    auto move = [&](float x, float y, float z) { AddCameraMovement(x, y, z, m); };
    // Rotations in the camera's own place: about its position with glide,
    // and with advance, where the origin does not count, about (0, 0, 0).
    auto turn = [&](float x, float y, float z) {
        if (m == ztrGlide)
            AddCameraRotation(x, y, z, C.x, C.Y, C.Z, ztrGlide);
        else
            AddCameraRotation(x, y, z, 0, 0, 0, ztrAdvance);
    };
    // The fly counterpart of turn: it takes the whole rotational velocity, so callers pass the
    // components of r that they mean to keep.
    auto spin = [&](float x, float y, float z) {
        if (m == ztrGlide)
            SetCameraRotationalVelocity(x, y, z, C.x, C.Y, C.Z, ztrGlide);
        else
            SetCameraRotationalVelocity(x, y, z, 0, 0, 0, ztrAdvance);
    };
    // Turns about the scene origin instead of the camera. In walk mode x, y and z are an amount to
    // add; in fly mode they are the full new velocity, which is why the cases below pass different
    // arguments for the two.
    auto encircle = [&](float x, float y, float z) {
        if (walk)
            AddCameraRotation(x, y, z, S.x, S.Y, S.Z, m);
        else
            SetCameraRotationalVelocity(x, y, z, S.x, S.Y, S.Z, m);
    };
    switch (Action) {
        case ztrMoveX:
            // For d = 50, walk moves by -0.1 along X at once, while fly sets the X velocity to
            // -0.5 and keeps Y and Z.
            walk ? move(-0.002f * d, 0, 0) : SetCameraVelocity(-0.01f * d, v.Y, v.Z, m);
            break;
        case ztrMoveY:
            walk ? move(0, 0.002f * d, 0) : SetCameraVelocity(v.x, 0.01f * d, v.Z, m);
            break;
        case ztrMoveZ:
            walk ? move(0, 0, 0.002f * d) : SetCameraVelocity(v.x, v.Y, 0.01f * d, m);
            break;
        case ztrRotateX:
            // Fly mode's X keeps the camera position and the current method.
            walk ? turn(-0.0002f * d, 0, 0)
                 : SetCameraRotationalVelocity(-0.001f * d, r.Y, r.Z, C.x, C.Y, C.Z, m);
            break;
        case ztrRotateY:
            walk ? turn(0, -0.0002f * d, 0) : spin(r.x, -0.001f * d, r.Z);
            break;
        case ztrRotateZ:
            walk ? turn(0, 0, -0.0002f * d) : spin(r.x, r.Y, -0.001f * d);
            break;
        case ztrEncircleX:
            walk ? encircle(-0.0002f * d, 0, 0) : encircle(-0.001f * d, r.Y, r.Z);
            break;
        case ztrEncircleY:
            walk ? encircle(0, -0.0002f * d, 0) : encircle(r.x, -0.001f * d, r.Z);
            break;
        case ztrEncircleZ:
            walk ? encircle(0, 0, -0.0002f * d) : encircle(r.x, r.Y, -0.001f * d);
            break;
        case ztrZoom: {
            // Any projection other than perspective zooms with a factor ten times as large: d =
            // 100 gives a walk step of 0.02 in perspective and 0.2 otherwise.
            const bool perspective = w_->ProjectionType_ == 0;
            if (walk)
                AddCameraZoom((perspective ? 0.0002f : 0.002f) * d);
            else
                SetCameraZoomVelocity((perspective ? 0.0001f : 0.001f) * d);
            break;
        }
        default:
            break;
    }
}

// Turns a drag on an on-screen control into camera changes, by the part's code from 1 to 10. Any
// other code returns with the steps untouched.
void Viewport::ApplyNavControlDrag(float& StepX, float& StepY) {
    const int32_t code = w_->udtNavControl;
    if (code < 1 || code > 10) return;
    // Parts 7, 8 and 10 each follow a mode setting of their own, part 10 sharing the mouse's; the
    // others share the primary mode. One part can therefore walk while another flies.
    const int32_t mode = code == 7    ? w_->NavControlGlideMode_
                         : code == 8  ? w_->NavControlAdvanceMode_
                         : code == 10 ? w_->MouseNavigationMode_
                                      : w_->NavControlPrimaryMode_;
    const bool perspective = w_->ProjectionType_ == 0;
    const float H = StepX, V = StepY;
    const ZintraSG::ZGXVector O{w_->SceneOriginX_, w_->SceneOriginY_, w_->SceneOriginZ_};
    auto move = [&](float x, float y, float z, int32_t method) {
        AddCameraMovement(x, y, z, method);
    };
    if (mode == ztrWalk) {
        // Orbits use glide whatever the navigation method is set to, because advance ignores the
        // origin and could not circle the scene's.
        auto orbit = [&](float x, float y, float z) {
            AddCameraRotation(x, y, z, O.x, O.Y, O.Z, ztrGlide);
        };
        // Parts 4 and 5 move level with the scene in perspective, but along the camera's own
        // tilted axes in other projections.
        const int32_t plates = perspective ? ztrGlide : ztrAdvance;
        switch (code) {
            case 1:
                orbit(-V * 0.0002f, 0, 0);
                break;
            case 2:
                orbit(0, -H * 0.0002f, 0);
                break;
            case 3:
                orbit(0, 0, -H * 0.0002f);
                break;
            case 9:
                orbit(-V * 0.0002f, -H * 0.0002f, 0);
                break;
            case 4:
                move(-H * 0.002f, 0, V * 0.002f, plates);
                break;
            case 5:
                move(-H * 0.002f, V * 0.002f, 0, plates);
                break;
            case 6:
                // Perspective uses only the vertical drag here; other projections also turn the
                // horizontal drag into movement along Z.
                if (perspective)
                    move(0, V * 0.002f, 0, ztrGlide);
                else
                    move(0, V * 0.002f, -H * 0.002f, ztrAdvance);
                break;
            case 7: {
                move(0, 0, V * 0.002f, ztrGlide);
                // About the position the movement just left the camera at.
                const ZintraSG::ZGXVector C = w_->cameraPosition_;
                AddCameraRotation(0, -H * 0.0002f, 0, C.x, C.Y, C.Z, ztrGlide);
                break;
            }
            case 8:
                // Advance turns the camera in place, so the position need not be read again after
                // the movement, and the zero origin has no effect.
                move(0, 0, V * 0.002f, ztrAdvance);
                AddCameraRotation(0, -H * 0.0002f, 0, 0, 0, 0, ztrAdvance);
                break;
            case 10:
                AddCameraZoom(V * (perspective ? 0.0002f : 0.002f));
                break;
            default:
                break;
        }
        // The steps are spent once walked, so clearing them keeps the caller from applying the
        // same distance twice. The fly branch leaves them as they are, since it sets velocities
        // instead of adding to the camera.
        StepX = StepY = 0;
        return;
    }
    auto spin = [&](float x, float y, float z) {
        SetCameraRotationalVelocity(x, y, z, O.x, O.Y, O.Z, ztrGlide);
    };
    // Each case sets all three components and so drops the velocity on the axes it does not use,
    // unlike the mouse actions, which keep the others.
    switch (code) {
        case 1:
            spin(-V * 0.0002f, 0, 0);
            break;
        case 2:
            spin(0, -H * 0.0002f, 0);
            break;
        case 3:
            spin(0, 0, -H * 0.0002f);
            break;
        case 9:
            spin(-V * 0.0002f, -H * 0.0002f, 0);
            break;
        case 4:
            SetCameraVelocity(H * 0.002f, 0, V * 0.002f, ztrGlide);
            break;
        case 5:
            SetCameraVelocity(-H * 0.002f, V * 0.002f, 0, ztrGlide);
            break;
        case 6:
            SetCameraVelocity(0, V * 0.002f, -H * 0.002f, ztrGlide);
            break;
        case 7: {
            // With H = 40 and V = -30, the camera gets a forward velocity of -0.3 and a turn about
            // Y of -0.04, around the place where it stands now.
            SetCameraVelocity(0, 0, V * 0.01f, ztrGlide);
            const ZintraSG::ZGXVector C = w_->cameraPosition_;
            SetCameraRotationalVelocity(0, -H * 0.001f, 0, C.x, C.Y, C.Z, ztrGlide);
            break;
        }
        case 8:
            SetCameraVelocity(0, 0, V * 0.01f, ztrAdvance);
            SetCameraRotationalVelocity(0, -H * 0.001f, 0, 0, 0, 0, ztrAdvance);
            break;
        case 10:
            SetCameraZoomVelocity(V * (perspective ? 0.0001f : 0.001f));
            break;
        default:
            break;
    }
}

// Passing an empty pointer brings back the Qt service on the next call of Cursor().
void Viewport::SetCursorService(std::shared_ptr<ztrcommon::CursorService> cursor) {
    w_->cursor_ = std::move(cursor);
}

// Creates the default service on first use. The control holds the service through its shared
// pointer, so do not keep the reference past a later SetCursorService.
ztrcommon::CursorService& Viewport::Cursor() {
    if (!w_->cursor_) w_->cursor_ = ztrcommon::QtCursorService();
    return *w_->cursor_;
}

}  // namespace ZintraViewport
