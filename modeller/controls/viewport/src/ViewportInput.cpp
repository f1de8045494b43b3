// The window's key, click and mouse notifications: key navigation into
// camera velocities, the mouse drag that navigates (with the cursor hidden
// and, where the platform lets it, held near the screen centre), and the control's own input
// events. Every step traps its errors; one that the handler cannot cure halts the control and ends
// the notification without its event.
#include "ViewportInternal.h"

#include <win/Clock.h>
#include <ztrcommon/Twips.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZintraViewport {

namespace {

// The key properties in the order a key is matched against them.
enum KeyKind { kMove, kRotate, kEncircle, kZoom };
struct KeyRole;

}  // namespace

struct KeyTable {
    // The control's state, where the key properties are kept.
    using Fields = Viewport::Workings;
    static const KeyRole roles[20];
};

namespace {

struct KeyRole {
    int32_t KeyTable::Fields::*property;
    KeyKind kind;
    int axis;    // 0 X, 1 Y, 2 Z
    float sign;  // of the velocity a key-down sets
};

}  // namespace

const KeyRole KeyTable::roles[20] = {
    {&KeyTable::Fields::KeyMoveBack_, kMove, 2, -1},
    {&KeyTable::Fields::KeyMoveForward_, kMove, 2, 1},
    {&KeyTable::Fields::KeyMoveLeft_, kMove, 0, -1},
    {&KeyTable::Fields::KeyMoveRight_, kMove, 0, 1},
    {&KeyTable::Fields::KeyMoveUp_, kMove, 1, 1},
    {&KeyTable::Fields::KeyMoveDown_, kMove, 1, -1},
    {&KeyTable::Fields::KeyRotateXCCW_, kRotate, 0, -1},
    {&KeyTable::Fields::KeyRotateXCW_, kRotate, 0, 1},
    {&KeyTable::Fields::KeyRotateYCCW_, kRotate, 1, -1},
    {&KeyTable::Fields::KeyRotateYCW_, kRotate, 1, 1},
    {&KeyTable::Fields::KeyRotateZCCW_, kRotate, 2, -1},
    {&KeyTable::Fields::KeyRotateZCW_, kRotate, 2, 1},
    {&KeyTable::Fields::KeyEncircleXCCW_, kEncircle, 0, -1},
    {&KeyTable::Fields::KeyEncircleXCW_, kEncircle, 0, 1},
    {&KeyTable::Fields::KeyEncircleYCCW_, kEncircle, 1, -1},
    {&KeyTable::Fields::KeyEncircleYCW_, kEncircle, 1, 1},
    {&KeyTable::Fields::KeyEncircleZCCW_, kEncircle, 2, -1},
    {&KeyTable::Fields::KeyEncircleZCW_, kEncircle, 2, 1},
    {&KeyTable::Fields::KeyZoomIn_, kZoom, 0, 1},
    {&KeyTable::Fields::KeyZoomOut_, kZoom, 0, -1},
};

namespace {

float& Component(ZintraSG::ZGXVector& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.Y : v.Z;
}

}  // namespace

int Viewport::MatchNavKey(int16_t KeyCode) const {
    // Code 0 names no key (a key without a virtual-key number arrives so).
    if (KeyCode == 0) return -1;
    for (int i = 0; i < 20; ++i) {
        const int32_t value = (*w_).*KeyTable::roles[i].property;
        // A value that does not fit a key code matches no key.
        if (value < std::numeric_limits<int16_t>::min() ||
            value > std::numeric_limits<int16_t>::max())
            continue;
        if (int16_t(value) == KeyCode) return i;
    }
    return -1;
}

void Viewport::OnKeyDown(int16_t KeyCode, int16_t Shift) {
    const int16_t key = KeyCode;
    if (!ContainerStep([&] {
            const int i = MatchNavKey(key);
            if (i < 0) return;
            const KeyRole& role = KeyTable::roles[i];
            switch (role.kind) {
                case kMove: {
                    ZintraSG::ZGXVector v = w_->udtCameraVelocity;
                    Component(v, role.axis) = role.sign * w_->KeyVelocityMove_;
                    SetCameraVelocity(v.x, v.Y, v.Z, w_->KeyNavigationMethod_);
                    break;
                }
                case kRotate:
                case kEncircle: {
                    ZintraSG::ZGXVector r = w_->udtCameraRotationalVelocity;
                    Component(r, role.axis) = role.sign * w_->KeyVelocityRotate_;
                    const ZintraSG::ZGXVector o =
                        role.kind == kRotate
                            ? w_->cameraPosition_
                            : ZintraSG::ZGXVector{w_->SceneOriginX_, w_->SceneOriginY_,
                                                  w_->SceneOriginZ_};
                    SetCameraRotationalVelocity(r.x, r.Y, r.Z, o.x, o.Y, o.Z,
                                                w_->KeyNavigationMethod_);
                    break;
                }
                case kZoom:
                    SetCameraZoomVelocity(role.sign * w_->KeyVelocityZoom_);
                    break;
            }
        }))
        return;
    ContainerStep([&] { emit KeyDown(KeyCode, Shift); });
}

