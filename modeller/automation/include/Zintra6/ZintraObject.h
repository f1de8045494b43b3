// ZintraObject: one mesh object of the open scene as scripts and outside
// plug-ins see it. It wraps a scene-graph mesh and answers every call from
// that mesh and the open scene at the moment of the call; the only thing it
// keeps is its list of the distinct materials of the mesh's faces.
//
// The mesh's group is found through the scene's collections (the mesh's
// builder gives the group's ID, the frames collection its frame); an object
// outside every group fails there with 91. Every member traps its errors
// with the class name: one retry on the handler's "resume", then raised
// again with the source "ZintraObject". Arguments are converted before
// anything changes; only the arguments named as results are written.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Dispatch.h>

#include <array>
#include <cstdint>
#include <vector>

namespace Zintra6 {

class ZintraObject : public com::IDispatchable {
public:
    using Variant = com::Variant;

    const com::MemberTable* Members() const noexcept override;

    // ---- recording ----
    // A "SysScript" layer of the mesh as it stands; in animation mode only
    // the message.
    void WriteScriptOperationLayer();

    // ---- identity, name, group and transforms ----
    void Transform();
    void InverseTransform();
    Variant GetType();
    void Clear();
    void AddObject(Variant& Object);
    Variant GetParentGroup();
    Variant GetName();
    void SetName(Variant& Name);
    void GetBoundingBox(Variant& MinX, Variant& MinY, Variant& MinZ, Variant& MaxX, Variant& MaxY,
                        Variant& MaxZ);
    void GenerateNormals(Variant& CreaseAngle);
    Variant GetID();
    int32_t GetCreaseFactor();
    void SetCreaseFactor(int32_t CreaseFactor);
    void SetTextureTopology(Variant& WrapU, Variant& WrapV);

    // ---- points, normals, texture coordinates, faces and bones ----
    Variant CreateFace();
    Variant GetFaceCount();
    Variant GetFace(Variant& Index);
    Variant GetBoneCount();
    Variant GetBone(Variant& Index);
    void AddPoint(Variant& x, Variant& y, Variant& Z);
    void AddNormal(Variant& x, Variant& y, Variant& Z);
    Variant GetPointCount();
    void GetPoint(Variant& Index, Variant& x, Variant& y, Variant& Z);
    void SetPoint(Variant& Index, Variant& x, Variant& y, Variant& Z);
    Variant GetNormalCount();
    void GetNormal(Variant& Index, Variant& x, Variant& y, Variant& Z);
    void SetNormal(Variant& Index, Variant& x, Variant& y, Variant& Z);
    void GetPointTextureCoordinate(Variant& Index, Variant& U, Variant& V);
    void SetPointTextureCoordinate(Variant& Index, Variant& U, Variant& V);

    // ---- materials ----
    Variant GetFaceMaterialIndex(Variant& FaceIndex);
    Variant GetMaterialCount();
    // 9 for an index outside the list.
    Variant GetMaterial(Variant& Index);
    void SetObjectMaterial(Variant& Material);

    // ---- the program's own access; no error trap ----
    const com::Ref<ZintraSG::ZintraObject2>& InternalObject() const { return mesh_; }
    void SetInternalObject(const com::Ref<ZintraSG::ZintraObject2>& mesh) { mesh_ = mesh; }

private:
    // One entry of the material list: colour, power, specular, emissive and
    // ambient as the faces hold them, and the texture's key (0 for none).
    struct MaterialEntry {
        std::array<float, 14> values{};
        int32_t textureKey = 0;
    };

    ZintraSG::ZintraObject2& Mesh() const;
    int32_t ID() const;
    com::Ref<ZintraSG::ZintraGroup2> GroupFrame() const;
    void BuildMaterialList();
    int32_t FindOrAddFaceMaterial(ZintraSG::ZintraFace2& face);

    com::Ref<ZintraSG::ZintraObject2> mesh_;
    std::vector<MaterialEntry> materials_;
};

// A new wrapper around the mesh (which may be null).
com::Ref<ZintraObject> WrapObject(const com::Ref<ZintraSG::ZintraObject2>& mesh);

}  // namespace Zintra6
