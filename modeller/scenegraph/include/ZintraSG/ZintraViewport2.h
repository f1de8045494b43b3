// A camera view onto a device, and the device itself: thin wrappers over
// the renderer's objects (SGRenderBridge.h).
#pragma once

#include <ZintraSG/SGForward.h>
#include <ZintraSG/SGRenderBridge.h>
#include <ZintraSG/SGTrap.h>
#include <ZintraSG/ZGXTypes.h>

#include <com/Ref.h>

namespace ZintraSG {

class ZintraViewport2 : public com::Object {
public:
    explicit ZintraViewport2(com::Ref<ZintraSG::RMViewport> viewport)
        : viewport_(std::move(viewport)) {}

    void Clear(int32_t Flags);
    void Render(const com::Ref<ZintraGroup2>& Group);
    void Transform(RMVector4D& d, const ZGXVector& s);
    void InverseTransform(ZGXVector& d, const RMVector4D& s);
    // The hits under (x, Y), looked up below Scene when asked for; callers
    // pass the group they render.
    com::Ref<ZintraPickArray> Pick(const com::Ref<ZintraGroup2>& Scene, int32_t x, int32_t Y);
    void SetProjection(int32_t Projection);
    void SetBack(float Back);
    void SetFront(float Front);
    void SetField(float Field);

    const com::Ref<ZintraSG::RMViewport>& RMViewport() const { return viewport_; }

private:
    com::Ref<ZintraSG::RMViewport> viewport_;
};

// Errors of the device pass through as raised.
class ZintraDevice2 : public com::Object {
public:
    explicit ZintraDevice2(com::Ref<ZintraSG::RMDevice> device) : device_(std::move(device)) {}

    void SetQuality(int32_t Quality) { Deref(device_).SetQuality(Quality); }
    void Update() { Deref(device_).Update(); }
    void SetTextureQuality(int32_t Quality) { Deref(device_).SetTextureQuality(Quality); }
    void SetRenderMode(int32_t Flags) { Deref(device_).SetRenderMode(Flags); }
    // Render state 22 of the device under it.
    void SetCullMode(int32_t CullMode) { Deref(device_).SetCullMode(CullMode); }
    void GetDirect3DDevice2(com::Ref<com::Object>& Device) {
        Device = com::Nothing;
        Device = Deref(device_).GetDirect3DDevice2();
    }

    const com::Ref<ZintraSG::RMDevice>& RMDevice() const { return device_; }

private:
    com::Ref<ZintraSG::RMDevice> device_;
};

}  // namespace ZintraSG
