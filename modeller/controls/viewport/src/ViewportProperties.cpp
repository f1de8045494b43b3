// What writing each property does beyond storing it. A live write acts on
// the device, viewport or scene graph only when the control has one: before
// the run-time start-up (InitProperties at run time) there is nothing to act
// on, and the value waits for the device set-up, which reads it.
#include "ViewportInternal.h"

#include <ztrcommon/Twips.h>

#include <limits>

namespace ZintraViewport {

namespace {

// A value outside -32768 to 32767 raises Overflow: 32767 passes and 32768 does not. SetBorderStyle
// calls this before it stores anything, so a refused border style leaves the old one in force.
void Check16(int32_t value) {
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        com::Raise(com::err::Overflow, kLocation);
}

}  // namespace

// The number is kept in Direct3DDevice_ even when StartDevice answers with the program's device,
// so the view's own setting is not lost. No device is made here: blnRecreateDevice makes a later
// frame do it, with the GUID stored here.
void Viewport::SetDirect3DDevice(int32_t v) {
    InViewport([&] {
        w_->Direct3DDevice_ = v;
        w_->blnRecreateDevice = true;
        // The device the user chose for the program outranks a view's own.
        w_->udtActiveDevice.GUID = StartDevice(v);
    });
}

// Only the active GUID changes. Direct3DDevice_ keeps its number, so the two can name different
// devices. SetProgramDevice uses this call to move living views to the program's device.
void Viewport::SetDirect3DDeviceGUID(const std::string& v) {
    InViewport([&] {
        w_->udtActiveDevice.GUID = v;
        w_->blnRecreateDevice = true;
    });
}

void Viewport::SetBackColor(int32_t v) {
    InViewport([&] {
        w_->backColor_ = v;
        WindowChanged();
        if (RealUserMode()) {
            // The resolved colour holds red in the low byte, then green, then blue. For 0x00FF8000
            // the three lines take out 0, 128 and 255, which go to the scene as 0.0, about 0.502
            // and 1.0.
            const int32_t c = ResolveOleColor(v);
            const float red = float(double(c % 256) / 255);
            const float green = float(double((c / 256) % 256) / 255);
            const float blue = float(double(c / 65536) / 255);
            if (w_->Scene_) w_->Scene_->SetSceneBackgroundRGB(red, green, blue);
        }
        Changed("BackColor");
    });
}

void Viewport::SetEnabled(bool v) {
    w_->Enabled_ = v;
    WindowChanged();
    // RenderScene returns at once while Enabled_ is false, so the field has to be stored before
    // this call.
    if (v && RealUserMode()) RenderScene();
    Changed("Enabled");
}

void Viewport::SetBorderStyle(int32_t v) {
    Check16(v);
    w_->borderStyle_ = v;
    WindowChanged();
    Changed("BorderStyle");
}

void Viewport::SetMouseIcon(const QImage& v) {
    w_->mouseIcon_ = v;
    WindowChanged();
    Changed("MouseIcon");
}

void Viewport::SetMousePointer(int32_t v) {
    w_->lngMousePointer = v;
    Check16(v);
    w_->shownPointer_ = v;
    WindowChanged();
    Changed("MousePointer");
}

void Viewport::SetHighlightPointer(int32_t v) {
    // Only the shown pointer changes. lngMousePointer keeps the value that SetMousePointer gave
    // it.
    w_->blnHighlightPointer = true;
    Check16(v);
    w_->shownPointer_ = v;
    WindowChanged();
}

void Viewport::SetScene(const GroupRef& v) {
    InViewport([&] {
        // Outside run time the scene is not stored at all, and no change is reported.
        if (!RealUserMode()) return;
        // The camera is a child of the scene it views, so it leaves the old scene before Scene_ is
        // overwritten. Writing the same scene again removes and adds it, which leaves it a child
        // once. A null scene leaves the camera detached until the next write.
        if (w_->Scene_ && w_->Camera_) w_->Scene_->DeleteChild(w_->Camera_);
        w_->Scene_ = v;
        if (w_->Scene_ && w_->Camera_) w_->Scene_->AddChild(w_->Camera_);
        Changed("Scene");
    });
}

void Viewport::SetSceneOverlay(const GroupRef& v) {
    InViewport([&] {
        w_->SceneOverlay_ = v;
        Changed("SceneOverlay");
    });
}

// The three navigation-control switches: store, rebuild the pieces and
// place them.
void Viewport::SetNavControlSwitch(bool& field, bool v, const char* name) {
    InViewport([&] {
        // The reference points at one of the three members of w_, so the new value is in place
        // before the rebuild. RenderFrameSteps tests the same members to decide whether
        // NavControlScene is drawn.
        field = v;
        if (RealUserMode() && w_->SceneGraph) {
            BuildNavigationControls();
            ApplyCameraMovement(true);
        }
        Changed(name);
    });
}

void Viewport::SetNavControlPrimary(bool v) {
    SetNavControlSwitch(w_->NavControlPrimary_, v, "NavControlPrimary");
}

void Viewport::SetNavControlGlide(bool v) {
    SetNavControlSwitch(w_->NavControlGlide_, v, "NavControlGlide");
}

void Viewport::SetNavControlAdvance(bool v) {
    SetNavControlSwitch(w_->NavControlAdvance_, v, "NavControlAdvance");
}

void Viewport::SetAntiAlias(int32_t v) {
    w_->AntiAlias_ = v;
    // The factor sets how large an image ReduceAntiAlias works from, so the device is made again
    // before the next frame is drawn with it.
    w_->blnRecreateDevice = true;
    Changed("AntiAlias");
}

void Viewport::SetProjectionType(int32_t v) {
    InViewport([&] {
        w_->ProjectionType_ = v;
        if (RealUserMode() && w_->rmvViewport) {
            w_->rmvViewport->SetProjection(v);
            BuildLogo();
        }
        Changed("ProjectionType");
    });
}

void Viewport::SetExposeDDSurface(bool v) {
    InViewport([&] {
        if (!RealUserMode() || !w_->SceneGraph) {
            w_->ExposeDDSurface_ = v;
        } else {
            // ExposeDDSurface_ keeps its old value here, because the present device was made for
            // it and RenderFrameSteps branches on it. The new value waits in its own field, with
            // the pending flag to mark it.
            w_->blnExposeDDSurfaceNew_ = v;
            w_->blnRecreateDevice = true;
            w_->blnExposeDDSurfacePending_ = true;
            const std::string guid = Direct3DDeviceToGUID(w_->Direct3DDevice_);
            if (HostFills()) {
                int left, top, width, height;
                RectanglePixels(left, top, width, height);
                RecreateDevice(guid, left, top, width, height);
            } else {
                // Nothing draws yet: the first render makes the device, once,
                // with the surface and the device this recreation would use.
                w_->udtActiveDevice.GUID = guid;
            }
        }
        Changed("ExposeDDSurface");
    });
}

// A true write clears the view; with no view yet there is nothing to clear.
void Viewport::SetAccumulate(bool v) {
    w_->Accumulate_ = v;
    // With an exposed surface, RenderFrameSteps leaves out its own Clear(3) while Accumulate_ is
    // true, so this call gives the accumulation an empty start.
    if (v && w_->rmvViewport) w_->rmvViewport->Clear(3);
    Changed("Accumulate");
}

void Viewport::SetCullMethod(int32_t v) {
    w_->CullMethod_ = v;
    if (w_->rmdDevice) w_->rmdDevice->SetCullMode(v);
    Changed("CullMethod");
}

void Viewport::SetTextureQuality(int32_t v) {
    InViewport([&] {
        w_->TextureQuality_ = v;
        if (RealUserMode() && w_->rmdDevice) w_->rmdDevice->SetTextureQuality(v);
        Changed("TextureQuality");
    });
}

void Viewport::SetBackgroundTexture(const std::string& v) {
    InViewport([&] {
        w_->BackgroundTexture_ = v;
        if (RealUserMode()) {
            w_->picBackgroundTexture_ = QImage();
            // A picture that does not load leaves the control without one.
            if (!v.empty()) w_->picBackgroundTexture_ = QImage(QString::fromStdString(v));
        }
        // This is set for an empty name too, so that taking a background away goes through the
        // same re-creation as setting one.
        w_->blnRecreateDevice = true;
        Changed("BackgroundTexture");
    });
}

// Shade, light and fill modes travel to the device together.
void Viewport::SetQualityPart(int32_t& field, int32_t v, const char* name) {
    InViewport([&] {
        field = v;
        // The device takes one combined number, so all three parts are sent although one changed.
        // The stored defaults give 1 | 8 | 128 = 137; a write of 64 to FillMode then gives 1 | 8 |
        // 64 = 73.
        if (RealUserMode() && w_->rmdDevice)
            w_->rmdDevice->SetQuality(w_->ShadeMode_ | w_->LightMode_ | w_->FillMode_);
        Changed(name);
    });
}

void Viewport::SetShadeMode(int32_t v) {
    SetQualityPart(w_->ShadeMode_, v, "ShadeMode");
}

void Viewport::SetFillMode(int32_t v) {
    SetQualityPart(w_->FillMode_, v, "FillMode");
}

void Viewport::SetLightMode(int32_t v) {
    SetQualityPart(w_->LightMode_, v, "LightMode");
}

void Viewport::SetRenderMode(int32_t v) {
    InViewport([&] {
        w_->RenderMode_ = v;
        // The device gets 19 in place of ztrBlendedSorted and the other modes unchanged.
        // RenderMode_ keeps the value as written.
        if (RealUserMode() && w_->rmdDevice)
            w_->rmdDevice->SetRenderMode(RenderMode() == ztrBlendedSorted ? 19 : RenderMode());
        Changed("RenderMode");
    });
}

void Viewport::SetBackClippingPlane(float v) {
    InViewport([&] {
        w_->BackClippingPlane_ = v;
        if (RealUserMode() && w_->rmvViewport) w_->rmvViewport->SetBack(v);
        Changed("BackClippingPlane");
    });
}

void Viewport::SetFrontClippingPlane(float v) {
    InViewport([&] {
        w_->FrontClippingPlane_ = v;
        if (RealUserMode() && w_->rmvViewport) w_->rmvViewport->SetFront(v);
        Changed("FrontClippingPlane");
    });
}

void Viewport::SetFieldOfView(float v) {
    InViewport([&] {
        w_->FieldOfView_ = v;
        if (RealUserMode() && w_->rmvViewport) {
            w_->rmvViewport->SetField(v);
            // Projection type 1 also needs its navigation controls rebuilt when the field changes.
            // The camera movement is applied again for either type.
            if (w_->ProjectionType_ == 1) BuildNavigationControls();
            ApplyCameraMovement(true);
        }
        Changed("FieldOfView");
    });
}

}  // namespace ZintraViewport
