/*
 * Copies one library item into a document window's scene, under the target group or the scene's
 * root, and places the copy at the drop point. The index the copy will get is worked out before
 * copying, while the scene's group count is still the old one. An item with two or more key frames
 * is then left to its keys; any other takes over its orientation from the library and is saved,
 * then measured, lifted and saved again.
 */
#include "components/LibraryDrop.h"

#include <documents/DocumentWindow.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsSceneDataBase.h>
#include <util/modUndoID.h>

#include <vector>

namespace components {

void DropLibraryItem(documents::DocumentWindow& w, scene::clsSceneDataBase& library,
                     com::Ref<ZintraSG::ZintraGroup2> target, int32_t libraryID, float x, float y,
                     float z, const CollectMeshes& collect) {
    scene::clsSceneDataBase* scene = w.Scene();
    if (!scene) return;
    if (!target) target = scene->rmfScene();
    // The copy's top group comes first among the groups the copy loads.
    const int32_t first = scene->colFrames().Count() + 1;
    auto item = library.colFrames().Item(scene::FrameKey(libraryID));
    bool scripts = true;
    library.CopyHierarchyTo(*scene, target, item->rmfFrame, true, util::NextUndoID(),
                            w.HierarchyTree(), scripts, 2);
    auto copy = scene->colFrames().Item(first)->rmfFrame;

    item->LoadKeyFrames(library);
    std::vector<float> times, xs, ys, zs;
    std::vector<bool> subPaths;
    item->GetKeyFrames(times, xs, ys, zs, subPaths);
    if (times.size() >= 2) return;  // animated: placed by its keys

    ZintraSG::ZGXVector dir{}, up{};
    item->rmfFrame->GetOrientation(library.rmfScene(), dir, up);
    copy->SetOrientation(scene->rmfScene(), dir.x, dir.Y, dir.Z, up.x, up.Y, up.Z);
    scene->SaveGroup(copy, 0, false, 1, false);

    // Rests on twice the drop height, as a dropped group does.
    ZintraSG::ZGXBox box{};
    if (auto joined = collect(*scene, copy)) joined->GetBox(box);
    // With y = 3 and a lowest point at -1 the group goes to height 2 * 3 + 1 = 7.
    copy->SetPosition(scene->rmfScene(), x, 2 * y - box.Min.Y, z);
    scene->SaveGroup(copy, 0, false, 1, true);
}

}  // namespace components
