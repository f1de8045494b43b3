/*
 * Adds up points and faces and grows a bounding box over the object and bone meshes of the scene
 * hierarchy. HierarchyMeshes walks the groups and pairs each mesh with its frame; the three
 * measures loop over that list, so they agree on which meshes count. Nothing is cached: each call
 * walks the hierarchy again and sees the scene as it is at that moment.
 */
#include "SceneMeasures.h"

#include <ZintraSG/ResultArrays.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <scene/clsSkeletal.h>

#include <algorithm>
#include <map>
#include <vector>

namespace Zintra6 {
namespace {

using Mesh = com::Ref<ZintraSG::ZintraObject2>;
using Frame = com::Ref<ZintraSG::ZintraGroup2>;

struct Placed {
    Mesh mesh;
    Frame frame;
};

// Every object and bone mesh of the hierarchy with the frame it sits in:
// the groups reached from the root through children that carry a code.
std::vector<Placed> HierarchyMeshes(scene::clsSceneDataBase& scene) {
    // A multimap, because several meshes can share one frame ID.
    std::multimap<int32_t, Mesh> byGroup;
    for (const auto& [key, builder] : scene.colMeshBuilders())
        byGroup.emplace(builder->lngFrameID, builder->rmmbMeshBuilder);
    for (const auto& [key, bone] : scene.colSkeletal())
        byGroup.emplace(bone->lngFrameID, bone->rmmbMeshBuilder);

    std::vector<Placed> placed;
    std::vector<Frame> groups{scene.rmfScene()};
    // Walks by index, and copies the frame reference, because push_back inside the loop may
    // reallocate the vector.
    for (size_t cursor = 0; cursor < groups.size(); ++cursor) {
        const Frame frame = groups[cursor];
        auto children = frame->GetChildren();
        for (int32_t i = 0; i < children->GetSize(); ++i) {
            auto child = children->GetElement(i);
            // A child with code 0 is left out together with the whole branch below it.
            if (child->GetAppData() != 0) groups.push_back(child);
        }
        // The frame's code divided by 100 is the ID the records store: code 1203 finds the meshes
        // of frame 12.
        const auto [first, last] = byGroup.equal_range(frame->GetAppData() / 100);
        for (auto it = first; it != last; ++it)
            if (it->second) placed.push_back({it->second, frame});
    }
    return placed;
}

}  // namespace

int32_t ScenePointCount(scene::clsSceneDataBase& scene) {
    int32_t count = 0;
    for (const auto& item : HierarchyMeshes(scene)) count += item.mesh->GetPointCount();
    return count;
}

int32_t SceneFaceCount(scene::clsSceneDataBase& scene) {
    int32_t count = 0;
    for (const auto& item : HierarchyMeshes(scene)) count += item.mesh->GetFaceCount();
    return count;
}

ZintraSG::ZGXBox SceneBox(scene::clsSceneDataBase& scene) {
    ZintraSG::ZGXBox box{};
    bool any = false;
    std::vector<ZintraSG::ZGXVector> points;
    for (const auto& item : HierarchyMeshes(scene)) {
        int32_t count = item.mesh->GetPointCount();
        if (count <= 0) continue;
        item.mesh->GetPoints(0, count, points);
        item.frame->TransformVectors(item.frame->GetScene(), count, points, points);
        for (int32_t i = 0; i < count; ++i) {
            const auto& p = points[size_t(i)];
            // The first point sets both corners. Starting from the zero box instead would make x
            // values 5 and 8 measure 0 to 8, not 5 to 8.
            if (!any) {
                box.Min = box.Max = p;
                any = true;
                continue;
            }
            box.Min = {std::min(box.Min.x, p.x), std::min(box.Min.Y, p.Y),
                       std::min(box.Min.Z, p.Z)};
            box.Max = {std::max(box.Max.x, p.x), std::max(box.Max.Y, p.Y),
                       std::max(box.Max.Z, p.Z)};
        }
    }
    return box;
}

}  // namespace Zintra6
