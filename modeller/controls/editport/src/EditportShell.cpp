// The control's life cycle, its run-mode start-up and its release.
#include "EditportInternal.h"

#include <QDebug>

#include <filesystem>

namespace ZintraEditport {

// The hosted viewport asks its parent, this control, for the run mode and
// the picture; the control answers by its own rules.
class Editport::ViewportBridge : public ZintraViewport::ViewportHost {
public:
    explicit ViewportBridge(const Editport& e) : e_(e) {}
    std::optional<bool> blnRealUserMode() const override { return e_.blnRealUserMode(); }
    std::optional<QImage> Graphic() const override { return e_.Graphic(); }
    // The view draws when the control's own host has it drawn.
    std::optional<bool> Fill() const override {
        if (!e_.preview_) return std::nullopt;
        return AskHost([&] { return e_.preview_->Fill(); });
    }

private:
    const Editport& e_;
};

Editport::Editport(Viewport* hosted, QObject* parent)
    : QObject(parent), bridge_(std::make_unique<ViewportBridge>(*this)) {
    if (!hosted) {
        ownViewport_ = std::make_unique<Viewport>();
        hosted = ownViewport_.get();
    }
    plexvViewport = hosted;
    V().SetHost(bridge_.get());
    ConnectCameraEvents();
    ConnectMouseEvents();
    EditportState_ = ztrRunning;
}

Editport::~Editport() {
    if (!terminated_) Terminate();
    V().SetHost(nullptr);
}

void Editport::SetClientSize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
}

void Editport::LoadHostedViewport() {
    if (hostedLoaded_) return;
    hostedLoaded_ = true;
    // The hosted viewport is loaded as it was placed on the control: without
    // waiting for the frame sync and without a background picture. In run
    // mode this makes its device, at the control's size.
    ztrcommon::PropertyBag placed;
    placed.WriteBool("WaitForVSYNC", false, true);
    V().SetClientSize(width_, height_);
    V().ReadProperties(placed);
}

void Editport::InitProperties() {
    LoadHostedViewport();
    GridOriginX_ = GridOriginY_ = GridOriginZ_ = 0;
    GridStyle_ = 0;
    GridBottomEnable_ = GridLeftEnable_ = GridBackEnable_ = GridEnable_ = AxisEnable_ = false;
    BoundingBox_ = true;
    Shadows_ = true;
    GridSize_ = 0;
    GridBottomInterval_ = GridBackInterval_ = GridLeftInterval_ = 1.0f;
    DeformToolRange_ = 0.5f;
    GridBottomTextureFile_.clear();
    GridLeftTextureFile_.clear();
    GridBackTextureFile_.clear();
    EditMode_ = 0;
    SnapToInterval_ = 0.1f;
    SnapToIntervalVertex_ = 0.01f;
    SnapToMode_ = ZintraSG::ZGXSnapToEdges;
    EditMouseButton_ = ztrButtonDisable;
    Orientation_ = ztrFrontView;
    EditControl_ = EditControlMove_ = EditControlScale_ = EditControlRotate_ = true;
    PopUpMenus_ = true;
    BackgroundTexture_.clear();
    BackgroundTextureOrthographicEnabled_ = false;
    UseAnimationCamera_ = false;
    CoordinateMode_ = ZintraSG::ZGXCoordinateStandard;
}

bool Editport::blnRealUserMode() const {
    if (host_)
        if (auto mode = AskHost([&] { return host_->blnRealUserMode(); })) return *mode;
    return ambientUserMode_;
}

bool Editport::StartUp() {
    // Each step is a container step: a failure releases and halts, and the
    // start-up (with the rest of ReadProperties) ends.
    if (!ContainerStep([&] {
            csZGX_ = com::Nothing;
            csZGX_ = com::New<ZintraSG::ZintraSceneGraph>();
        }))
        return false;
    if (!ContainerStep([&] { LoadManipulatorMeshes(); })) return false;
    if (!ContainerStep([&] { OverlayFrame = Need(csZGX_).CreateGroup(com::Nothing); }))
        return false;
    if (!ContainerStep([&] { V().SetSceneOverlay(OverlayFrame); })) return false;
    if (!ContainerStep([&] {
            clsScale_ = std::make_unique<clsScale>();
            clsScale_->CreateScale(csZGX_, OverlayFrame);
        }))
        return false;
    if (!ContainerStep([&] { AxisFrame = Need(csZGX_).CreateGroup(com::Nothing); })) return false;
    return ContainerStep([&] {
        if (rmmbAxis) Need(AxisFrame).AddObject(rmmbAxis);
    });
}

void Editport::Resize() {
    if (!ContainerStep([&] {
            if (blnRealUserMode() && V().Enabled() && EditControl_ && EditMode_ != ztrMeshSelecting)
                lngEditControlRefreshCount = 2;
        }))
        return;
    ContainerStep([&] {
        V().SetClientSize(width_, height_);
        V().Resize();
    });
}

void Editport::Terminate() {
    terminated_ = true;
    ResetEditState(0, "");
}

quintptr Editport::hwnd() const {
    if (!widget_) com::Raise(com::err::ObjectVariableNotSet, kLocation);
    return quintptr(widget_->window()->winId());
}

// ---- release ----

void Editport::ReleaseStep(const std::function<void()>& step) {
    com::ResumeNext([&] { util::RetryOnResume(step, util::AskGeneralOnce(kLocation)); });
}

void Editport::ResetEditState(int32_t, const std::string&) {
    ReleaseStep([&] { RestoreDragCursor(); });
    ReleaseStep([&] {
        ShaftMesh = com::Nothing;
        HeadMesh = com::Nothing;
        BallMesh = com::Nothing;
    });
    lngHaltErrorNumber_ = kHaltError;
    strHaltErrorDescription_ = kHaltDescription;
    ReleaseStep([&] { ReleaseActive(); });
    ReleaseStep([&] { ReleaseDynamicHighlight(); });
    ReleaseStep([&] {
        rmmbHandle = com::Nothing;
        rmmbAxis = com::Nothing;
        rmmbRotationArrow = com::Nothing;
        rmmbSphere = com::Nothing;
        rmmbControlCube = com::Nothing;
        rmmbControlCylinder = com::Nothing;
    });
    ReleaseStep([&] { clsScale_.reset(); });
    ReleaseStep([&] { AxisFrame = com::Nothing; });
    ReleaseStep([&] {
        EditControlFrame = com::Nothing;
        EditControlObjectFrame = com::Nothing;
    });
    ReleaseStep([&] { OverlayFrame = com::Nothing; });
    ReleaseStep([&] { SetActiveFrame(com::Nothing); });
    ReleaseStep([&] { SetActiveMeshBuilder(com::Nothing); });
    ReleaseStep([&] { SetManipulationMesh(com::Nothing); });
    ReleaseStep([&] { SetManipulationFrame(com::Nothing); });
    ReleaseStep([&] { SetDynamicHighlightFrame(com::Nothing); });
    ReleaseStep([&] { SetDynamicHighlightMeshBuilder(com::Nothing); });
    ReleaseStep([&] { SetDynamicHighlightManipulationFrame(com::Nothing); });
    ReleaseStep([&] { SetIKDisplayFrame(com::Nothing); });
    ReleaseStep([&] { SetShadowLightFrame(com::Nothing); });
    ReleaseStep([&] { csZGX_ = com::Nothing; });
    EditportState_ = ztrHalted;
}

// ---- selection, grid and gizmos: the shell's part ----

}  // namespace ZintraEditport
