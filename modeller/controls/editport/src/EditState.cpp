// The edit state, the values shared through the host's selection state, the
// host-kept settings and the host services.
#include "EditportInternal.h"

#include <dlfcn.h>

#include <filesystem>

namespace ZintraEditport {

// ---- host first ----

namespace {

template <class T>
T ReadShared(EditSelectionState* shared, const EditSelectionState& own,
             T (EditSelectionState::*get)() const) {
    if (shared) {
        try {
            return (shared->*get)();
        } catch (const com::Error&) {
        }
    }
    return (own.*get)();
}

template <class T>
void WriteShared(EditSelectionState* shared, EditSelectionState& own,
                 void (EditSelectionState::*set)(const T&), const T& v) {
    if (shared) {
        try {
            (shared->*set)(v);
            return;
        } catch (const com::Error&) {
        }
    }
    (own.*set)(v);
}

// The mesh that stops being active goes back to standard display and update.
void BackToStandard(const ObjectRef& mesh) {
    if (!mesh) return;
    com::ResumeNext([&] { mesh->SetVisualMode(ZintraSG::ZGXStandard); });
    com::ResumeNext([&] { mesh->SetUpdateMode(ZintraSG::ZGXStandard); });
}

}  // namespace

EditSelectionState* Editport::Shared() const {
    if (!tool_) return nullptr;
    try {
        return tool_->SelectionState();
    } catch (const com::Error&) {
        return nullptr;
    }
}

#define ZTR_READ(Type, Name)                                                \
    Type Editport::Name() const {                                           \
        return ReadShared<Type>(Shared(), own_, &EditSelectionState::Name); \
    }
#define ZTR_BOTH(Type, Name)                                                  \
    ZTR_READ(Type, Name)                                                      \
    void Editport::Set##Name(const Type& v) {                                 \
        WriteShared<Type>(Shared(), own_, &EditSelectionState::Set##Name, v); \
    }

ZTR_BOTH(int32_t, ActiveState)
ZTR_BOTH(GroupRef, ActiveFrame)
ZTR_READ(ObjectRef, ActiveMeshBuilder)
ZTR_BOTH(int32_t, ActiveFaceQuality)
ZTR_BOTH(int32_t, ActiveFaceID)
ZTR_BOTH(GroupRef, ManipulationFrame)
ZTR_BOTH(GroupRef, DynamicHighlightFrame)
ZTR_BOTH(ObjectRef, DynamicHighlightMeshBuilder)
ZTR_BOTH(GroupRef, DynamicHighlightManipulationFrame)
ZTR_BOTH(GroupRef, IKDisplayFrame)
ZTR_BOTH(ObjectRef, ManipulationMesh)
ZTR_BOTH(GroupRef, ShadowLightFrame)

#undef ZTR_BOTH
#undef ZTR_READ

void Editport::SetActiveMeshBuilder(const ObjectRef& v) {
    // Handing over the active mesh again changes nothing; another mesh (or
    // none) first sends the previous one back to standard mode.
    std::optional<ObjectRef> hosted;
    if (EditSelectionState* s = Shared()) {
        try {
            hosted = s->ActiveMeshBuilder();
        } catch (const com::Error&) {
        }
    }
    if (hosted && *hosted != v)
        BackToStandard(*hosted);
    else if (own_.ActiveMeshBuilder() != v)
        BackToStandard(own_.ActiveMeshBuilder());
    WriteShared<ObjectRef>(Shared(), own_, &EditSelectionState::SetActiveMeshBuilder, v);
}

// ---- the control's own edit state ----

void Editport::SetEditMode(int32_t v) {
    EditMode_ = v;
    if (v != ztrFaceEditing && v != ztrFaceGroupSelecting)
        InEditport([&] { ClearSelection(udtActiveSelection_); });
    InEditport([&] { Changed("EditMode"); });
}

void Editport::SetEditSwitch(bool& field, bool v, const char* name) {
    field = v;
    InEditport([&] {
        if (blnRealUserMode() && V().Enabled() && EditMode_ != ztrMeshSelecting && EditControl_)
            UpdateEditControls();
    });
    InEditport([&] { Changed(name); });
}

void Editport::SetEditControl(bool v) {
    SetEditSwitch(EditControl_, v, "EditControl");
}
void Editport::SetEditControlMove(bool v) {
    SetEditSwitch(EditControlMove_, v, "EditControlMove");
}
void Editport::SetEditControlScale(bool v) {
    SetEditSwitch(EditControlScale_, v, "EditControlScale");
}
void Editport::SetEditControlRotate(bool v) {
    SetEditSwitch(EditControlRotate_, v, "EditControlRotate");
}

void Editport::SetPopUpMenus(bool v) {
    PopUpMenus_ = v;
    InEditport([&] { Changed("PopUpMenus"); });
}

void Editport::SetEditMouseButton(int32_t v) {
    EditMouseButton_ = v;
    InEditport([&] { Changed("EditMouseButton"); });
}

// ---- host-kept settings ----

#define ZTR_HOST_KEPT(Type, Name)                                                  \
    Type Editport::Name() const {                                                  \
        if (host_)                                                                 \
            if (auto v = AskHost([&] { return host_->Name(); })) return *v;        \
        return Name##_;                                                            \
    }                                                                              \
    void Editport::Set##Name(Type v) {                                             \
        if (!host_ || !HostTook([&] { return host_->Set##Name(v); })) Name##_ = v; \
    }
ZTR_HOST_KEPT(int32_t, SnapToMode)
ZTR_HOST_KEPT(float, SnapToInterval)
ZTR_HOST_KEPT(float, SnapToIntervalVertex)
ZTR_HOST_KEPT(int32_t, ClipboardContents)
#undef ZTR_HOST_KEPT

// ---- host services ----

namespace {

// The folder of the library that holds the control.
std::string ControlFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&ControlFolder), &info) && info.dli_fname)
        return std::filesystem::path(info.dli_fname).parent_path().string();
    return {};
}

}  // namespace

