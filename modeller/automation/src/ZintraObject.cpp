// The binding, identity, name, group and transform members of ZintraObject,
// and its member table in slot order.
#include "Zintra6/ZintraObject.h"

#include "ObjectModel.h"
#include "Zintra6/ZintraBone.h"
#include "Zintra6/ZintraGroup.h"
#include "Zintra6/ZintraScene.h"

#include <com/CallLimits.h>
#include <meshedit/modNormal.h>
#include <meshedit/modTransform.h>
#include <scene/HierarchyTree.h>
#include <scene/ItemKinds.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <win/Prompt.h>

#include <numeric>

namespace Zintra6 {

using com::Variant;

namespace {
// Shown in a message box by SetName, not raised as an error.
constexpr const char* kNotInGroup =
    "An object must be made a child of a frame using 'AddObject' before it can be named.";
}

// Guard for members that need a bound mesh. RaiseNotSet must not return, because the next line
// dereferences mesh_.
ZintraSG::ZintraObject2& ZintraObject::Mesh() const {
    if (!mesh_) RaiseNotSet();
    return *mesh_;
}

// The last two decimal digits of the app data are cut off: 1205 gives 12. This is the ID used for
// the Mesh table and the tree node; GroupFrame looks up by the undivided number.
int32_t ZintraObject::ID() const {
    return Mesh().GetAppData() / 100;
}

// Finds the group's frame in two steps: the app data leads to a mesh builder record, whose
// lngFrameID leads to a frame record. A gap at either step raises, so callers can use the result
// without a null test.
com::Ref<ZintraSG::ZintraGroup2> ZintraObject::GroupFrame() const {
    auto& scene = OpenScene();
    // The key is the whole app data as text, such as "1205", not the ID 12.
    auto builder = scene.colMeshBuilders().Find(std::to_string(Mesh().GetAppData()));
    if (!builder) RaiseNotSet();
    auto frame = scene.colFrames().Find(scene::FrameKey(builder->lngFrameID));
    if (!frame || !frame->rmfFrame) RaiseNotSet();
    return frame->rmfFrame;
}

Variant ZintraObject::GetID() {
    return Trap(kObjectClass, [&] { return Variant(ID()); });
}

Variant ZintraObject::GetType() {
    return Trap(kObjectClass, [&] {
        // Item type 11 becomes 0, 17 becomes 1 and everything else 2, so a new item type falls
        // into 2 until it gets its own case. mesh_ is passed directly, without the check in
        // Mesh().
        switch (scene::modMain::GetItemType(Host().OpenScene(), mesh_)) {
            case 11:
                return Variant(int16_t(0));
            case 17:
                return Variant(int16_t(1));
            default:
                return Variant(int16_t(2));
        }
    });
}

// The name comes from the text of the hierarchy tree's node, not from the Mesh row, so it needs
// the tree to be present. SetName writes both places to keep them equal.
Variant ZintraObject::GetName() {
    return Trap(kObjectClass, [&] {
        const int32_t code = scene::MeshCode(ID());
        auto* tree = Host().Hierarchy();
        if (!tree) RaiseNotSet();
        return Variant(tree->Item(scene::NodeKey(code)).text);
    });
}

void ZintraObject::SetName(Variant& Name) {
    Trap(kObjectClass, [&] {
        // Name and ID are settled before the recordset is opened, so a bad argument or an unbound
        // mesh fails with nothing to close or undo.
        const std::string name = com::CStr(Name);
        const int32_t id = ID();
        auto& scene = OpenScene();
        auto rows = scene.dbsScene()->OpenRecordset("SELECT * FROM Mesh WHERE ID = ?",
                                                    {dao::Value(id)}, dao::dbOpenDynaset);
        // No row means the mesh has not been put in a group. The user gets a message, but the
        // script sees an ordinary return with the name unchanged and no error to test for.
        if (rows->Eof()) {
            rows->Close();
            win::MsgBox(kNotInGroup, win::vbExclamation | win::vbOKOnly);
            return;
        }
        rows->Edit();
        rows->SetCollect("Name", name);
        // The row is written only once the tree took the name.
        auto* tree = Host().Hierarchy();
        if (!tree) RaiseNotSet();
        // The node key is built from the same ID as in GetName, so the new text is what the next
        // GetName returns.
        tree->SetText(scene::NodeKey(scene::MeshCode(id)), name);
        rows->Update();
        rows->Close();
        // Reached only after the row is written; the path without a row returns earlier and does
        // not mark the scene.
        Host().MarkSceneChanged();
    });
}

Variant ZintraObject::GetParentGroup() {
    return Trap(kObjectClass, [&] {
        // An unbound object answers Nothing, while a bound mesh that belongs to no group raises
        // from GroupFrame.
        if (!mesh_) return Variant(nullptr);
        auto group = com::New<ZintraGroup>();
        group->SetInternalObject(GroupFrame());
        return Variant(com::Ref<com::Object>(group));
    });
}

void ZintraObject::Transform() {
    Trap(kObjectClass, [&] {
        // Looked up first, so a mesh without a group raises before its geometry is touched. The
        // local reference also holds the frame for the length of the call.
        auto frame = GroupFrame();
        modTransform::TransformObject(Mesh(), *frame);
    });
}

void ZintraObject::InverseTransform() {
    Trap(kObjectClass, [&] {
        auto frame = GroupFrame();
        modTransform::InverseTransformObject(Mesh(), *frame);
    });
}

// Empties the mesh only. The wrapper stays bound to it, and this member touches neither the Mesh
// row nor the tree node.
void ZintraObject::Clear() {
    Trap(kObjectClass, [&] { Mesh().Clear(); });
}

void ZintraObject::AddObject(Variant& Object) {
    Trap(kObjectClass, [&] {
        auto other = ObjectArgument<ZintraObject>(Object);
        auto& mesh = Mesh();
        auto source = other->InternalObject();
        // The argument may be a wrapper with no mesh bound; this must be ruled out before its
        // counts are read below.
        if (!source) RaiseNotSet();
        // A script doubling a mesh in a loop meets its memory ceiling and
        // time-out here, before and while the copy is made.
        com::ReserveForCall(MeshBytes(source->GetPointCount(), source->GetFaceCount()));
        // Must be declared before the copy and stay in scope until it ends. The reservation above
        // is sized from the source as it is now, so an object added to itself reserves for 1000
        // points, then 2000, then 4000.
        com::StoppableWork stoppable;
        mesh.AddObject(source);
    });
}

void ZintraObject::GetBoundingBox(Variant& MinX, Variant& MinY, Variant& MinZ, Variant& MaxX,
                                  Variant& MaxY, Variant& MaxZ) {
    Trap(kObjectClass, [&] {
        // The box is fetched in full before an argument is assigned, so an unbound mesh raises
        // with the caller's variables unchanged. The figures are the mesh's own, with no group
        // frame applied here.
        ZintraSG::ZGXBox box{};
        Mesh().GetBox(box);
        MinX = box.Min.x;
        MinY = box.Min.Y;
        MinZ = box.Min.Z;
        MaxX = box.Max.x;
        MaxY = box.Max.Y;
        MaxZ = box.Max.Z;
    });
}

void ZintraObject::GenerateNormals(Variant& CreaseAngle) {
    Trap(kObjectClass, [&] {
        auto& mesh = Mesh();
        const int32_t count = mesh.GetFaceCount();
        // With one face or none the call ends quietly, before CreaseAngle is converted, so an
        // unusable angle goes unreported in that case.
        if (count <= 1) return;
        std::vector<int32_t> faces(static_cast<size_t>(count));
        // Lists every face index, so the whole mesh is processed: 4 faces give 0, 1, 2, 3.
        std::iota(faces.begin(), faces.end(), 0);
        const float angle = com::CSng(CreaseAngle);
        // The rebuilt copy of the mesh.
        com::ReserveForCall(MeshBytes(mesh.GetPointCount(), count));
        com::StoppableWork stoppable;
        modNormal::GenerateNormals(Host().SceneGraph(), mesh, angle, faces, {});
        mesh.SetPerspective(1);
    });
}

int32_t ZintraObject::GetCreaseFactor() {
    // The mesh keeps the factor as a float, while scripts see a Long, so a stored 2.6 reads as 3.
    return Trap(kObjectClass, [&] { return com::RoundToLong(double(Mesh().CreasingFactor())); });
}

void ZintraObject::SetCreaseFactor(int32_t CreaseFactor) {
    // A float holds whole numbers exactly up to 16,777,216, so factors within that range survive
    // the trip through GetCreaseFactor.
    Trap(kObjectClass, [&] { Mesh().SetCreasingFactor(float(CreaseFactor)); });
}

void ZintraObject::SetTextureTopology(Variant& WrapU, Variant& WrapV) {
    Trap(kObjectClass, [&] {
        // WrapV is converted before WrapU, so when both are unusable the error raised is the one
        // for WrapV. The mesh is changed only after both succeed.
        const int32_t v = com::CLng(WrapV);
        const int32_t u = com::CLng(WrapU);
        Mesh().SetTextureTopology(u, v);
    });
}

const com::MemberTable* ZintraObject::Members() const noexcept {
    using Self = ZintraObject;
    using Args = com::MemberTableOf<Self>::Args;
    // Built on the first call and shared by every ZintraObject. Slots follow the order of the
    // entries, so a change in the middle moves those behind it. Argument counts must match the
    // lambdas: GetBoundingBox declares 6 and uses a[0] to a[5], passed by reference so that
    // results reach the caller.
    static const com::MemberTableOf<Self> table =
        com::MemberTableOf<Self>(kObjectClass)
            .Method("WriteScriptOperationLayer", 0,
                    [](Self& s, Args&) { s.WriteScriptOperationLayer(); })
            .Method("Transform", 0, [](Self& s, Args&) { s.Transform(); })
            .Method("InverseTransform", 0, [](Self& s, Args&) { s.InverseTransform(); })
            .Method("GetType", 0, [](Self& s, Args&) { return s.GetType(); })
            .Method("Clear", 0, [](Self& s, Args&) { s.Clear(); })
            .Method("AddObject", 1, [](Self& s, Args& a) { s.AddObject(a[0]); })
            .Method("CreateFace", 0, [](Self& s, Args&) { return s.CreateFace(); })
            .Method("GetFaceCount", 0, [](Self& s, Args&) { return s.GetFaceCount(); })
            .Method("GetFace", 1, [](Self& s, Args& a) { return s.GetFace(a[0]); })
            .Method("GetParentGroup", 0, [](Self& s, Args&) { return s.GetParentGroup(); })
            .Method("GetBoneCount", 0, [](Self& s, Args&) { return s.GetBoneCount(); })
            .Method("GetBone", 1, [](Self& s, Args& a) { return s.GetBone(a[0]); })
            .Method("GetName", 0, [](Self& s, Args&) { return s.GetName(); })
            .Method("SetName", 1, [](Self& s, Args& a) { s.SetName(a[0]); })
            .Method("GetFaceMaterialIndex", 1,
                    [](Self& s, Args& a) { return s.GetFaceMaterialIndex(a[0]); })
            .Method("AddPoint", 3, [](Self& s, Args& a) { s.AddPoint(a[0], a[1], a[2]); })
            .Method("AddNormal", 3, [](Self& s, Args& a) { s.AddNormal(a[0], a[1], a[2]); })
            .Method("GetBoundingBox", 6,
                    [](Self& s, Args& a) { s.GetBoundingBox(a[0], a[1], a[2], a[3], a[4], a[5]); })
            .Method("GenerateNormals", 1, [](Self& s, Args& a) { s.GenerateNormals(a[0]); })
            .Method("GetMaterialCount", 0, [](Self& s, Args&) { return s.GetMaterialCount(); })
            .Method("GetMaterial", 1, [](Self& s, Args& a) { return s.GetMaterial(a[0]); })
            .Method("GetPointCount", 0, [](Self& s, Args&) { return s.GetPointCount(); })
            .Method("GetPoint", 4, [](Self& s, Args& a) { s.GetPoint(a[0], a[1], a[2], a[3]); })
            .Method("SetPoint", 4, [](Self& s, Args& a) { s.SetPoint(a[0], a[1], a[2], a[3]); })
            .Method("GetNormalCount", 0, [](Self& s, Args&) { return s.GetNormalCount(); })
            .Method("GetNormal", 4, [](Self& s, Args& a) { s.GetNormal(a[0], a[1], a[2], a[3]); })
            .Method("SetNormal", 4, [](Self& s, Args& a) { s.SetNormal(a[0], a[1], a[2], a[3]); })
            .Method("GetPointTextureCoordinate", 3,
                    [](Self& s, Args& a) { s.GetPointTextureCoordinate(a[0], a[1], a[2]); })
            .Method("SetPointTextureCoordinate", 3,
                    [](Self& s, Args& a) { s.SetPointTextureCoordinate(a[0], a[1], a[2]); })
            .Method("GetID", 0, [](Self& s, Args&) { return s.GetID(); })
            .Method("SetObjectMaterial", 1, [](Self& s, Args& a) { s.SetObjectMaterial(a[0]); })
            .Method("GetCreaseFactor", 0,
                    [](Self& s, Args&) { return Variant(s.GetCreaseFactor()); })
            .Method("SetCreaseFactor", 1,
                    [](Self& s, Args& a) {
                        // The argument is a Long: converted before the member runs.
                        const int32_t factor = Trap(kObjectClass, [&] { return com::CLng(a[0]); });
                        // The conversion has its own Trap because it happens outside the member,
                        // whose Trap covers only the call on the mesh. If it fails, the mesh is
                        // not reached.
                        s.SetCreaseFactor(factor);
                    })
            .Method("SetTextureTopology", 2,
                    [](Self& s, Args& a) { s.SetTextureTopology(a[0], a[1]); });
    return &table;
}

// Gives a fresh wrapper on each call, so two wrappers may stand for one mesh; compare GetID, not
// the wrappers, to tell meshes apart.
com::Ref<ZintraObject> WrapObject(const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    auto object = com::New<ZintraObject>();
    object->SetInternalObject(mesh);
    return object;
}

}  // namespace Zintra6
