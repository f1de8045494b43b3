// ZintraLight: one light of the open scene. It wraps a scene-graph light;
// the setters change that light only (no row, no key, no changed flag).
// ZintraCamera: the field of view of the open scene's animation camera; it
// holds nothing.
#pragma once

#include <ZintraSG/ZintraLight2.h>
#include <com/Dispatch.h>

namespace Zintra6 {

class ZintraLight : public com::IDispatchable {
public:
    using Variant = com::Variant;

    const com::MemberTable* Members() const noexcept override;

    Variant GetID();
    Variant GetType();
    void GetColor(Variant& Red, Variant& Green, Variant& Blue);
    void SetColor(Variant& Red, Variant& Green, Variant& Blue);
    Variant GetConstantAttenuation();
    void SetConstantAttenuation(Variant& ConstantAttenuation);
    Variant GetLinearAttenuation();
    void SetLinearAttenuation(Variant& LinearAttenuation);
    Variant GetQuadraticAttenuation();
    void SetQuadraticAttenuation(Variant& QuadraticAttenuation);
    Variant GetSpotlightRange();
    void SetSpotlightRange(Variant& Range);
    Variant GetSpotlightUmbra();
    void SetSpotlightUmbra(Variant& Umbra);
    Variant GetSpotlightPenumbra();
    void SetSpotlightPenumbra(Variant& Penumbra);
    // Never fails: Nothing without a light or without its row.
    Variant GetParentGroup();

    const com::Ref<ZintraSG::ZintraLight2>& InternalObject() const { return light_; }
    void SetInternalObject(const com::Ref<ZintraSG::ZintraLight2>& light) { light_ = light; }

private:
    ZintraSG::ZintraLight2& Light() const;
    com::Ref<ZintraSG::ZintraLight2> light_;
};

com::Ref<ZintraLight> WrapLight(const com::Ref<ZintraSG::ZintraLight2>& light);

class ZintraCamera : public com::IDispatchable {
public:
    using Variant = com::Variant;

    const com::MemberTable* Members() const noexcept override;

    Variant GetFieldOfView();
    // Stores it and lets the views that follow the camera take it.
    void SetFieldOfView(Variant& FieldOFView);
};

}  // namespace Zintra6