QImage Editport::Graphic() const {
    if (host_)
        if (auto picture = AskHost([&] { return host_->Graphic(); })) return *picture;
    return picture_;
}

std::string Editport::ApplicationPath() const {
    if (host_)
        if (auto path = AskHost([&] { return host_->ApplicationPath(); })) return *path;
    return ControlFolder();
}

int32_t Editport::GetHostIKJointStatus(GroupRef& frame) const {
    if (host_)
        if (auto v = AskHost([&] { return host_->lngGetIKJointStatus(frame); })) return *v;
    return 0;
}

void Editport::GetHostIKJointProperties(GroupRef& frame, float& MinX, float& MaxX, float& MinY,
                                        float& MaxY, float& MinZ, float& MaxZ) const {
    if (host_ && HostTook([&] {
            return host_->GetIKJointProperties(frame, MinX, MaxX, MinY, MaxY, MinZ, MaxZ);
        }))
        return;
    MinX = MinY = MinZ = -360;
    MaxX = MaxY = MaxZ = 360;
}

bool Editport::GetHostHiddenStatus(ObjectRef& mesh) const {
    if (host_)
        if (auto v = AskHost([&] { return host_->blnGetHiddenStatus(mesh); })) return *v;
    return false;
}

int32_t Editport::GetHostShadowStatus(ObjectRef& mesh) const {
    if (host_)
        if (auto v = AskHost([&] { return host_->lngGetShadowStatus(mesh); })) return *v;
    return 0;
}

int32_t Editport::GetHostMeshSubType(ObjectRef& mesh) const {
    if (host_)
        if (auto v = AskHost([&] { return host_->udtGetMeshSubType(mesh); })) return *v;
    return 0;
}

int32_t Editport::GetHostMode() const {
    if (host_)
        if (auto v = AskHost([&] { return host_->udtGetMode(); })) return *v;
    return 0;
}

TextureRef Editport::LoadHostTexture(const std::string& FileName) {
    if (tool_)
        if (auto texture = AskHost([&] { return tool_->rmtLoadTexture(FileName); }))
            return *texture;
    TextureRef result;
    com::ResumeNext([&] {
        if (!csZGX_) return;
        result = csZGX_->LoadTexture(FileName);
        result->GenerateMIPMap(0);
    });
    return result;
}

}  // namespace ZintraEditport
