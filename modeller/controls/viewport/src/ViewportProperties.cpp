// What writing each property does beyond storing it. A live write acts on
// the device, viewport or scene graph only when the control has one: before
// the run-time start-up (InitProperties at run time) there is nothing to act
// on, and the value waits for the device set-up, which reads it.
#include "ViewportInternal.h"

#include <ztrcommon/Twips.h>

#include <limits>

namespace ZintraViewport {

namespace {

void Check16(int32_t value) {
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        com::Raise(com::err::Overflow, kLocation);
}

}  // namespace

void Viewport::SetDirect3DDevice(int32_t v) {
    InViewport([&] {
        Direct3DDevice_ = v;
        blnRecreateDevice = true;
        // The device the user chose for the program outranks a view's own.
        udtActiveDevice.GUID = StartDevice(v);
    });
}

void Viewport::SetDirect3DDeviceGUID(const std::string& v) {
    InViewport([&] {
        udtActiveDevice.GUID = v;
        blnRecreateDevice = true;
    });
}

void Viewport::SetBackColor(int32_t v) {
    InViewport([&] {
        backColor_ = v;
        WindowChanged();
        if (RealUserMode()) {
            const int32_t c = ResolveOleColor(v);
            const float red = float(double(c % 256) / 255);
            const float green = float(double((c / 256) % 256) / 255);
            const float blue = float(double(c / 65536) / 255);
            if (Scene_) Scene_->SetSceneBackgroundRGB(red, green, blue);
        }
        Changed("BackColor");
    });
}

void Viewport::SetEnabled(bool v) {
    Enabled_ = v;
    WindowChanged();
    if (v && RealUserMode()) RenderScene();
    Changed("Enabled");
}

void Viewport::SetBorderStyle(int32_t v) {
    Check16(v);
    borderStyle_ = v;
    WindowChanged();
    Changed("BorderStyle");
}

void Viewport::SetMouseIcon(const QImage& v) {
    mouseIcon_ = v;
    WindowChanged();
    Changed("MouseIcon");
}

void Viewport::SetMousePointer(int32_t v) {
    lngMousePointer = v;
    Check16(v);
    shownPointer_ = v;
    WindowChanged();
    Changed("MousePointer");
}

void Viewport::SetHighlightPointer(int32_t v) {
    blnHighlightPointer = true;
    Check16(v);
    shownPointer_ = v;
    WindowChanged();
}

void Viewport::SetScene(const GroupRef& v) {
    InViewport([&] {
        if (!RealUserMode()) return;
        if (Scene_ && Camera_) Scene_->DeleteChild(Camera_);
        Scene_ = v;
        if (Scene_ && Camera_) Scene_->AddChild(Camera_);
        Changed("Scene");
    });
}

void Viewport::SetSceneOverlay(const GroupRef& v) {
    InViewport([&] {
        SceneOverlay_ = v;
        Changed("SceneOverlay");
    });
}

// The three navigation-control switches: store, rebuild the pieces and
// place them.
void Viewport::SetNavControlSwitch(bool& field, bool v, const char* name) {
    InViewport([&] {
        field = v;
        if (RealUserMode() && SceneGraph) {
            BuildNavigationControls();
            ApplyCameraMovement(true);
        }
        Changed(name);
    });
}

void Viewport::SetNavControlPrimary(bool v) {
    SetNavControlSwitch(NavControlPrimary_, v, "NavControlPrimary");
}

void Viewport::SetNavControlGlide(bool v) {
    SetNavControlSwitch(NavControlGlide_, v, "NavControlGlide");
}

void Viewport::SetNavControlAdvance(bool v) {
    SetNavControlSwitch(NavControlAdvance_, v, "NavControlAdvance");
}

void Viewport::SetAntiAlias(int32_t v) {
    AntiAlias_ = v;
    blnRecreateDevice = true;
    Changed("AntiAlias");
}

void Viewport::SetProjectionType(int32_t v) {
    InViewport([&] {
        ProjectionType_ = v;
        if (RealUserMode() && rmvViewport) {
            rmvViewport->SetProjection(v);
            BuildLogo();
        }
        Changed("ProjectionType");
    });
}

void Viewport::SetExposeDDSurface(bool v) {
    InViewport([&] {
        if (!RealUserMode() || !SceneGraph) {
            ExposeDDSurface_ = v;
        } else {
            blnExposeDDSurfaceNew_ = v;
            blnRecreateDevice = true;
            blnExposeDDSurfacePending_ = true;
            const std::string guid = Direct3DDeviceToGUID(Direct3DDevice_);
            if (HostFills()) {
                int left, top, width, height;
                RectanglePixels(left, top, width, height);
                RecreateDevice(guid, left, top, width, height);
            } else {
                // Nothing draws yet: the first render makes the device, once,
                // with the surface and the device this recreation would use.
                udtActiveDevice.GUID = guid;
            }
        }
        Changed("ExposeDDSurface");
    });
}

// A true write clears the view; with no view yet there is nothing to clear.
void Viewport::SetAccumulate(bool v) {
    Accumulate_ = v;
    if (v && rmvViewport) rmvViewport->Clear(3);
    Changed("Accumulate");
}

void Viewport::SetCullMethod(int32_t v) {
    CullMethod_ = v;
    if (rmdDevice) rmdDevice->SetCullMode(v);
    Changed("CullMethod");
}

void Viewport::SetTextureQuality(int32_t v) {
    InViewport([&] {
        TextureQuality_ = v;
        if (RealUserMode() && rmdDevice) rmdDevice->SetTextureQuality(v);
        Changed("TextureQuality");
    });
}

void Viewport::SetBackgroundTexture(const std::string& v) {
    InViewport([&] {
        BackgroundTexture_ = v;
        if (RealUserMode()) {
            picBackgroundTexture_ = QImage();
            // A picture that does not load leaves the control without one.
            if (!v.empty()) picBackgroundTexture_ = QImage(QString::fromStdString(v));
        }
        blnRecreateDevice = true;
        Changed("BackgroundTexture");
    });
}

// Shade, light and fill modes travel to the device together.
void Viewport::SetQualityPart(int32_t& field, int32_t v, const char* name) {
    InViewport([&] {
        field = v;
        if (RealUserMode() && rmdDevice) rmdDevice->SetQuality(ShadeMode_ | LightMode_ | FillMode_);
        Changed(name);
    });
}

void Viewport::SetShadeMode(int32_t v) {
    SetQualityPart(ShadeMode_, v, "ShadeMode");
}

void Viewport::SetFillMode(int32_t v) {
    SetQualityPart(FillMode_, v, "FillMode");
}

void Viewport::SetLightMode(int32_t v) {
    SetQualityPart(LightMode_, v, "LightMode");
}

void Viewport::SetRenderMode(int32_t v) {
    InViewport([&] {
        RenderMode_ = v;
        if (RealUserMode() && rmdDevice)
            rmdDevice->SetRenderMode(RenderMode() == ztrBlendedSorted ? 19 : RenderMode());
        Changed("RenderMode");
    });
}

void Viewport::SetBackClippingPlane(float v) {
    InViewport([&] {
        BackClippingPlane_ = v;
        if (RealUserMode() && rmvViewport) rmvViewport->SetBack(v);
        Changed("BackClippingPlane");
    });
}

void Viewport::SetFrontClippingPlane(float v) {
    InViewport([&] {
        FrontClippingPlane_ = v;
        if (RealUserMode() && rmvViewport) rmvViewport->SetFront(v);
        Changed("FrontClippingPlane");
    });
}

void Viewport::SetFieldOfView(float v) {
    InViewport([&] {
        FieldOfView_ = v;
        if (RealUserMode() && rmvViewport) {
            rmvViewport->SetField(v);
            if (ProjectionType_ == 1) BuildNavigationControls();
            ApplyCameraMovement(true);
        }
        Changed("FieldOfView");
    });
}

}  // namespace ZintraViewport