void Viewport::OnKeyUp(int16_t KeyCode, int16_t Shift) {
    const int16_t key = KeyCode;
    if (!ContainerStep([&] {
            const int i = MatchNavKey(key);
            if (i < 0) return;
            const KeyRole& role = KeyTable::roles[i];
            switch (role.kind) {
                case kMove: {
                    ZintraSG::ZGXVector v = w_->udtCameraVelocity;
                    Component(v, role.axis) = 0;
                    SetCameraVelocity(v.x, v.Y, v.Z, w_->KeyNavigationMethod_);
                    break;
                }
                case kRotate:
                case kEncircle: {
                    // Released encircle keys too leave the camera position as
                    // the origin.
                    ZintraSG::ZGXVector r = w_->udtCameraRotationalVelocity;
                    Component(r, role.axis) = 0;
                    const ZintraSG::ZGXVector o = w_->cameraPosition_;
                    SetCameraRotationalVelocity(r.x, r.Y, r.Z, o.x, o.Y, o.Z,
                                                w_->KeyNavigationMethod_);
                    break;
                }
                case kZoom:
                    SetCameraZoomVelocity(0);
                    break;
            }
        }))
        return;
    ContainerStep([&] { emit KeyUp(KeyCode, Shift); });
}

void Viewport::OnKeyPress(int16_t KeyAscii) {
    ContainerStep([&] { emit KeyPress(KeyAscii); });
}

void Viewport::OnClick() {
    ContainerStep([&] { emit Click(); });
}

void Viewport::OnDblClick() {
    ContainerStep([&] { emit DblClick(); });
}

// ---- mouse ----

namespace {

// Bounds of the drag accumulators: the acceleration 10^(|total| / 40000)
// stays below 10^30 and every step stays finite.
constexpr double kTotalLimit = 1.2e6;
constexpr double kStepLimit = 1e30;

float Bounded(double v, double limit) {
    return float(std::clamp(v, -limit, limit));
}

int32_t Pixel(float twips) {
    return ztrcommon::RoundPixels(ztrcommon::kTwips.ToPixels(twips));
}

}  // namespace

void Viewport::HideCursor() {
    if (w_->cursorHidden_) return;
    Cursor().Show(false);
    w_->cursorHidden_ = true;
}

void Viewport::RestoreCursor(std::optional<QPointF> release) {
    // A release taken after the hand moved the pointer on leaves it there.
    const bool held = w_->dragCursor_.WarpsHold() &&
                      (!release || w_->dragCursor_.StillAtRelease(Cursor(), *release));
    w_->dragCursor_.End();
    if (!w_->cursorHidden_) return;
    w_->cursorHidden_ = false;
    // Where a warp did not hold, the pointer is where the hand put it.
    if (w_->cursorWarped_ && held) Cursor().Warp(w_->udtPressCursor);
    w_->cursorWarped_ = false;
    Cursor().Show(true);
}

int32_t Viewport::NavControlAt(int32_t PixelX, int32_t PixelY) {
    // No controls built (design time): nothing to hit.
    if (!w_->NavControlScene) return 0;
    InViewport([&] { w_->NavControlScene->AddChild(w_->Camera_); });
    Finally back([&] { Need(w_->Scene_).AddChild(w_->Camera_); });
    GroupRef frame;
    ObjectRef mesh;
    int32_t face = 0;
    float wx = 0, wy = 0, wz = 0;
    PickByViewport(w_->NavControlScene, PixelX, PixelY, true, false, frame, mesh, face, wx, wy, wz);
    if (!frame || !mesh) return 0;
    return InViewport([&] { return mesh->GetAppData(); });
}

