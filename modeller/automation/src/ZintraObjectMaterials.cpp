// The material members of ZintraObject: the list of the distinct materials
// of the mesh's faces, kept between calls and rebuilt by GetMaterialCount.
#include "Zintra6/ZintraObject.h"

#include "MaterialTexture.h"
#include "ObjectModel.h"
#include "Zintra6/ZintraMaterial.h"

#include <ZintraSG/ZintraFace2.h>
#include <rm/Math.h>
#include <scene/SceneObjects.h>

#include <bit>
#include <cmath>

namespace Zintra6 {

using com::Variant;

namespace {
// The single nearest 0.0001: values closer than this share an entry.
constexpr float kTolerance = 0.0001f;
}  // namespace

// Entries are numbered by first appearance: faces coloured red, blue, red, but otherwise alike,
// give entries 0 and 1. Because the list is cleared first, an index obtained earlier may name
// another material after a rebuild.
void ZintraObject::BuildMaterialList() {
    materials_.clear();
    auto& mesh = Mesh();
    const int32_t count = mesh.GetFaceCount();
    for (int32_t i = 0; i < count; ++i) {
        com::Ref<ZintraSG::ZintraFace2> face;
        mesh.GetFace(i, face);
        FindOrAddFaceMaterial(*face);
    }
}

// Reduces the face to a texture key and values 0 to 13 (colour, power, specular, emissive,
// ambient), then returns the first entry that matches or appends a new one.
int32_t ZintraObject::FindOrAddFaceMaterial(ZintraSG::ZintraFace2& face) {
    MaterialEntry entry;
    if (auto texture = face.GetTexture()) {
        entry.textureKey = texture->GetAppData();
        TextureRecord(entry.textureKey);  // only its presence counts
    }
    // Reinterprets the 32 bits without changing them; GetMaterial does the reverse when it
    // rebuilds the colour.
    const auto color = std::bit_cast<rm::Color>(face.GetColor());
    auto& v = entry.values;
    v[0] = rm::ColorGetRed(color);
    v[1] = rm::ColorGetGreen(color);
    v[2] = rm::ColorGetBlue(color);
    v[3] = rm::ColorGetAlpha(color);
    auto material = face.GetMaterial();
    v[4] = material->GetPower();
    material->GetSpecular(v[5], v[6], v[7]);
    material->GetEmissive(v[8], v[9], v[10]);
    material->GetAmbient(v[11], v[12], v[13]);

    const size_t searched = materials_.size();
    for (size_t i = 0; i < searched; ++i) {
        const auto& other = materials_[i];
        // Texture keys must be equal; the tolerance applies to the numbers only.
        if (other.textureKey != entry.textureKey) continue;
        bool same = true;
        // The comparison is with the stored entry, so near values do not chain. For powers 0,
        // 0.00008 and 0.00016 in that order, the second shares the first's entry but the third
        // gets its own.
        for (size_t k = 0; k < v.size() && same; ++k)
            same = std::fabs(other.values[k] - v[k]) < kTolerance;
        if (same) return int32_t(i);
    }
    materials_.push_back(entry);
    return int32_t(materials_.size() - 1);
}

Variant ZintraObject::GetMaterialCount() {
    return Trap(kObjectClass, [&] {
        // Rebuilds on every call, whereas the other readers build only an empty list. A script
        // that has changed faces must call this to renumber the materials.
        BuildMaterialList();
        return Variant(int32_t(materials_.size()));
    });
}

Variant ZintraObject::GetFaceMaterialIndex(Variant& FaceIndex) {
    return Trap(kObjectClass, [&] {
        if (materials_.empty()) BuildMaterialList();
        const int32_t index = com::CLng(FaceIndex);
        com::Ref<ZintraSG::ZintraFace2> face;
        Mesh().GetFace(index, face);
        // A face whose material is not listed yet is appended, so the index returned can equal the
        // count the script read before.
        return Variant(FindOrAddFaceMaterial(*face));
    });
}

Variant ZintraObject::GetMaterial(Variant& Index) {
    return Trap(kObjectClass, [&] {
        if (materials_.empty()) BuildMaterialList();
        const int32_t index = com::CLng(Index);
        // Valid indices run from 0 to size - 1. A mesh without faces still has an empty list after
        // the build, so every index raises.
        if (index < 0 || size_t(index) >= materials_.size()) RaiseOutOfRange();
        const MaterialEntry entry = materials_[size_t(index)];
        const auto& v = entry.values;
        // The script gets a new material built from the stored numbers, not the material of a
        // particular face.
        auto material = com::New<ZintraMaterial>();
        material->SetInternalColor(
            std::bit_cast<int32_t>(rm::CreateColorRGBA(v[0], v[1], v[2], v[3])));
        auto& inner = *material->InternalObject();
        inner.SetPower(v[4]);
        inner.SetSpecular(v[5], v[6], v[7]);
        inner.SetEmissive(v[8], v[9], v[10]);
        inner.SetAmbient(v[11], v[12], v[13]);
        // A key of 0 means no texture, and then no record is looked up or dereferenced.
        if (entry.textureKey != 0) TakeTextureNames(*material, *TextureRecord(entry.textureKey));
        return Variant(com::Ref<com::Object>(material));
    });
}

void ZintraObject::SetObjectMaterial(Variant& Material) {
    Trap(kObjectClass, [&] {
        // The argument is resolved before the mesh is changed, so a wrong kind of argument leaves
        // the mesh as it was.
        auto material = ObjectArgument<ZintraMaterial>(Material);
        auto& mesh = Mesh();
        mesh.SetColor(material->InternalColor());
        mesh.SetMaterial(material->InternalObject());
        mesh.SetTexture(TextureOfMaterial(*material));
    });
}

}  // namespace Zintra6
