// The tests' one door to the control's workings: the navigation state, the
// device and scene-graph objects it made, and the steps under its methods.
#pragma once

#include "ZintraViewport/Viewport.h"

#include <utility>

namespace ZintraViewport {

struct ViewportTestAccess {
    Viewport& v;
    int32_t& udtNavControl = v.udtNavControl;
    float& sngStepY = v.sngStepY;
    float& sngTotalY = v.sngTotalY;
    float& sngNavMouseLastX = v.sngNavMouseLastX;
    float& sngNavMouseLastY = v.sngNavMouseLastY;
    bool& blnRecreateDevice = v.blnRecreateDevice;
    bool& blnPickFallback = v.blnPickFallback;
    int32_t& ViewOrientation = v.ViewOrientation;
    com::Ref<ZintraSG::ZintraDevice2>& rmdDevice = v.rmdDevice;
    com::Ref<ZintraSG::ZintraSceneGraph>& SceneGraph = v.SceneGraph;
    GroupRef& NavControlScene = v.NavControlScene;
    GroupRef& NavControlFrame = v.NavControlFrame;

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
