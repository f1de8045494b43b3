// The group walk, the model node of every group with meshes, and the
// lights below the exported group.
#include "SdfWriter.h"

#include <ZintraSG/ResultArrays.h>
#include <ZintraSG/ZintraLight2.h>
#include <com/Variant.h>
#include <dao/Dao.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>

#include <optional>

namespace formats::modExportW3D {

namespace {

// Writes the SDF text for a tree of groups: a Model node for each walked group with rows in the
// Mesh table and, in a separate walk, a Light node for each light. WriteGroupHierarchy goes from
// parent to child and passes each group's code to WriteGroupModel, which settles the parent name
// and transform and then calls the skeleton, mesh and key writers. They all append to one
// SdfWriter, so the order of calls is the order of the text. The writer's group names and frame
// maps must be filled before the walk starts.
constexpr const char* kReserved = "ztrreserved";

// A child is walked when it belongs to a record and has a name of its own
// (a record ID without a name slot is no group of the scene).
bool Walked(const SdfWriter& w, ZintraSG::ZintraGroup2& child) {
    // Integer division by 100 gives the record ID: app data 1203 belongs to record 12.
    const int32_t data = child.GetAppData();
    if (data == 0) return false;
    const int32_t id = data / 100;
    if (id < 0 || size_t(id) >= w.GroupNames.size()) return false;
    return w.GroupNames[size_t(id)].rfind(kReserved, 0) != 0;
}

// The nearest ancestor that holds meshes; null when there is none below
// the scene root.
com::Ref<ZintraSG::ZintraGroup2> FindParentMeshGroup(SdfWriter& w, ZintraSG::ZintraGroup2& group) {
    auto a = group.GetParent();
    while (a && a.Get() != w.Root().Get() && !w.HasMeshes(a.Get())) a = a->GetParent();
    // The loop stops at a mesh group, at the root or past the top; the last two both become null,
    // so callers have one case to test.
    if (!a || a.Get() == w.Root().Get()) return nullptr;
    return a;
}

// The query sets no order. The size of the list is printed as the MeshGroup count and must match
// the number of resources written after it.
std::vector<int32_t> MeshRows(SdfWriter& w, int32_t id) {
    std::vector<int32_t> ids;
    auto rows = w.scene->dbsScene()->OpenRecordset("SELECT * From Mesh WHERE FrameID = ?",
                                                   {dao::Value(id)}, dao::dbOpenDynaset);
    for (; !rows->Eof(); rows->MoveNext()) ids.push_back(rows->Collect("ID").AsLong());
    rows->Close();
    return ids;
}

// A fixed node that mirrors the third axis and takes nothing from the group's pose. Its name must
// stay "Skeleton" plus the group name, since WriteGroupModel builds parent names the same way.
void SkeletonGroupNode(SdfWriter& w, const std::string& name) {
    w.Line(0, "Group");
    w.Line(0, "{");
    w.Line(4, "\"Skeleton" + name + "\" /* Name */");
    w.Line(4, "\"<NULL>\" /* Parent Name */");
    w.Line(4, "Matrix3");
    w.Line(4, "{");
    for (const char* row : {"1.000000 0.000000 0.000000", "0.000000 1.000000 0.000000",
                            "0.000000 0.000000 -1.000000", "0.000000 0.000000 0.000000"}) {
        w.Line(8, "Point3");
        w.Line(8, "{");
        w.Line(12, row);
        w.Line(8, "}");
    }
    w.Line(4, "}/* NodeTransform */");
    w.Line(0, "}");
}

// The light groups' directions turned for the transform and back on every
// path.
class Reversed {
public:
    // Negates the direction and keeps up, both measured against the reference: (0, 0, 1) becomes
    // (0, 0, -1).
    Reversed(ZintraSG::ZintraGroup2& group, const com::Ref<ZintraSG::ZintraGroup2>& reference)
        : group_(group), parent_(group.GetParent()) {
        // Kept against the parent: the reference may be the group itself.
        group_.GetOrientation(parent_, dir_, up_);
        ZintraSG::ZGXVector d, u;
        group_.GetOrientation(reference, d, u);
        group_.SetOrientation(reference, -d.x, -d.Y, -d.Z, u.x, u.Y, u.Z);
    }
    // Runs during unwinding too. An error that left a destructor would end the program, so a
    // failed restore is dropped.
    ~Reversed() {
        try {
            group_.SetOrientation(parent_, dir_.x, dir_.Y, dir_.Z, up_.x, up_.Y, up_.Z);
        } catch (const com::Error&) {
        }
    }
    Reversed(const Reversed&) = delete;
    Reversed& operator=(const Reversed&) = delete;

private:
    ZintraSG::ZintraGroup2& group_;
    com::Ref<ZintraSG::ZintraGroup2> parent_;
    ZintraSG::ZGXVector dir_, up_;
};

}  // namespace

// Parent before child: the parent's GroupHasMeshes mark and its node are in place when a child
// looks for its parent. Key frames are loaded first because WriteGroupModel asks for their count.
void WriteGroupHierarchy(SdfWriter& w, ZintraSG::ZintraGroup2& group) {
    const int32_t i = w.Position(&group);
    if (i >= 0 && w.frameHoldsMeshes.count(group.GetAppData() / 100))
        w.GroupHasMeshes[size_t(i)] = true;
    w.scene->colFrames().Item(std::to_string(group.GetAppData()))->LoadKeyFrames(*w.scene);
    WriteGroupModel(w, group.GetAppData());
    const auto children = group.GetChildren();
    for (int32_t c = 0; c < children->GetSize(); ++c) {
        const auto child = children->GetElement(c);
        if (Walked(w, *child)) WriteGroupHierarchy(w, *child);
    }
}

void WriteGroupModel(SdfWriter& w, int32_t groupCode) {
    const std::vector<int32_t> meshes = MeshRows(w, groupCode / 100);
    if (meshes.empty()) return;
    auto& scene = *w.scene;
    const auto frame = scene.colFrames().Item(std::to_string(groupCode));
    ZintraSG::ZintraGroup2& group = *frame->rmfFrame;
    const auto parent = FindParentMeshGroup(w, group);
    const bool parentIsBone = parent && w.IsBoneGroup(*parent);
    const bool groupIsBone = w.IsBoneGroup(group);
    const std::string& name = w.Name(groupCode / 100);
    // For "Arm" below mesh group "Body": "SkeletonBody" if Body is a bone group, else
    // "MeshGroupBody". With no mesh group above, "SkeletonArm" if Arm is a bone group, else the
    // null name.
    const std::string parentName = parentIsBone  ? "Skeleton" + w.Name(parent->GetAppData() / 100)
                                   : parent      ? "MeshGroup" + w.Name(parent->GetAppData() / 100)
                                   : groupIsBone ? "Skeleton" + name
                                                 : std::string("<NULL>");
    if (groupIsBone) SkeletonGroupNode(w, name);
    w.Line(0, "Model");
    w.Line(0, "{");
    w.Line(4, "\"MeshGroup" + name + "\" /* Name */");
    w.Line(4, "\"" + parentName + "\" /* Parent Name */");
    // Below a bone group the transform is measured against the scene root, not against the named
    // parent. The key list further down picks its reference by the same rule, so the two must
    // change together.
    if (parentIsBone)
        WriteNodeTransform(w, group, w.Root(), true);
    else
        WriteNodeTransform(w, group, parent ? parent : w.Root(), groupIsBone);
    if (groupIsBone) WriteSkeleton(w, group, parentName);
    w.out << "    MeshGroup [" << int32_t(meshes.size());
    w.out.Line("]");
    w.Line(4, "{");
    for (const int32_t id : meshes)
        WriteMeshResource(w, *scene.colMeshBuilders().Item(scene::MeshKey(id))->rmmbMeshBuilder,
                          groupIsBone);
    w.Line(4, "}/* Mesh Group */");
    // A bone group moves through the keys of its bones, written by WriteSkeleton. Other groups get
    // keys when they have at least two key frames or a mesh group above them.
    if (!groupIsBone && (frame->KeyFrameCount() > 1 || parent))
        WriteAnimationKeys(w, group, parent && !parentIsBone ? parent : w.Root(), true);
    w.Line(0, "}");
}

void WriteLights(SdfWriter& w, ZintraSG::ZintraGroup2& group) {
    const auto lights = group.GetLights();
    for (int32_t i = 0; i < lights->GetSize(); ++i) {
        const auto held = lights->GetElement(i);
        auto& light = *held;
        const int32_t type = com::CLng(light.GetType());
        const uint32_t color = uint32_t(light.GetColor());
        const auto channel = [&](int shift) {
            return w.fixed(float((color >> shift) & 0xFF) / 255.0f);
        };
        w.Line(0, "Light ");
        w.Line(0, "{ ");
        w.out << " \"Light" << group.GetAppData();
        w.out.Line("\" /* Name */");
        const auto reference = w.ParentLine(group);
        const bool directed = type == 2 || type == 3 || type == 4;
        {
            // The optional ties the turn to this block: the group is turned back before the light
            // data is written, and also when WriteNodeTransform throws.
            std::optional<Reversed> reversed;
            if (directed) reversed.emplace(group, reference);
            WriteNodeTransform(w, group, reference, false);
        }
        w.Line(1, "LightData ");
        w.Line(1, "{ ");
        // Spot is tested before directed, which leaves types 3 and 4 for DIRECTIONAL; type 1 and
        // unknown types become OMNI.
        const char* word = type == 0   ? "AMBIENT"
                           : type == 2 ? "SPOT"
                           : directed  ? "DIRECTIONAL"
                                       : "OMNI";
        w.Line(5, std::string("\"") + word + "\" /* Light Type */");
        w.Line(5, "Color ");
        w.Line(5, "{ ");
        w.Line(9, channel(16) + " " + channel(8) + " " + channel(0));
        w.Line(5, "}/* Light Color */");
        w.Line(5, "Point3 ");
        w.Line(5, "{ ");
        w.Line(9, w.fixed(com::CSng(light.GetConstantAttenuation())) + " " +
                      w.fixed(com::CSng(light.GetLinearAttenuation())) + " " +
                      w.fixed(com::CSng(light.GetQuadraticAttenuation())));
        w.Line(5, "}/* Attenuation */");
        // The umbra is in radians and goes out in degrees: 0.5 gives about 28.65.
        if (type == 2)
            w.Line(5, w.fixed(float(com::CSng(light.GetUmbra()) * 180.0f / 3.141593f)) +
                          " /* Spot Angle */");
        else
            w.Line(5, "0.000000 /* Spot Angle */");
        w.Line(1, "}");
        w.Line(0, "}");
    }
    const auto children = group.GetChildren();
    for (int32_t c = 0; c < children->GetSize(); ++c) {
        const auto child = children->GetElement(c);
        // Unlike the model walk, this one does not ask Walked, so lights below reserved groups are
        // written too.
        if (child->GetAppData() != 0) WriteLights(w, *child);
    }
}

}  // namespace formats::modExportW3D
