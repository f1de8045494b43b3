// Undo entries the views ask for before they change an item themselves, and
// the animation sources that keep the active group's other objects in place
// while the views move its origin alone.
#include "ViewEventsInternal.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modTransform.h>
#include <scene/LayerHost.h>
#include <scene/clsMeshBuilder.h>

using namespace editviews::internal;

namespace {

// The group's joint status in its chain; 0 for a group without a record.
int32_t JointStatus(scene::clsSceneDataBase& scene, const com::Ref<Group>& frame) {
    auto record = scene.colFrames().Find(std::to_string(frame->GetAppData()));
    return record ? record->lngIKJointStatus : 0;
}

void Push(int32_t action, const com::Ref<Mesh>& mesh, const com::Ref<Group>& frame,
          int32_t undoID) {
    scene::Layers().PushUndoEntry(action, mesh, frame, undoID, 0, -1);
}

}  // namespace

void frmViewMulti::evtreqAddToUndoStack(int, int32_t lngClipboardAction,
                                        const ZintraEditport::ObjectRef& rmmbMeshBuilder,
                                        const ZintraEditport::GroupRef& rmfFrame,
                                        int32_t lngUndoID) {
    Steps step;
    if (rmmbMeshBuilder) {
        step([&] { Push(lngClipboardAction, rmmbMeshBuilder, rmfFrame, lngUndoID); });
        return;
    }
    if (!rmfFrame) return;
    scene::clsSceneDataBase* scene = nullptr;
    int32_t status = 0;
    if (!step([&] {
            scene = &EventScene();
            status = JointStatus(*scene, rmfFrame);
        }))
        return;
    if (!step([&] { Push(lngClipboardAction, nullptr, rmfFrame, lngUndoID); }) || status == 0)
        return;
    // A joint of an inverse-kinematics chain: every joint group above it up
    // to the first free one, and never the scene's root, which no chain moves.
    for (auto current = rmfFrame->GetParent(); current && current != scene->rmfScene();
         current = current->GetParent()) {
        if (!step([&] { status = JointStatus(*scene, current); }) || status == 0) return;
        if (!step([&] { Push(lngClipboardAction, nullptr, current, lngUndoID); })) return;
    }
}

void frmViewMulti::evtreqSaveActiveFrameMeshBuilders(int) {
    Steps step;
    scene::clsSceneDataBase* scene = nullptr;
    com::Ref<Group> frame;
    com::Ref<Mesh> active;
    if (!step([&] {
            scene = &EventScene();
            frame = Views().ActiveFrame();
            active = Views().ActiveMeshBuilder();
        }) ||
        !frame)
        return;
    const int32_t frameID = frame->GetAppData() / 100;
    for (const auto& [key, record] : scene->colMeshBuilders()) {
        if (record->lngFrameID != frameID || record->rmmbMeshBuilder == active) continue;
        auto& mesh = *record->rmmbMeshBuilder;
        // The copy holds the geometry in scene coordinates; the object goes
        // back to its group's.
        if (!step([&] {
                modTransform::TransformObject(mesh, *frame);
                record->rmmbAnimationSource = meshedit::SharedSceneGraph().CreateObject();
                record->rmmbAnimationSource->AddObject(record->rmmbMeshBuilder);
                modTransform::InverseTransformObject(mesh, *frame);
            }))
            return;
    }
}
