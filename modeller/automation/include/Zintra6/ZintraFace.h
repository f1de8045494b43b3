// ZintraFace: one face of a mesh object as a script sees it. It wraps a
// scene-graph face and keeps its own list of the normal index of each of the
// face's points (filled by its maker and by AddPointAndNormal); the points
// are always read from the scene-graph face.
//
// The material link: the material last given with SetMaterial or returned by
// GetMaterial is given to the face again at the next GetMaterial and when the
// wrapper goes, but only when one of its setters changed it since; so reading
// a face's material changes neither the face nor the scene's Texture rows.
// Every member traps its errors with the class name.
#pragma once

#include "Zintra6/ZintraMaterial.h"

#include <ZintraSG/ZintraFace2.h>
#include <com/Dispatch.h>

#include <cstdint>
#include <vector>

namespace Zintra6 {

class ZintraFace : public com::IDispatchable {
public:
    using Variant = com::Variant;

    ~ZintraFace() override;

    const com::MemberTable* Members() const noexcept override;

    Variant GetPointCount();
    // 9 for a point number outside the face's points.
    Variant GetPoint(Variant& Index);
    Variant GetNormalCount();
    // 9 for a number outside the wrapper's normal list.
    Variant GetNormal(Variant& Index);
    void GetFaceNormal(Variant& x, Variant& y, Variant& Z);
    void GetTextureTopology(Variant& WrapU, Variant& WrapV);
    void SetTextureTopology(Variant& WrapU, Variant& WrapV);
    void AddPointAndNormal(Variant& PointIndex, Variant& NormalIndex);
    // 91 for Nothing and 13 for anything but a ZintraMaterial, before any
    // change.
    void SetMaterial(Variant& Material);
    Variant GetMaterial();

    // ---- the program's own access ----
    // An empty list raises 9.
    void InternalNormalIndices(const std::vector<int32_t>& indices);
    const com::Ref<ZintraSG::ZintraFace2>& InternalObject() const { return face_; }
    void SetInternalObject(const com::Ref<ZintraSG::ZintraFace2>& face) { face_ = face; }

private:
    ZintraSG::ZintraFace2& Face() const;
    // Gives the material to the face: colour, material, texture.
    void Apply(ZintraMaterial& material);
    // Gives the held material again when a setter changed it since.
    void ReapplyChanged();
    void Hold(const com::Ref<ZintraMaterial>& material);

    com::Ref<ZintraSG::ZintraFace2> face_;
    std::vector<int32_t> normals_;
    com::Ref<ZintraMaterial> material_;
    uint64_t heldRevision_ = 0;
};

}  // namespace Zintra6