void Viewport::ApplyCenterNavigation(int16_t Shift, const GroupRef& picked) {
    if (w_->ProjectionType_ == 0) {
        SetNavMouseX(picked ? ztrEncircleY : ztrNavigationDisable);
        SetNavMouseY(picked ? ztrEncircleX : ztrMoveZ);
        if (picked) {
            ZintraSG::ZGXVector p;
            if (!picked.Is(w_->Scene_.Get()))
                InViewport([&] { picked->GetPosition(w_->Scene_, p); });
            SetSceneOriginX(p.x);
            SetSceneOriginY(p.Y);
            SetSceneOriginZ(p.Z);
        }
        SetMouseNavigationMethod(picked ? ztrGlide : ztrAdvance);
        SetMouseNavigationMode(ztrWalk);
        if (Shift == 3)
            SetMouseNavigationMethod(ztrAdvance);
        else if (Shift != 0)
            SetMouseNavigationMethod(ztrGlide);
        SetNavMouseShiftX(ztrMoveX);
        SetNavMouseShiftY(ztrMoveY);
        SetNavMouseCtrlX(ztrRotateY);
        SetNavMouseCtrlY(ztrMoveZ);
        SetNavMouseShiftCtrlX(ztrNavigationDisable);
        SetNavMouseShiftCtrlY(ztrMoveZ);
    } else {
        SetNavMouseX(picked ? ztrNavigationDisable : ztrMoveX);
        SetNavMouseY(picked ? ztrZoom : ztrMoveY);
        SetMouseNavigationMode(ztrWalk);
        SetNavMouseCtrlX(ztrNavigationDisable);
        SetNavMouseCtrlY(ztrZoom);
        SetNavMouseShiftX(ztrMoveX);
        SetNavMouseShiftY(ztrMoveY);
        SetNavMouseShiftCtrlX(ztrNavigationDisable);
        SetNavMouseShiftCtrlY(ztrZoom);
        SetMouseNavigationMethod(ztrAdvance);
    }
}

void Viewport::StartDrag(int16_t Button, int16_t Shift, float x, float Y) {
    emit BeginNavigating(w_->udtNavControl);
    w_->udtPressCursor = Cursor().Pos();
    HideCursor();
    // Each move counts from the previous one; the cursor sits at the centre
    // only where the warp shows in the events (DragCursor).
    w_->dragCursor_.Begin(QPointF(x, Y), w_->udtPressCursor);
    if (w_->dragCursor_.Park(Cursor())) w_->cursorWarped_ = true;
    w_->sngNavMouseLastX = x;
    w_->sngNavMouseLastY = Y;
    w_->intDragButton = Button;
    w_->intDragShift = Shift;
    w_->sngStepX = w_->sngStepY = w_->sngTotalX = w_->sngTotalY = 0;
    RenderScene();
}

void Viewport::OnMouseDown(int16_t Button, int16_t Shift, float x, float Y) {
    // A quick click after a move that the 33 ms step dropped: the host's hover
    // must see where the pointer is before the press selects by it.
    if (w_->moveDropped_ && w_->intDragButton == 0) ProcessMove(0, Shift, x, Y);
    const int32_t px = Pixel(x), py = Pixel(Y);
    if (!ContainerStep([&] {
            w_->sngSavedSceneOriginX = w_->SceneOriginX_;
            w_->sngSavedSceneOriginY = w_->SceneOriginY_;
            w_->sngSavedSceneOriginZ = w_->SceneOriginZ_;
        }))
        return;
    GroupRef picked;
    if (Button == ztrLeft) {
        if (!ContainerStep([&] { w_->udtNavControl = NavControlAt(px, py); })) return;
    } else if (Button == ztrCenter && w_->CenterNavigation_) {
        if (!ContainerStep([&] {
                ObjectRef mesh;
                int32_t face = 0;
                float wx = 0, wy = 0, wz = 0;
                bool wanted = false;
                PickByRay(w_->Scene_, px, py, true, true, picked, mesh, face, wx, wy, wz, wanted);
                if (!picked && wanted) {
                    PickByViewport(w_->Scene_, px, py, true, true, picked, mesh, face, wx, wy, wz);
                    w_->blnPickFallback = true;
                }
            }))
            return;
    }
    if (w_->udtNavControl != 0) {
        w_->blnNavigating = true;
    } else if (Button == NavMouseButton() && w_->CenterNavigation_) {
        if (!ContainerStep([&] { ApplyCenterNavigation(Shift, picked); })) return;
        w_->blnNavigating = true;
    }
    if (w_->blnNavigating && w_->intDragButton == 0) {
        ContainerStep([&] { StartDrag(Button, Shift, x, Y); });
        return;
    }
    ContainerStep([&] { emit MouseDown(Button, Shift, x, Y); });
}

void Viewport::OnMouseMove(int16_t Button, int16_t Shift, float x, float Y) {
    const uint32_t now = win::TickCount();
    // Unsigned: the difference stays right when the tick count wraps.
    if (now - w_->lngLastMoveTime < 33) {
        w_->moveDropped_ = true;
        return;
    }
    w_->lngLastMoveTime = now;
    ProcessMove(Button, Shift, x, Y);
}

