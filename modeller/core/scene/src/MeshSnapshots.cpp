#include "scene/MeshSnapshots.h"

#include "scene/clsSceneDataBase.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraMaterialTwo.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <ZintraSG/ZintraTexture2.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modMaterial.h>
#include <rm/Face.h>
#include <util/VbNumber.h>

#include <array>
#include <climits>

namespace scene {

namespace {

using document::FaceLook;

FaceLook LookOf(ZintraSG::ZintraFace2& face) {
    FaceLook look;
    look.Color = face.GetColor();
    face.GetTextureTopology(look.WrapU, look.WrapV);
    auto texture = face.GetTexture();
    look.TextureID = texture ? texture->GetAppData() / 100 : -1;
    auto material = face.GetMaterial();
    if (!material) {
        look.DiffusePercent = 100;
        look.AmbientPercent = 0;
        look.SpecularPercent = 0;
        look.HasRaytrace = false;
        look.Raytrace.fill(0);
        return look;
    }
    look.DiffusePercent = modMaterial::GetDiffusePercent(material, look.Color);
    look.AmbientPercent = modMaterial::GetAmbientPercent(material, look.Color);
    look.SpecularPercent = modMaterial::GetSpecularPercent(material);
    std::string name;
    material->GetName(name);
    look.HasRaytrace = !name.empty();
    look.Raytrace = modMaterial::DecodeRaytraceAttributes(name);
    return look;
}

// Everything LookOf reads; a face without material is given one there.
bool SameLookSource(const rm::Face& a, const rm::Face& b) {
    if (!a.GetMaterial() || a.GetMaterial() != b.GetMaterial()) return false;
    if (a.GetTexture() != b.GetTexture() || a.GetColor() != b.GetColor()) return false;
    bool au = false, av = false, bu = false, bv = false;
    a.GetTextureTopology(au, av);
    b.GetTextureTopology(bu, bv);
    return au == bu && av == bv;
}

com::Ref<ZintraSG::ZintraMaterialTwo> MaterialOf(const FaceLook& look) {
    auto material = meshedit::SharedSceneGraph().CreateMaterial(0.0f);
    modMaterial::SetDiffusePercent(*material, look.DiffusePercent, look.Color);
    modMaterial::SetAmbientPercent(*material, look.AmbientPercent, look.Color);
    modMaterial::SetSpecularPercent(*material, look.SpecularPercent);
    if (look.HasRaytrace) {
        float values[document::kRaytraceValues];
        std::copy(look.Raytrace.begin(), look.Raytrace.end(), values);
        material->SetName(modMaterial::EncodeRaytraceAttributes(values));
    }
    return material;
}

com::Ref<ZintraSG::ZintraTexture2> TextureOf(clsSceneDataBase* scene, int32_t id) {
    if (!scene || id < 0) return nullptr;
    auto entry = scene->colTextures().Find(KeyOf(id * 100 + 13));
    return entry ? entry->rmtTexture : nullptr;
}

}  // namespace

std::function<bool(int32_t)> SceneHasTexture(clsSceneDataBase* scene) {
    return [scene](int32_t id) { return TextureOf(scene, id) != nullptr; };
}

document::MeshSnapshot SnapshotOf(ZintraSG::ZintraObject2& mesh) {
    document::MeshSnapshot snapshot;
    // The counts say how much room the arrays have (error 9 when it is
    // short); these vectors are sized by the call itself, so one call with
    // room for any mesh answers, without a refused first try per mesh.
    int32_t pointCount = INT32_MAX, normalCount = INT32_MAX, dataCount = INT32_MAX;
    std::vector<ZintraSG::ZGXVector> points, normals;
    std::vector<int32_t> data;
    mesh.GetGeometry(pointCount, points, normalCount, normals, dataCount, data);
    points.resize(size_t(pointCount));
    normals.resize(size_t(normalCount));
    data.resize(size_t(dataCount));
    // Each list is let go once copied: a large mesh's copy is hundreds of
    // megabytes.
    snapshot.Points.reserve(points.size());
    for (const auto& p : points) snapshot.Points.push_back({p.x, p.Y, p.Z});
    std::vector<ZintraSG::ZGXVector>().swap(points);
    snapshot.Normals.reserve(normals.size());
    for (const auto& n : normals) snapshot.Normals.push_back({n.x, n.Y, n.Z});
    std::vector<ZintraSG::ZGXVector>().swap(normals);
    snapshot.FaceData = std::move(data);
    snapshot.TextureCoordinates.reserve(2 * size_t(pointCount));
    for (int32_t i = 0; i < pointCount; ++i) {
        float u = 0, v = 0;
        mesh.GetTextureCoordinates(i, u, v);
        snapshot.TextureCoordinates.push_back(u);
        snapshot.TextureCoordinates.push_back(v);
    }
    const int32_t faces = mesh.GetFaceCount();
    snapshot.Faces.reserve(size_t(faces));
    if (faces > 0) {
        com::Ref<ZintraSG::ZintraFaceArray> array;
        mesh.GetFaces(array);
        // A face with the colour, wrapping, texture and material of the one
        // before has its look; only the others are wrapped to be read.
        const rm::FaceArray& made = array->RMFaceArray();
        const rm::Face* before = nullptr;
        for (size_t f = 0; f < made.size(); ++f) {
            const rm::Face* own = made[f].Get();
            if (before && own && SameLookSource(*before, *own))
                snapshot.Faces.push_back(snapshot.Faces.back());
            else
                snapshot.Faces.push_back(LookOf(*array->GetElement(int32_t(f))));
            before = own;
        }
    }
    return snapshot;
}

void RestoreSnapshot(clsSceneDataBase* scene, const document::MeshSnapshot& snapshot,
                     ZintraSG::ZintraObject2& mesh) {
    std::vector<ZintraSG::ZGXVector> points, normals;
    points.reserve(snapshot.Points.size());
    for (const auto& p : snapshot.Points) points.push_back({p.x, p.y, p.z});
    for (const auto& n : snapshot.Normals) normals.push_back({n.x, n.y, n.z});
    mesh.Clear();
    if (snapshot.FaceData.empty() || points.empty()) return;
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh.AddFaces(int32_t(points.size()), points, int32_t(normals.size()), normals,
                  snapshot.FaceData, faces);
    const int32_t pointCount = mesh.GetPointCount();
    for (int32_t i = 0; i < pointCount && size_t(2 * i + 1) < snapshot.TextureCoordinates.size();
         ++i)
        mesh.SetTextureCoordinates(i, snapshot.TextureCoordinates[size_t(2 * i)],
                                   snapshot.TextureCoordinates[size_t(2 * i + 1)]);
    if (!faces) return;
    // One material per distinct look, shared by its faces.
    std::vector<std::pair<FaceLook, com::Ref<ZintraSG::ZintraMaterialTwo>>> made;
    const int32_t count = std::min<int32_t>(faces->GetSize(), int32_t(snapshot.Faces.size()));
    for (int32_t f = 0; f < count; ++f) {
        const FaceLook& look = snapshot.Faces[size_t(f)];
        com::Ref<ZintraSG::ZintraMaterialTwo> material;
        for (const auto& [known, m] : made)
            if (known == look) material = m;
        if (!material) {
            material = MaterialOf(look);
            made.emplace_back(look, material);
        }
        auto face = faces->GetElement(f);
        face->SetMaterial(material);
        face->SetColor(look.Color);
        face->SetTextureTopology(look.WrapU, look.WrapV);
        face->SetTexture(TextureOf(scene, look.TextureID));
    }
    mesh.SetPerspective(1);
}

}  // namespace scene
