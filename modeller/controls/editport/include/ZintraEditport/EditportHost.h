// What an editing viewport asks of the form that hosts it, in three sizes:
// a preview or dialog that only says when to render (PreviewHost), a tool
// window with views of its own that may share one selection and loads their
// grid pictures (ToolViewHost), and the main views (EditportHost). A host answers every member of
// the interface it takes on, "not offered" where it has nothing; a member that throws com::Error
// counts as not offered for that call, so the control's fallback applies. Members a smaller host
// lacks take the control's own values and fallbacks. Members are bound at compile time: no stored
// or scripted name can reach a host member.
#pragma once

#include <ZintraSG/ZintraSG.h>
#include <com/Error.h>

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>

namespace ZintraEditport {

using GroupRef = com::Ref<ZintraSG::ZintraGroup2>;
using ObjectRef = com::Ref<ZintraSG::ZintraObject2>;
using TextureRef = com::Ref<ZintraSG::ZintraTexture2>;

// The twelve values that all editing viewports of one window share: the
// active item and the objects built around it. The host owns one and hands
// it to each of its controls. A subclass may refuse a member (throw
// com::Error) to keep it out of the sharing; the control then keeps that
// value itself.
class EditSelectionState {
public:
    virtual ~EditSelectionState() = default;

#define ZTR_SHARED(Type, Name)              \
    virtual Type Name() const {             \
        return Name##_;                     \
    }                                       \
    virtual void Set##Name(const Type& v) { \
        Name##_ = v;                        \
    }
    ZTR_SHARED(int32_t, ActiveState)
    ZTR_SHARED(GroupRef, ActiveFrame)
    ZTR_SHARED(ObjectRef, ActiveMeshBuilder)
    ZTR_SHARED(int32_t, ActiveFaceQuality)
    ZTR_SHARED(int32_t, ActiveFaceID)
    ZTR_SHARED(GroupRef, ManipulationFrame)
    ZTR_SHARED(GroupRef, DynamicHighlightFrame)
    ZTR_SHARED(ObjectRef, DynamicHighlightMeshBuilder)
    ZTR_SHARED(GroupRef, DynamicHighlightManipulationFrame)
    ZTR_SHARED(GroupRef, IKDisplayFrame)
    ZTR_SHARED(ObjectRef, ManipulationMesh)
    ZTR_SHARED(GroupRef, ShadowLightFrame)
#undef ZTR_SHARED

private:
    int32_t ActiveState_ = 0, ActiveFaceQuality_ = 0, ActiveFaceID_ = 0;
    GroupRef ActiveFrame_, ManipulationFrame_, DynamicHighlightFrame_,
        DynamicHighlightManipulationFrame_, IKDisplayFrame_, ShadowLightFrame_;
    ObjectRef ActiveMeshBuilder_, DynamicHighlightMeshBuilder_, ManipulationMesh_;
};

// What a view shown in a preview or a dialog asks of its window.
class PreviewHost {
public:
    virtual ~PreviewHost() = default;
    // Whether the view is to be rendered now.
    virtual std::optional<bool> Fill() = 0;
};

// What a view of a tool window asks of the window.
class ToolViewHost : public PreviewHost {
public:
    // The shared selection of the window; none: each control keeps its own.
    virtual EditSelectionState* SelectionState() = 0;
    // An offered loader may answer none; the control then tries no other way.
    virtual std::optional<TextureRef> rmtLoadTexture(const std::string&) = 0;
};

// What an editing view of the main window asks of it.
class EditportHost : public ToolViewHost {
public:
    virtual std::optional<bool> blnRealUserMode() = 0;
    virtual std::optional<QImage> Graphic() = 0;
    virtual std::optional<std::string> ApplicationPath() = 0;

    // Host-kept settings: a getter answers the host's value, a setter true
    // when the host took the value.
    virtual std::optional<int32_t> SnapToMode() = 0;
    virtual bool SetSnapToMode(int32_t) = 0;
    virtual std::optional<float> SnapToInterval() = 0;
    virtual bool SetSnapToInterval(float) = 0;
    virtual std::optional<float> SnapToIntervalVertex() = 0;
    virtual bool SetSnapToIntervalVertex(float) = 0;
    virtual std::optional<int32_t> ClipboardContents() = 0;
    virtual bool SetClipboardContents(int32_t) = 0;

    // Item queries. The frame or mesh is passed by reference and what the
    // host leaves in it is taken back.
    virtual std::optional<int32_t> lngGetIKJointStatus(GroupRef&) = 0;
    // True when offered; the six limits in argument order.
    virtual bool GetIKJointProperties(GroupRef&, float&, float&, float&, float&, float&,
                                      float&) = 0;
    virtual std::optional<bool> blnGetHiddenStatus(ObjectRef&) = 0;
    virtual std::optional<int32_t> lngGetShadowStatus(ObjectRef&) = 0;
    virtual std::optional<int32_t> udtGetMeshSubType(ObjectRef&) = 0;
    virtual std::optional<int32_t> udtGetMode() = 0;

    // The scene's animation camera.
    virtual std::optional<GroupRef> rmfAnimationCamera() = 0;
    virtual std::optional<ObjectRef> rmmbAnimationCamera() = 0;
    virtual std::optional<float> CameraFieldOfView() = 0;
    // The scene's frames from 1, and a frame's plain meshes from 0 by the
    // frame's record ID; none past the end. Not offered: they raise.
    virtual GroupRef rmfGetFrameItem(int32_t) = 0;
    virtual ObjectRef rmmbGetMeshBuilderFromFrame(int32_t, int32_t) = 0;
    // Whether the face paint tool lays a texture.
    virtual std::optional<bool> blnPaintingTexture() = 0;

    // The source code of the active mesh, as the window's
    // lngGetActiveItemSource answers it (-1: the active item is no mesh).
    virtual std::optional<int32_t> ActiveMeshSource() = 0;
    // The context menu's toggles; false when the host does not offer them.
    virtual bool SetIKJointStatus(GroupRef&, int16_t) = 0;
    virtual bool SetShadowStatus(ObjectRef&, GroupRef&, int16_t) = 0;
    virtual bool SetHiddenStatus(ObjectRef&, GroupRef&, bool) = 0;
};

}  // namespace ZintraEditport
