// The point, normal, texture-coordinate, face and bone members of
// ZintraObject.
#include "Zintra6/ZintraObject.h"

#include "ObjectModel.h"
#include "Zintra6/ZintraBone.h"
#include "Zintra6/ZintraFace.h"
#include "Zintra6/ZintraGroup.h"
#include "Zintra6/ZintraScene.h"

#include <rm/Face.h>
#include <scene/SceneObjects.h>
#include <scene/clsSceneDataBase.h>

#include <limits>

namespace Zintra6 {

using com::Variant;

// Gives scripts access to a mesh's points, normals, texture coordinates, faces and bones.
// Arguments arrive as Variants, are converted with com::CLng or com::CSng and go to the object
// that Mesh() returns; results come back as Variants or through the by-reference arguments. Faces
// are handed out in ZintraFace wrappers. Bones are not read from the mesh: they are found by
// scanning the open scene's skeletal collection for entries whose lngMeshID equals this object's
// ID(). The bodies run inside Trap under kObjectClass.
Variant ZintraObject::GetPointCount() {
    return Trap(kObjectClass, [&] { return Variant(Mesh().GetPointCount()); });
}

Variant ZintraObject::GetNormalCount() {
    return Trap(kObjectClass, [&] { return Variant(Mesh().GetNormalCount()); });
}

Variant ZintraObject::GetFaceCount() {
    return Trap(kObjectClass, [&] { return Variant(Mesh().GetFaceCount()); });
}

void ZintraObject::GetPoint(Variant& Index, Variant& x, Variant& y, Variant& Z) {
    Trap(kObjectClass, [&] {
        // The index is copied before any output is written, so a script may pass one variable for
        // both. If the conversion or the mesh call raises, x, y and Z keep the caller's values.
        const int32_t index = com::CLng(Index);
        ZintraSG::ZGXVector point{};
        Mesh().GetPoint(index, point);
        x = point.x;
        y = point.Y;
        Z = point.Z;
    });
}

void ZintraObject::SetPoint(Variant& Index, Variant& x, Variant& y, Variant& Z) {
    Trap(kObjectClass, [&] {
        // All four arguments are converted before the mesh is touched, so a bad one leaves the
        // point as it was. Z is converted first, so with several bad arguments its error is the
        // one raised.
        const float z = com::CSng(Z), yy = com::CSng(y), xx = com::CSng(x);
        const int32_t index = com::CLng(Index);
        Mesh().SetPoint(index, xx, yy, z);
    });
}

void ZintraObject::GetNormal(Variant& Index, Variant& x, Variant& y, Variant& Z) {
    Trap(kObjectClass, [&] {
        const int32_t index = com::CLng(Index);
        ZintraSG::ZGXVector normal{};
        Mesh().GetNormal(index, normal);
        x = normal.x;
        y = normal.Y;
        Z = normal.Z;
    });
}

void ZintraObject::SetNormal(Variant& Index, Variant& x, Variant& y, Variant& Z) {
    Trap(kObjectClass, [&] {
        const float z = com::CSng(Z), yy = com::CSng(y), xx = com::CSng(x);
        const int32_t index = com::CLng(Index);
        Mesh().SetNormal(index, xx, yy, z);
    });
}

void ZintraObject::GetPointTextureCoordinate(Variant& Index, Variant& U, Variant& V) {
    Trap(kObjectClass, [&] {
        const int32_t index = com::CLng(Index);
        // The mesh fills these locals, and the script's variables are assigned only once that call
        // has returned.
        float u = 0, v = 0;
        Mesh().GetTextureCoordinates(index, u, v);
        U = u;
        V = v;
    });
}

void ZintraObject::SetPointTextureCoordinate(Variant& Index, Variant& U, Variant& V) {
    Trap(kObjectClass, [&] {
        const float v = com::CSng(V), u = com::CSng(U);
        const int32_t index = com::CLng(Index);
        Mesh().SetTextureCoordinates(index, u, v);
    });
}

void ZintraObject::AddPoint(Variant& x, Variant& y, Variant& Z) {
    Trap(kObjectClass, [&] {
        const float z = com::CSng(Z), yy = com::CSng(y), xx = com::CSng(x);
        Mesh().AddPoint(xx, yy, z);
    });
}

void ZintraObject::AddNormal(Variant& x, Variant& y, Variant& Z) {
    Trap(kObjectClass, [&] {
        const float z = com::CSng(Z), yy = com::CSng(y), xx = com::CSng(x);
        Mesh().AddNormal(xx, yy, z);
    });
}

Variant ZintraObject::CreateFace() {
    return Trap(kObjectClass, [&] {
        com::Ref<ZintraSG::ZintraFace2> made;
        Mesh().CreateFace(made);
        // The wrapper is useless until SetInternalObject gives it the face that the mesh has just
        // created.
        auto face = com::New<ZintraFace>();
        face->SetInternalObject(made);
        return Variant(com::Ref<com::Object>(face));
    });
}

Variant ZintraObject::GetFace(Variant& Index) {
    return Trap(kObjectClass, [&] { return WrapFace(Mesh(), com::CLng(Index)); });
}

Variant ZintraObject::GetBoneCount() {
    return Trap(kObjectClass, [&] {
        const int32_t id = ID();
        // Bones that deform nothing carry 0: they are no object's bones.
        if (id == 0) return Variant();
        int32_t count = 0;
        // Nothing is cached: the whole collection is walked on each call, so the count follows the
        // scene as it is now.
        for (const auto& [key, bone] : OpenScene().colSkeletal())
            if (bone->lngMeshID == id) ++count;
        return AddedCount(count);
    });
}

Variant ZintraObject::GetBone(Variant& Index) {
    return Trap(kObjectClass, [&] {
        const int32_t id = ID();
        if (id == 0) return Variant(nullptr);
        // Starting at -1 makes the first matching bone number 0. With bones of meshes 5, 7, 5 and
        // an ID of 5, Index 1 gives the third bone.
        int32_t counter = -1;
        for (const auto& [key, bone] : OpenScene().colSkeletal()) {
            if (bone->lngMeshID != id) continue;
            ++counter;
            if (counter != com::CLng(Index)) continue;
            auto wrapper = com::New<ZintraBone>();
            // The wrapper gets the key stored in the bone's AppData, not a reference to the bone
            // itself.
            wrapper->SetInternalKey(bone->rmmbMeshBuilder->GetAppData());
            return Variant(com::Ref<com::Object>(wrapper));
        }
        // A negative Index, or one past the last matching bone, ends here without an error.
        return Variant(nullptr);
    });
}

}  // namespace Zintra6
