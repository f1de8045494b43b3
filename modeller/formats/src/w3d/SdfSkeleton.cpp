// Vertex weights of the skins, skeletons with their bones, and the key
// lists that sample a group's pose at every key slot.
#include "SdfWriter.h"

#include <ZintraSG/ResultArrays.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modOrientation.h>
#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <scene/clsSkeletal.h>

namespace formats::modExportW3D {

namespace {

// Collects the bones that pull each skin vertex, and writes skeletons and key lists by playing the
// scene slot by slot. BuildVertexWeights must run before skinned meshes are written, as their
// weight lists read its tables. WriteSkeleton writes a fixed root bone, then the bone groups
// reached from the given group, and calls WriteAnimationKeys for each. That moves the shared scene
// through the slots, measures the group at each one, and sets the animations and the root's motion
// back to 0. Bone heads are measured between these runs and so depend on that reset.
std::string Quat(SdfWriter& w, ZintraSG::ZGXVector dir, ZintraSG::ZGXVector up) {
    const rm::Quaternion q =
        modOrientation::OrientationToQuaternion(meshedit::SharedSceneGraph(), dir, up);
    return w.fixed(q.x) + " " + w.fixed(q.y) + " " + w.fixed(q.z) + " " + w.fixed(q.s);
}

void KeyBlock(SdfWriter& w, int32_t slot, const std::string& position,
              const std::string& rotation) {
    w.Line(16, "Key");
    w.Line(16, "{");
    w.Line(20, w.fixed(SlotTime(w, slot)));
    w.Line(20, "Point3");
    w.Line(20, "{");
    w.Line(24, position);
    w.Line(20, "}/* Position */");
    w.Line(20, "Quat");
    w.Line(20, "{");
    w.Line(24, rotation);
    w.Line(20, "}/* Rotation */");
    w.Line(20, "Point3");
    w.Line(20, "{");
    w.Line(24, "1.0 1.0 1.0");
    w.Line(20, "}/* Scale */");
    w.Line(16, "}");
}

void KeysHead(SdfWriter& w) {
    // Both ends count: 3 key slots mean slots 0 to 3 and a head of 4. The loops that fill the list
    // must therefore run to keySlots inclusive.
    w.out << "            Keys [" << std::max(w.options->timeline.keySlots, 0) + 1;
    w.out.Line("]");
    w.Line(12, "{");
}

// The scene at slot s: group animations, the root's motion, the clock and
// the group scripts.
void PlayTo(SdfWriter& w, int32_t slot) {
    auto& scene = *w.scene;
    const float s = float(slot);
    for (const auto& [key, a] : scene.colAnimations())
        if (a->rmaAnimation) a->rmaAnimation->SetTime(s);
    scene.rmfScene()->Move(s);
    if (w.options->timeline.setTime) w.options->timeline.setTime(s);
    // The scripts come last, so they start from the animations, root motion and clock of this
    // slot, and nothing here overwrites what they set.
    for (const auto& [key, frame] : scene.colFrames()) frame->RunAnimationScript(scene);
}

void BoneHead(SdfWriter& w, const std::string& name, const std::string& parent,
              const std::string& displacement, const std::string& rotation) {
    w.Line(8, "Bone");
    w.Line(8, "{");
    w.Line(12, "\"" + name + "\" /* Name */");
    w.Line(12, "\"" + parent + "\" /* Parent Name */");
    w.Line(12, w.inches(0.0f) + " /* Length */");
    w.Line(12, "Point3");
    w.Line(12, "{");
    w.Line(16, displacement);
    w.Line(12, "}/* Displacement */");
    w.Line(12, "Point3");
    w.Line(12, "{");
    w.Line(16, "1.0 1.0 1.0");
    w.Line(12, "}/* Scale */");
    w.Line(12, "Quat");
    w.Line(12, "{");
    w.Line(16, rotation);
    w.Line(12, "}/* Rotation */");
}

}  // namespace

void BuildVertexWeights(SdfWriter& w) {
    auto& meshes = w.scene->colMeshBuilders();
    if (meshes.Count() == 0) return;
    w.VertexWeights.assign(size_t(meshes.Count()), {});
    int32_t i = 0;
    for (const auto& [key, builder] : meshes) {
        auto& mesh = *builder->rmmbMeshBuilder;
        // try_emplace keeps the first position if the same mesh object turns up under a second
        // builder; i still advances, so positions keep matching the order of colMeshBuilders.
        w.meshPosition.try_emplace(&mesh, i);
        auto& records = w.VertexWeights[size_t(i++)];
        records.assign(size_t(std::max(mesh.GetPointCount(), 0)), {});
        const int32_t id = mesh.GetAppData() / 100;
        for (const auto& [k, bone] : w.scene->colSkeletal()) {
            if (bone->lngMeshID != id) continue;
            std::vector<int32_t> indices;
            std::vector<ZintraSG::ZGXVector> rest;
            std::vector<float> weights;
            bone->GetAffectedVertices(indices, rest, weights);
            // Bounded by the shorter list, so an index without a weight is passed over.
            for (size_t n = 0; n < indices.size() && n < weights.size(); ++n) {
                // An index outside the skin names no vertex of it.
                if (indices[n] < 0 || size_t(indices[n]) >= records.size()) continue;
                auto& r = records[size_t(indices[n])];
                r.BoneIDs.push_back(bone->lngFrameID);
                r.Weights.push_back(weights[n]);
                ++r.Count;
                // The weights stay raw here; the total is what SkinLists divides by when it prints
                // them.
                r.TotalWeight += weights[n];
            }
        }
    }
}

void WriteAnimationKeys(SdfWriter& w, ZintraSG::ZintraGroup2& group,
                        const com::Ref<ZintraSG::ZintraGroup2>& reference, bool firstKey) {
    KeysHead(w);
    ZintraSG::ZGXVector origin{};
    for (int32_t s = 0; s <= w.options->timeline.keySlots; ++s) {
        PlayTo(w, s);
        const Placement p = Measure(w, group, reference);
        // With firstKey the positions are offsets from slot 0: x values 5 and 7 go out from 0 and
        // 2. Without it the origin stays zero, and they are positions relative to the reference.
        if (s == 0 && firstKey) origin = p.at;
        KeyBlock(w, s, w.Vector({p.at.x - origin.x, p.at.Y - origin.Y, p.at.Z - origin.Z}, true),
                 Quat(w, p.dir, p.up));
    }
    w.Line(12, "}");
    // Later measurements read the same scene, so it must not stay at the last slot.
    for (const auto& [key, a] : w.scene->colAnimations())
        if (a->rmaAnimation) a->rmaAnimation->SetTime(0);
    w.scene->rmfScene()->Move(0);
}

void WriteSkeleton(SdfWriter& w, ZintraSG::ZintraGroup2& root, const std::string& parentName) {
    auto& frames = w.scene->colFrames();
    std::vector<int32_t> bones = {root.GetAppData()};
    // The list grows while it is read, which gives breadth-first order with parents ahead of their
    // children. Indexing is needed because push_back can invalidate iterators. A child that is no
    // bone group ends its branch, even if there are bone groups below it.
    for (size_t n = 0; n < bones.size(); ++n) {
        const auto children = frames.Item(std::to_string(bones[n]))->rmfFrame->GetChildren();
        for (int32_t c = 0; c < children->GetSize(); ++c) {
            const auto child = children->GetElement(c);
            if (child->GetAppData() != 0 && w.IsBoneGroup(*child))
                bones.push_back(child->GetAppData());
        }
    }
    // One more than the bones found, for the root bone written ahead of them.
    w.out << "    Skeleton [" << int32_t(bones.size()) + 1;
    w.out.Line("]");
    w.Line(4, "{");
    const std::string rootName = "RootBone" + w.Name(root.GetAppData() / 100);
    const std::string zero = w.Vector({0, 0, 0}, true);
    const std::string identity = Quat(w, {0, 0, 1}, {0, 1, 0});
    BoneHead(w, rootName, parentName, zero, identity);
    KeysHead(w);
    // The root bone never moves, yet it gets a key for each slot so that its list matches the
    // count in the head.
    for (int32_t s = 0; s <= w.options->timeline.keySlots; ++s)
        KeyBlock(w, s, "0.0 0.0 0.0", "0.0 0.0 0.0 1.0");
    w.Line(12, "}");
    w.Line(8, "}");
    for (size_t n = 0; n < bones.size(); ++n) {
        const auto group = frames.Item(std::to_string(bones[n]))->rmfFrame;
        const auto parent = group->GetParent();
        // The first bone hangs on the root bone. Any other was reached through its parent, so the
        // name used here has already been written as a bone.
        const std::string parentOf =
            n == 0 ? rootName : "Bone" + w.Name(parent ? parent->GetAppData() / 100 : -1);
        ZintraSG::ZGXVector dir, up, at;
        group->GetOrientation(parent, dir, up);
        group->GetPosition(parent, at);
        // The first bone has no displacement, and its keys are offsets from slot 0 to match. The
        // others keep their position relative to the parent in both places.
        BoneHead(w, "Bone" + w.Name(bones[n] / 100), parentOf, n == 0 ? zero : w.Vector(at, true),
                 Quat(w, dir, up));
        // The keys belong inside the Bone block that BoneHead left open; the next line closes it.
        WriteAnimationKeys(w, *group, parent, n == 0);
        w.Line(8, "}");
    }
    w.Line(4, "}");
}

}  // namespace formats::modExportW3D
