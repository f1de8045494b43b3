#include "modes/HierarchyCommands.h"

#include <modes/DisplayToggles.h>
#include <modes/ModeSteps.h>

#include <documents/DocumentSession.h>
#include <documents/modMainDocument.h>
#include <editviews/ViewsState.h>
#include <meshedit/modSceneUtilities.h>
#include <util/modUndoID.h>

#include <vector>

namespace modes {
namespace {

using scene::clsSceneDataBase;
using Ports = HierarchyCommands::Ports;

// Appends the groups directly below the list's entry at `cursor`.
void AppendChildren(clsSceneDataBase& scene, std::vector<int32_t>& list, size_t cursor) {
    auto children = FrameRecord(scene, list[cursor])->rmfFrame->GetChildren();
    for (int32_t i = 0; i < children->GetSize(); ++i) {
        const int32_t code = children->GetElement(i)->GetAppData();
        if (code != 0) list.push_back(code);
    }
}

// The group and, with walk mode 2, its whole branch; false when a step
// failed (reported already).
bool BuildGroupList(Steps& step, clsSceneDataBase& scene, const HierarchyCommands::GroupRef& group,
                    int32_t walkMode, std::vector<int32_t>& list) {
    int32_t code = 0;
    if (!step([&] { code = group->GetAppData(); })) return false;
    list.assign(1, code);
    for (size_t cursor = 0; walkMode == 2 && cursor < list.size(); ++cursor)
        if (!step([&] { AppendChildren(scene, list, cursor); })) return false;
    return true;
}

// Runs `each` (step, row ID) on the group's rows of the table in the
// database's order; a failing statement ends the walk.
template <class Each>
void ForGroupRows(const std::string& caption, clsSceneDataBase& scene, const char* table,
                  int32_t code, Each&& each) {
    Steps step(caption);
    std::vector<int32_t> ids;
    if (!step([&] { ids = scene.RowIdsOfGroup(table, code / 100); })) return;
    for (int32_t id : ids)
        if (!each(step, id)) return;
}

template <class Record>
void SetRecordHidden(const Ports& ports, Record& item, bool visible, bool store,
                     const char* toggle) {
    if (visible) {
        if (store || !item.blnHidden) item.rmmbMeshBuilder->Enable(3);
        if (store) item.blnHidden = false;
    } else {
        item.rmmbMeshBuilder->Enable(0);
        if (store) {
            ReleaseDisplayToggle(toggle, ports.displayButton(toggle));
            item.blnHidden = true;
        }
    }
}

void SetGroupObjectsHidden(const Ports& ports, const std::string& caption, clsSceneDataBase& scene,
                           int32_t code, bool visible, bool store) {
    ForGroupRows(caption, scene, "Mesh", code, [&](Steps& step, int32_t id) {
        return step(
            [&] { SetRecordHidden(ports, *MeshRecord(scene, id), visible, store, "Object"); });
    });
}

void SetGroupBonesHidden(const Ports& ports, const std::string& caption, clsSceneDataBase& scene,
                         int32_t code, bool visible, bool store) {
    ForGroupRows(caption, scene, "Skeletal", code, [&](Steps& step, int32_t id) {
        return step(
            [&] { SetRecordHidden(ports, *BoneRecord(scene, id), visible, store, "Skeletal"); });
    });
}

void SetGroupShadowStatus(const std::string& caption, clsSceneDataBase& scene, int32_t code,
                          int32_t status) {
    ForGroupRows(caption, scene, "Mesh", code, [&](Steps& step, int32_t id) {
        return step([&] {
            auto item = MeshRecord(scene, id);
            item->lngShadowStatus = status;
            scene.SaveDBMesh(item->rmmbMeshBuilder);
        });
    });
}

// The group's bones ("Skeletal") or objects ("Mesh"), each pushed as an undo
// entry just before it goes.
void DeleteGroupItems(const Ports& ports, const std::string& caption, clsSceneDataBase& scene,
                      const char* table, int32_t code, int32_t undoID) {
    const bool bones = std::string(table) == "Skeletal";
    ForGroupRows(caption, scene, table, code, [&](Steps& step, int32_t id) {
        com::Ref<ZintraSG::ZintraObject2> mesh;
        com::Ref<ZintraSG::ZintraGroup2> frame;
        return step([&] {
                   mesh = bones ? BoneRecord(scene, id)->rmmbMeshBuilder
                                : MeshRecord(scene, id)->rmmbMeshBuilder;
               }) &&
               step([&] { frame = FrameRecord(scene, code)->rmfFrame; }) &&
               step([&] { ports.pushUndoEntry(3, mesh, frame, undoID, 1); }) && step([&] {
                   if (bones)
                       scene.DeleteBone(ports.tree(), mesh, frame);
                   else
                       scene.DeleteGroup(ports.tree(), mesh, frame);
               });
    });
}

}  // namespace

HierarchyCommands::HierarchyCommands(editviews::ViewsWindow& window, editviews::ViewsState& views,
                                     documents::DocumentSession& documents, Ports ports)
    : window_(window), views_(views), documents_(documents), ports_(std::move(ports)) {}

HierarchyCommands::ObjectRef HierarchyCommands::CollectHierarchyMeshes(
    scene::clsSceneDataBase& scene, const GroupRef& group, int32_t walkMode) {
    Steps step(window_.Caption());
    ObjectRef mesh;
    if (!step([&] { mesh = window_.SceneGraph().CreateObject(); })) return mesh;
    std::vector<int32_t> list;
    if (!step([&] { list.assign(1, group->GetAppData()); })) return mesh;
    for (size_t cursor = 0; cursor < list.size(); ++cursor) {
        if (walkMode == 2 && !step([&] { AppendChildren(scene, list, cursor); })) return mesh;
        if (!step([&] {
                meshedit::modGenerallyUseful::AppendFrameMeshes(scene, list[cursor], *mesh);
            }))
            return mesh;
        if (!step([&] {
                meshedit::modGenerallyUseful::AppendFrameBones(scene, list[cursor], *mesh);
            }))
            return mesh;
    }
    return mesh;
}

void HierarchyCommands::SetHierarchyHidden(scene::clsSceneDataBase& scene, const GroupRef& group,
                                           bool visible, bool store, int32_t walkMode) {
    const std::string caption = window_.Caption();
    Steps step(caption);
    std::vector<int32_t> list;
    if (!step([&] { list.assign(1, group->GetAppData()); })) return;
    for (size_t cursor = 0; cursor < list.size(); ++cursor) {
        if (walkMode != 1 && !step([&] { AppendChildren(scene, list, cursor); })) return;
        SetGroupObjectsHidden(ports_, caption, scene, list[cursor], visible, store);
        SetGroupBonesHidden(ports_, caption, scene, list[cursor], visible, store);
    }
}

void HierarchyCommands::SetHierarchyIKJointStatus(scene::clsSceneDataBase& scene,
                                                  const GroupRef& group, int32_t status,
                                                  int32_t walkMode) {
    Steps step(window_.Caption());
    const int32_t undoID = util::NextUndoID();
    std::vector<int32_t> list;
    if (!step([&] { list.assign(1, group->GetAppData()); })) return;
    for (size_t cursor = 0; cursor < list.size(); ++cursor) {
        if (walkMode == 2 && !step([&] { AppendChildren(scene, list, cursor); })) return;
        com::Ref<scene::clsFrame> frame;
        if (!step([&] { frame = FrameRecord(scene, list[cursor]); })) return;
        if (!step([&] { ports_.pushUndoEntry(4, nullptr, frame->rmfFrame, undoID, 0); })) return;
        frame->lngIKJointStatus = status;
        const int32_t slot = documents::modMain::TimeSlider().Value;
        const int32_t time = window_.ProgramMode() == 0 ? 0 : slot;
        if (!step([&] {
                scene.SaveGroup(frame->rmfFrame, time,
                                frame->KeyFrameSubPath(static_cast<float>(slot)), 1, true);
            }))
            return;
    }
}

void HierarchyCommands::SetHierarchyShadowStatus(scene::clsSceneDataBase& scene,
                                                 const GroupRef& group, int32_t status,
                                                 int32_t walkMode) {
    const std::string caption = window_.Caption();
    Steps step(caption);
    const int32_t undoID = util::NextUndoID();
    std::vector<int32_t> list;
    if (!BuildGroupList(step, scene, group, walkMode, list)) return;
    // Every entry is stacked before any status changes.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (!step([&] { ports_.stackMeshBuilders(scene, *it, undoID, 4); })) return;
    for (int32_t entry : list) SetGroupShadowStatus(caption, scene, entry, status);
    documents_.SetChanged(true);
}

void HierarchyCommands::DeleteHierarchyComponents(scene::clsSceneDataBase& scene,
                                                  const GroupRef& group, int32_t walkMode) {
    const std::string caption = window_.Caption();
    Steps step(caption);
    const int32_t undoID = util::NextUndoID();
    std::vector<int32_t> list;
    if (!BuildGroupList(step, scene, group, walkMode, list)) return;
    if (!step([&] { views_.ReleaseSelection(true, false); })) return;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        DeleteGroupItems(ports_, caption, scene, "Skeletal", *it, undoID);
        DeleteGroupItems(ports_, caption, scene, "Mesh", *it, undoID);
    }
    documents_.SetChanged(true);
}

}  // namespace modes
