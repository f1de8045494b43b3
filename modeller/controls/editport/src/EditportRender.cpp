// Render, camera and pick requests handed on to the hosted viewport, with
// the edit-control gizmos kept in place around them.
#include "EditportInternal.h"

namespace ZintraEditport {

void Editport::HaltedTest() const {
    if (w_->EditportState_ == ztrHalted)
        com::Raise(w_->lngHaltErrorNumber_, kHaltSource, w_->strHaltErrorDescription_);
}

void Editport::RenderScene() {
    RenderHostFirst(false);
}

void Editport::RenderSceneCorrectTranslucency() {
    RenderHostFirst(true);
}

void Editport::RenderHostFirst(bool blnCorrectTranslucency) {
    // Only a host that says so has the view rendered.
    std::optional<bool> fill;
    if (w_->preview_) fill = AskHost([&] { return w_->preview_->Fill(); });
    if (!fill.value_or(false)) return;
    InEditport([&] { RenderEditView(blnCorrectTranslucency); });
}

namespace {

// The modes in which an active mesh shows the gizmos.
bool ShowsGizmos(int32_t mode) {
    switch (mode) {
        case ztrMeshEditing:
        case ztrOperationManipulating:
        case ztrFaceEditing:
        case ztrFaceGroupSelecting:
        case ztrMeshRotating:
        case ztrOriginEditing:
        case ztrRotationAxisRotating:
            return true;
        default:
            return false;
    }
}

}  // namespace

void Editport::HangEditControls() {
    if (!w_->EditControlFrame) {
        w_->lngEditControlRefreshCount = 2;
        return;
    }
    GroupRef firstParent = w_->EditControlFrame->GetParent();
    GroupRef secondParent =
        w_->EditControlObjectFrame ? w_->EditControlObjectFrame->GetParent() : nullptr;
    ObjectRef active = ActiveMeshBuilder();
    if (!active) {
        if (firstParent) firstParent->DeleteChild(w_->EditControlFrame);
        if (secondParent) secondParent->DeleteChild(w_->EditControlObjectFrame);
        return;
    }
    if (!ShowsGizmos(w_->EditMode_)) return;
    if (!firstParent) Need(w_->OverlayFrame).AddChild(w_->EditControlFrame);
    if (GetItemKindExact(active) != kBuilderPointHandle) {
        if (!secondParent) Need(w_->OverlayFrame).AddChild(w_->EditControlObjectFrame);
    } else if (secondParent) {
        secondParent->DeleteChild(w_->EditControlObjectFrame);
    }
}

void Editport::RenderEditView(bool blnCorrectTranslucency) {
    InEditport([&] {
        if (w_->clsScale_) w_->clsScale_->ApplyPendingScaleUpdate(w_->csZGX_);
    });
    if (!V().Enabled()) return;
    HaltedTest();
    InEditport([&] {
        if (w_->EditControl_ && w_->EditMode_ != ztrMeshSelecting) HangEditControls();
    });
    InEditport([&] {
        if (w_->lngEditControlRefreshCount >= 1) {
            UpdateEditControls();
            --w_->lngEditControlRefreshCount;
        }
    });
    // A failing frame is not the caller's concern: the next render tries again.
    com::ResumeNext([&] {
        if (blnCorrectTranslucency)
            V().RenderSceneCorrectTranslucency();
        else
            V().RenderScene();
    });
    ++w_->renders_;
    KeepHeldPicture();
}

std::array<float, 10> Editport::CameraKey() const {
    std::array<float, 10> k{};
    try {
        V().GetCameraPosition(k[0], k[1], k[2]);
        V().GetCameraOrientation(k[3], k[4], k[5], k[6], k[7], k[8]);
    } catch (const com::Error&) {
        // A halted view has no camera; its key is all zero.
    }
    k[9] = V().FieldOfView();
    return k;
}

// A redraw that changes nothing (the window's redraw when it stops being
// busy) would otherwise cover the picture at once. The first frame after the
// picture is the reference: any later frame that differs from it is a change.
void Editport::KeepHeldPicture() {
    if (!w_->heldPicture_) return;
    HeldPicture& held = *w_->heldPicture_;
    const QImage& frame = V().FrontImage();
    if (CameraKey() != held.camera || frame.size() != held.size ||
        (held.frame && *held.frame != frame)) {
        w_->heldPicture_.reset();
        return;
    }
    if (!held.frame) held.frame = frame.copy();
    InEditport([&] { V().DisplayPreRenderedImage(held.picture); });
}

void Editport::DisplayPreRenderedImage(const QImage& picPicture) {
    InEditport([&] { V().DisplayPreRenderedImage(picPicture); });
    w_->heldPicture_ = HeldPicture{picPicture.copy(), CameraKey(), V().FrontImage().size(), {}};
}

void Editport::SetCameraPosition(float sngPositionX, float sngPositionY, float sngPositionZ) {
    HaltedTest();
    float x = sngPositionX, y = sngPositionY, z = sngPositionZ;
    InEditport([&] { V().SetCameraPosition(x, y, z); });
    float dx, dy, dz, ux, uy, uz;
    GetCameraOrientation(dx, dy, dz, ux, uy, uz);
    // The gizmos follow the position asked for, even where the hosted
    // viewport's constraints put the camera elsewhere.
    x = sngPositionX, y = sngPositionY, z = sngPositionZ;
    InEditport([&] { OrientEditControl(x, y, z, dx, dy, dz, ux, uy, uz); });
}

void Editport::GetCameraPosition(float& sngPositionX, float& sngPositionY, float& sngPositionZ) {
    HaltedTest();
    InEditport([&] { V().GetCameraPosition(sngPositionX, sngPositionY, sngPositionZ); });
}

void Editport::LookAt(GroupRef& rmfTargetFrame, int32_t xdtConstrain) {
    HaltedTest();
    InEditport([&] { V().LookAt(rmfTargetFrame, xdtConstrain); });
}

void Editport::SetCameraOrientation(float sngDirX, float sngDirY, float sngDirZ, float sngUpX,
                                    float sngUpY, float sngUpZ) {
    HaltedTest();
    float d[6] = {sngDirX, sngDirY, sngDirZ, sngUpX, sngUpY, sngUpZ};
    InEditport([&] { V().SetCameraOrientation(d[0], d[1], d[2], d[3], d[4], d[5]); });
    float x, y, z;
    GetCameraPosition(x, y, z);
    float o[6] = {sngDirX, sngDirY, sngDirZ, sngUpX, sngUpY, sngUpZ};
    InEditport([&] { OrientEditControl(x, y, z, o[0], o[1], o[2], o[3], o[4], o[5]); });
}

void Editport::GetCameraOrientation(float& sngDirX, float& sngDirY, float& sngDirZ, float& sngUpX,
                                    float& sngUpY, float& sngUpZ) {
    HaltedTest();
    InEditport(
        [&] { V().GetCameraOrientation(sngDirX, sngDirY, sngDirZ, sngUpX, sngUpY, sngUpZ); });
}

void Editport::ViewportInverseTransform(float ScreenW, float ScreenX, float ScreenY, float ScreenZ,
                                        float& WorldX, float& WorldY, float& WorldZ) {
    HaltedTest();
    InEditport([&] {
        V().ViewportInverseTransform(ScreenW, ScreenX, ScreenY, ScreenZ, WorldX, WorldY, WorldZ);
    });
}

void Editport::Pick(float PickScreenX, float PickScreenY, GroupRef& PickedFrame,
                    ObjectRef& PickedMeshbuilder, int32_t& PickedFaceID, float& PickedWorldX,
                    float& PickedWorldY, float& PickedWorldZ) {
    HaltedTest();
    auto hostedPick = [&] {
        InEditport([&] {
            V().Pick(ztrAll, PickScreenX, PickScreenY, true, false, PickedFrame, PickedMeshbuilder,
                     PickedFaceID, PickedWorldX, PickedWorldY, PickedWorldZ);
        });
    };
    // The gizmos are never picked: the groups that hang in the overlay come
    // out for the pick and go back in afterwards, on every path.
    std::vector<GroupRef> hung;
    InEditport([&] {
        for (const GroupRef& g : {w_->EditControlFrame, w_->EditControlObjectFrame})
            if (g && g->GetParent()) hung.push_back(g);
        for (const GroupRef& g : hung) Need(w_->OverlayFrame).DeleteChild(g);
    });
    struct HangBack {
        const GroupRef& overlay;
        const std::vector<GroupRef>& groups;
        ~HangBack() {
            for (const GroupRef& g : groups) com::ResumeNext([&] { overlay->AddChild(g); });
        }
    } hangBack{w_->OverlayFrame, hung};
    hostedPick();
}

}  // namespace ZintraEditport
