// WriteScriptOperationLayer: records the script's change of a mesh as one
// "SysScript" layer of the object's history.
#include "Zintra6/ZintraObject.h"

#include "ObjectModel.h"

#include <scene/LayerStore.h>
#include <scene/SceneHost.h>
#include <scene/clsSceneDataBase.h>
#include <win/Clock.h>
#include <win/Prompt.h>

namespace Zintra6 {

// Guards and fills one history layer for a mesh that a script has changed. In mode 1 the method
// shows this text, stops the playback and records nothing. Otherwise it gathers the mesh's current
// counts and the active selection's coordinate settings, hands them to AddLayer together with the
// scene's run context, and then marks the scene as changed.
inline constexpr const char* kNotInAnimation =
    "WriteScriptOperationLayer is not available in animation mode.";

void ZintraObject::WriteScriptOperationLayer() {
    Trap(kObjectClass, [&] {
        auto& scene = OpenScene();
        auto& host = Host();
        const int32_t mode = host.CurrentMode();
        if (mode == 1) {
            win::MsgBox(kNotInAnimation, win::vbCritical | win::vbOKOnly);
            host.StopPlaying();
            return;
        }
        auto* tree = host.Hierarchy();
        auto& mesh = Mesh();
        auto frame = GroupFrame();
        scene::modDataBase::NewLayer layer;
        layer.SelectionType = 0;
        // The counts are read when the script makes this call, so they include the edits it has
        // made so far.
        layer.SelectionOriginalObjectFaces = mesh.GetFaceCount();
        layer.SelectionOriginalObjectVertices = mesh.GetPointCount();
        // The scene camera's group and the snap settings.
        const auto run = scene::modDataBase::SceneRunContext(scene, tree, frame);
        layer.OperationName = "SysScript";
        layer.Version = 100;
        layer.Class = 2;
        layer.PushUndo = false;
        layer.UndoID = static_cast<int32_t>(win::TickCount());
        const auto& selection = host.ActiveSelection();
        layer.CoordinateMode = selection.CoordinateMode;
        // The selection is a reference to the host's own, so its coordinate data is copied into
        // the layer.
        layer.CoordinateData.assign(std::begin(selection.CoordinateData),
                                    std::end(selection.CoordinateData));
        scene::modDataBase::AddLayer(scene, run, mesh, mode, host.AnimationTime(), layer);
        // Comes last, so that an error in AddLayer leaves this mark unset.
        host.MarkSceneChanged();
    });
}

}  // namespace Zintra6
