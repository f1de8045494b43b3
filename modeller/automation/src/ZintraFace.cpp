/*
 * Wraps one mesh face for scripts: its points, normals, texture wrapping and material. The normal
 * indices live in a list inside the wrapper, while the points are read from the face itself.
 * Setting a material copies its state to the face, and the wrapper then holds the material with
 * its revision number. If the script edits that material afterwards, the change reaches the face
 * when GetMaterial is next called or the wrapper is destroyed, whichever comes first.
 */
#include "Zintra6/ZintraFace.h"

#include "MaterialTexture.h"
#include "ObjectModel.h"

#include <scene/SceneObjects.h>

namespace Zintra6 {

using com::Variant;

// The last chance for edits made to the held material to reach the face.
ZintraFace::~ZintraFace() {
    // Nothing may leave a release: a failure is reported and dropped.
    com::ResumeNext([&] { Trap(kFaceClass, [&] { ReapplyChanged(); }); });
}

ZintraSG::ZintraFace2& ZintraFace::Face() const {
    if (!face_) RaiseNotSet();
    return *face_;
}

Variant ZintraFace::GetPointCount() {
    return Trap(kFaceClass, [&] { return Variant(Face().GetPointCount()); });
}

Variant ZintraFace::GetPoint(Variant& Index) {
    return Trap(kFaceClass, [&] {
        const int32_t index = com::CLng(Index);
        auto& face = Face();
        if (index < 0 || index >= face.GetPointCount()) RaiseOutOfRange();
        return Variant(face.GetPointIndex(index));
    });
}

Variant ZintraFace::GetNormalCount() {
    // Counts the wrapper's own list, so it answers even when no face is set.
    return Trap(kFaceClass, [&] { return Variant(int32_t(normals_.size())); });
}

Variant ZintraFace::GetNormal(Variant& Index) {
    return Trap(kFaceClass, [&] {
        const int32_t index = com::CLng(Index);
        if (index < 0 || size_t(index) >= normals_.size()) RaiseOutOfRange();
        return Variant(normals_[size_t(index)]);
    });
}

void ZintraFace::GetFaceNormal(Variant& x, Variant& y, Variant& Z) {
    Trap(kFaceClass, [&] {
        ZintraSG::ZGXVector normal{};
        Face().GetNormal(normal);
        x = normal.x;
        y = normal.Y;
        Z = normal.Z;
    });
}

void ZintraFace::GetTextureTopology(Variant& WrapU, Variant& WrapV) {
    Trap(kFaceClass, [&] {
        int32_t u = 0, v = 0;
        Face().GetTextureTopology(u, v);
        WrapU = u;
        WrapV = v;
    });
}

void ZintraFace::SetTextureTopology(Variant& WrapU, Variant& WrapV) {
    Trap(kFaceClass, [&] {
        // Both values are converted before the face is touched, so a bad second argument does not
        // leave only the first one changed.
        const int32_t u = com::CLng(WrapU), v = com::CLng(WrapV);
        Face().SetTextureTopology(u, v);
    });
}

void ZintraFace::AddPointAndNormal(Variant& PointIndex, Variant& NormalIndex) {
    Trap(kFaceClass, [&] {
        const int32_t point = com::CLng(PointIndex), normal = com::CLng(NormalIndex);
        Face().AddPointAndNormalIndexed(point, normal);
        // Recorded only after the face has taken the pair; if that call raises, the list keeps its
        // old length.
        normals_.push_back(normal);
    });
}

// Copies colour, material and texture to the face as they are now. It does not hold the material;
// callers that want later edits carried over call Hold.
void ZintraFace::Apply(ZintraMaterial& material) {
    auto& face = Face();
    face.SetColor(material.InternalColor());
    // On a reapply the face may already carry this same material object with altered values.
    // Clearing it first makes the next call a real change and not a repeat.
    face.SetMaterial(nullptr);
    face.SetMaterial(material.InternalObject());
    face.SetTexture(TextureOfMaterial(material));
}

void ZintraFace::Hold(const com::Ref<ZintraMaterial>& material) {
    material_ = material;
    heldRevision_ = material ? material->Revision() : 0;
}

void ZintraFace::ReapplyChanged() {
    if (!material_) return;
    // Held at revision 3 and now at 5, the material is applied again; still at 3, the face is left
    // alone.
    if (material_->Revision() != heldRevision_) Apply(*material_);
    // Let go after one pass, so later edits to this material no longer reach the face unless it is
    // held again. If Apply raises, the material stays held.
    material_ = nullptr;
}

void ZintraFace::SetMaterial(Variant& Material) {
    Trap(kFaceClass, [&] {
        auto material = ObjectArgument<ZintraMaterial>(Material);
        // Apply comes first: if it raises, the material held before remains the held one.
        Apply(*material);
        Hold(material);
    });
}

Variant ZintraFace::GetMaterial() {
    return Trap(kFaceClass, [&] {
        // Pending edits go to the face first, or the values read below would be out of date.
        ReapplyChanged();
        auto& face = Face();
        auto material = com::New<ZintraMaterial>();
        material->SetInternalColor(face.GetColor());
        auto own = face.GetMaterial();
        std::string attributes;
        // The values are copied into a new material, so the script edits its own copy and not the
        // object on the face. Without a material on the face, the new one keeps its initial values
        // and the attributes stay empty.
        if (own) {
            float r = 0, g = 0, b = 0;
            auto& inner = *material->InternalObject();
            own->GetAmbient(r, g, b);
            inner.SetAmbient(r, g, b);
            own->GetEmissive(r, g, b);
            inner.SetEmissive(r, g, b);
            inner.SetPower(own->GetPower());
            own->GetSpecular(r, g, b);
            inner.SetSpecular(r, g, b);
            // The raytrace attributes are kept in the name of the face's material object.
            own->GetName(attributes);
        }
        if (auto texture = face.GetTexture())
            TakeTextureNames(*material, *TextureRecord(texture->GetAppData()));
        material->SetInternalRaytraceAttributes(attributes);
        // Held last, after the setters above, so that filling the copy does not count as an edit
        // by the script.
        Hold(material);
        return Variant(com::Ref<com::Object>(material));
    });
}

void ZintraFace::InternalNormalIndices(const std::vector<int32_t>& indices) {
    Trap(kFaceClass, [&] {
        // An empty list is refused before the assignment, so the indices already stored survive.
        if (indices.empty()) RaiseOutOfRange();
        normals_ = indices;
    });
}

const com::MemberTable* ZintraFace::Members() const noexcept {
    using Self = ZintraFace;
    using Args = com::MemberTableOf<Self>::Args;
    static const com::MemberTableOf<Self> table =
        com::MemberTableOf<Self>(kFaceClass)
            .Method("GetPointCount", 0, [](Self& s, Args&) { return s.GetPointCount(); })
            .Method("GetPoint", 1, [](Self& s, Args& a) { return s.GetPoint(a[0]); })
            .Method("GetNormalCount", 0, [](Self& s, Args&) { return s.GetNormalCount(); })
            .Method("GetNormal", 1, [](Self& s, Args& a) { return s.GetNormal(a[0]); })
            .Method("GetFaceNormal", 3, [](Self& s, Args& a) { s.GetFaceNormal(a[0], a[1], a[2]); })
            .Method("GetTextureTopology", 2,
                    [](Self& s, Args& a) { s.GetTextureTopology(a[0], a[1]); })
            .Method("SetTextureTopology", 2,
                    [](Self& s, Args& a) { s.SetTextureTopology(a[0], a[1]); })
            .Method("AddPointAndNormal", 2,
                    [](Self& s, Args& a) { s.AddPointAndNormal(a[0], a[1]); })
            .Method("SetMaterial", 1, [](Self& s, Args& a) { s.SetMaterial(a[0]); })
            .Method("GetMaterial", 0, [](Self& s, Args&) { return s.GetMaterial(); });
    return &table;
}

}  // namespace Zintra6
