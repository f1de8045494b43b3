// A test host that offers nothing: each control keeps its own values and uses
// its fallbacks. Tests override what they watch.
#pragma once

#include <ZintraEditport/EditportHost.h>

namespace ZintraEditport::testing {

// Answers the control's questions with nothing: a null pointer, an empty optional, or false where
// a bool reports success. The setters drop the value they are given. The two frame lookups have no
// way to say "none" in their return types, so they raise ObjectDoesNotSupport instead. The class
// holds no state, so no call here changes the answer to a later one, and a subclass can override a
// single member without upsetting the rest.
class EmptyEditportHost : public EditportHost {
public:
    EditSelectionState* SelectionState() override { return nullptr; }
    // An empty optional is a different answer from false: it gives no value at all.
    std::optional<bool> Fill() override { return std::nullopt; }
    std::optional<bool> blnRealUserMode() override { return std::nullopt; }
    std::optional<QImage> Graphic() override { return std::nullopt; }
    std::optional<std::string> ApplicationPath() override { return std::nullopt; }
    std::optional<int32_t> SnapToMode() override { return std::nullopt; }
    // After SetSnapToMode(2) returns false, SnapToMode still answers nullopt, as the 2 is kept
    // nowhere.
    bool SetSnapToMode(int32_t) override { return false; }
    std::optional<float> SnapToInterval() override { return std::nullopt; }
    bool SetSnapToInterval(float) override { return false; }
    std::optional<float> SnapToIntervalVertex() override { return std::nullopt; }
    bool SetSnapToIntervalVertex(float) override { return false; }
    std::optional<int32_t> ClipboardContents() override { return std::nullopt; }
    bool SetClipboardContents(int32_t) override { return false; }
    std::optional<int32_t> lngGetIKJointStatus(GroupRef&) override { return std::nullopt; }
    bool GetIKJointProperties(GroupRef&, float&, float&, float&, float&, float&, float&) override {
        // The six float outputs are not written, so the caller's values stand when false comes
        // back.
        return false;
    }
    std::optional<bool> blnGetHiddenStatus(ObjectRef&) override { return std::nullopt; }
    std::optional<int32_t> lngGetShadowStatus(ObjectRef&) override { return std::nullopt; }
    std::optional<int32_t> udtGetMeshSubType(ObjectRef&) override { return std::nullopt; }
    std::optional<int32_t> udtGetMode() override { return std::nullopt; }
    std::optional<TextureRef> rmtLoadTexture(const std::string&) override { return std::nullopt; }
    std::optional<GroupRef> rmfAnimationCamera() override { return std::nullopt; }
    std::optional<ObjectRef> rmmbAnimationCamera() override { return std::nullopt; }
    std::optional<float> CameraFieldOfView() override { return std::nullopt; }
    GroupRef rmfGetFrameItem(int32_t) override {
        // Control leaves through the error, so the caller never receives an empty GroupRef from
        // here.
        com::Raise(com::err::ObjectDoesNotSupport, "EditportHost");
    }
    ObjectRef rmmbGetMeshBuilderFromFrame(int32_t, int32_t) override {
        com::Raise(com::err::ObjectDoesNotSupport, "EditportHost");
    }
    std::optional<bool> blnPaintingTexture() override { return std::nullopt; }
    std::optional<int32_t> ActiveMeshSource() override { return std::nullopt; }
    bool SetIKJointStatus(GroupRef&, int16_t) override { return false; }
    bool SetShadowStatus(ObjectRef&, GroupRef&, int16_t) override { return false; }
    bool SetHiddenStatus(ObjectRef&, GroupRef&, bool) override { return false; }
};

}  // namespace ZintraEditport::testing