void Viewport::ProcessMove(int16_t Button, int16_t Shift, float x, float Y) {
    w_->moveDropped_ = false;
    if (w_->blnNavigating && w_->intDragButton != 0) {
        if (!ContainerStep([&] {
                if (w_->sngNavMouseLastX == -1 || w_->sngNavMouseLastY == -1) {
                    w_->sngStepX = w_->sngStepY = w_->sngTotalX = w_->sngTotalY = 0;
                    return;
                }
                const QPointF at = w_->dragCursor_.Follow(QPointF(x, Y));
                w_->sngStepX =
                    Bounded(double(w_->sngStepX) + w_->sngNavMouseLastX - at.x(), kStepLimit);
                w_->sngStepY =
                    Bounded(double(w_->sngStepY) + w_->sngNavMouseLastY - at.y(), kStepLimit);
                w_->sngTotalX = Bounded(double(w_->sngTotalX) + w_->sngStepX, kTotalLimit);
                w_->sngTotalY = Bounded(double(w_->sngTotalY) + w_->sngStepY, kTotalLimit);
                w_->sngStepX = Bounded(
                    w_->sngStepX * std::pow(10.0, std::fabs(w_->sngTotalX) / 40000.0), kStepLimit);
                w_->sngStepY = Bounded(
                    w_->sngStepY * std::pow(10.0, std::fabs(w_->sngTotalY) / 40000.0), kStepLimit);
                w_->sngNavMouseLastX = float(at.x());
                w_->sngNavMouseLastY = float(at.y());
                // Far from the centre the cursor is brought back there, so that
                // the drag can go on past the screen's edge.
                if (w_->dragCursor_.Recentre(Cursor())) w_->cursorWarped_ = true;
            }))
            return;
        if (!ContainerStep([&] {
                if (w_->udtNavControl == 0) {
                    NavigateMouseDrag(w_->sngStepX, w_->sngStepY);
                    if (w_->MouseNavigationMode_ == ztrWalk) w_->sngStepX = w_->sngStepY = 0;
                } else {
                    ApplyNavControlDrag(w_->sngStepX, w_->sngStepY);
                }
            }))
            return;
        ContainerStep([&] { RenderScene(); });
        return;
    }
    w_->blnHighlightPointer = false;
    if (!ContainerStep([&] { emit MouseMove(Button, Shift, x, Y); })) return;
    // The host chose the pointer in its handler.
    if (w_->blnHighlightPointer) return;
    ContainerStep([&] {
        if (!w_->NavControlScene) return;
        const int32_t code = NavControlAt(Pixel(x), Pixel(Y));
        if (code == 0) {
            SetMousePointer(w_->lngMousePointer);
            return;
        }
        int32_t pointer = w_->lngMousePointer;
        switch (code) {
            case 1:
            case 2:
            case 3:
            case 9:
                pointer = 2;
                break;  // cross-hair
            case 4:
            case 5:
            case 7:
            case 8:
                pointer = 5;
                break;  // size all
            case 6:
                pointer = 7;
                break;  // size north-south
            case 10:
                pointer = 10;
                break;  // up arrow
            default:
                break;
        }
        w_->shownPointer_ = pointer;
        WindowChanged();
    });
}

void Viewport::OnMouseUp(int16_t Button, int16_t Shift, float x, float Y) {
    if (!ContainerStep([&] {
            SetSceneOriginX(w_->sngSavedSceneOriginX);
            SetSceneOriginY(w_->sngSavedSceneOriginY);
            SetSceneOriginZ(w_->sngSavedSceneOriginZ);
        }))
        return;
    if (!(w_->blnNavigating && w_->intDragButton != 0)) {
        ContainerStep([&] { emit MouseUp(Button, Shift, x, Y); });
        return;
    }
    w_->sngNavMouseLastX = w_->sngNavMouseLastY = -1;
    w_->intDragButton = w_->intDragShift = 0;
    // The cursor comes back first, so that no failure below leaves it hidden.
    RestoreCursor(QPointF(x, Y));
    if (!ContainerStep([&] {
            SetCameraVelocity(0, 0, 0, ztrGlide);
            SetCameraRotationalVelocity(0, 0, 0, 0, 0, 0, ztrGlide);
            SetCameraZoomVelocity(0);
        }))
        return;
    w_->udtNavControl = 0;
    w_->blnNavigating = false;
    if (!ContainerStep([&] { RenderSceneCorrectTranslucency(); })) return;
    ContainerStep([&] { emit EndNavigating(); });
}

}  // namespace ZintraViewport
