// The tests' one door to the control's workings: the navigation state, the
// device and scene-graph objects it made, and the steps under its methods.
#pragma once

#include "../../../../src/ViewportWorkings.h"
#include "ZintraViewport/Viewport.h"

#include <utility>

namespace ZintraViewport {

struct ViewportTestAccess {
    Viewport& v;
    int32_t& udtNavControl = v.w_->udtNavControl;
    float& sngStepY = v.w_->sngStepY;
    float& sngTotalY = v.w_->sngTotalY;
    float& sngNavMouseLastX = v.w_->sngNavMouseLastX;
    float& sngNavMouseLastY = v.w_->sngNavMouseLastY;
    bool& blnRecreateDevice = v.w_->blnRecreateDevice;
    bool& blnPickFallback = v.w_->blnPickFallback;
    int32_t& ViewOrientation = v.w_->ViewOrientation;
    com::Ref<ZintraSG::ZintraDevice2>& rmdDevice = v.w_->rmdDevice;
    com::Ref<ZintraSG::ZintraSceneGraph>& SceneGraph = v.w_->SceneGraph;
    GroupRef& NavControlScene = v.w_->NavControlScene;
    GroupRef& NavControlFrame = v.w_->NavControlFrame;

    void ApplyCameraMovement(bool raiseEvent) { v.ApplyCameraMovement(raiseEvent); }
    template <class... A>
    float ProbeCollisionDistance(A&&... a) {
        return v.ProbeCollisionDistance(std::forward<A>(a)...);
    }
    template <class... A>
    float ProbePixelRay(A&&... a) {
        return v.ProbePixelRay(std::forward<A>(a)...);
    }
    void ApplyMouseNavigation(int32_t action, float distance) {
        v.ApplyMouseNavigation(action, distance);
    }
    void ApplyNavControlDrag(float& stepX, float& stepY) { v.ApplyNavControlDrag(stepX, stepY); }
    const QImage& BackgroundSurface() const { return v.BackgroundSurface(); }
    float NavControlScale() const { return v.NavControlScale(); }
    // The window's paint and input events, as the widget delivers them.
    void Paint() { v.Paint(); }
    void OnMouseDown(int16_t b, int16_t s, float x, float y) { v.OnMouseDown(b, s, x, y); }
    void OnMouseUp(int16_t b, int16_t s, float x, float y) { v.OnMouseUp(b, s, x, y); }
    void OnMouseMove(int16_t b, int16_t s, float x, float y) { v.OnMouseMove(b, s, x, y); }
    void OnClick() { v.OnClick(); }
    void OnKeyDown(int16_t key, int16_t shift) { v.OnKeyDown(key, shift); }
    void OnKeyPress(int16_t ascii) { v.OnKeyPress(ascii); }
    void OnKeyUp(int16_t key, int16_t shift) { v.OnKeyUp(key, shift); }
};

inline ViewportTestAccess Internals(Viewport& v) {
    return ViewportTestAccess{v};
}

}  // namespace ZintraViewport
