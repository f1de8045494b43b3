// The runtime scene recomputed for the program's mode and time: objects
// (layers, skins, scripts), lights and cameras at the time, and the look-at
// turns last.
#include "shell/SceneAtTime.h"
#include "shell/AnimationBands.h"
#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <animation/Clock.h>
#include <documents/DocumentWindow.h>
#include <modes/ModeHooks.h>
#include <modes/ModeSteps.h>
#include <program/ApplicationSettings.h>
#include <program/DisplayMode.h>
#include <program/ProgramState.h>
#include <scene/LayerStore.h>
#include <scene/RecordKeys.h>
#include <scene/clsCamera.h>
#include <scene/clsLight.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/modProgress.h>

namespace {

using scene::clsSceneDataBase;

// The object's display quality and enable flags again for the current shade
// mode and its hidden flag, without rendering.
void ApplyItemDisplay(scene::clsMeshBuilder& object) {
    const auto& st = program::ApplicationSettings();
    auto step =
        program::DisplayStepFor(object.udtSubType(), false, object.blnHidden,
                                program::RenderQuality(st.ShadeMode, st.FillMode, st.LightingMode));
    if (step.quality) object.rmmbMeshBuilder->SetQuality(*step.quality);
    if (step.enable) object.rmmbMeshBuilder->Enable(*step.enable);
}

}  // namespace

void modMain::UpdateLookAtFrames() {
    frmMain* window = MainWindow();
    if (!window || !window->Scene()) return;
    clsSceneDataBase& scene = *window->Scene();
    util::Trapped(program::modMain::kSource, [&] {
        for (const auto& [key, frame] : scene.colFrames()) {
            if (frame->lngLookAtFrameID == 0) continue;
            try {
                auto target = modes::FrameRecord(scene, scene::FrameCode(frame->lngLookAtFrameID));
                frame->rmfFrame->LookAt(target->rmfFrame, scene.rmfScene(),
                                        rm::LookAtConstraint(0));
            } catch (const com::Error&) {
            }
        }
    });
}

void shell::ReapplyObjectLayers(documents::DocumentWindow& window, float time,
                                clsSceneDataBase& scene, scene::clsMeshBuilder& object) {
    auto run = scene::modDataBase::SceneRunContext(
        scene, window.HierarchyTree(),
        modes::FrameRecord(scene, scene::FrameCode(object.lngFrameID))->rmfFrame,
        scene.SceneCameraGroup());
    scene::modDataBase::ReapplyLayers(scene, run, window.lngMode, time, *object.rmmbMeshBuilder,
                                      object.lngActiveState(), false, true, true);
}

void shell::AnimationBands::ApplyAnimationAtTime(bool showProgress, bool clearMarkers) {
    modes::Steps step(Caption());
    clsSceneDataBase* scene = window_.Scene();
    if (!scene) return;
    auto& objects = scene->colMeshBuilders();
    const int32_t count = objects.Count();
    if (count > 0 && showProgress &&
        !step([&] { modProgress::StartProgress("Refresh", count, true); }))
        return;
    for (const auto& [key, object] : objects) {
        scene::clsMeshBuilder& m = *object;
        if (m.lngActiveState() != 0 || (!m.GetScript().empty() && window_.lngMode == 1)) {
            if (!step([&] { shell::ReapplyObjectLayers(window_, clock_.Time(), *scene, m); }))
                return;
            if (!step([&] { ApplyItemDisplay(m); })) return;
        }
        if (m.udtSubType() == 1 &&
            !step([&] { window_.SceneHost().DeformSkin(m.rmmbMeshBuilder->GetAppData() / 100); }))
            return;
        if (window_.lngMode == 1 &&
            !step([&] { m.RunAnimationScript(*scene, window_.HierarchyTree()); }))
            return;
        if (showProgress && !step([&] { modProgress::StepProgress(false); })) return;
        if (clearMarkers && !step([&] { hooks_.Hooks().ClearNewFaceMarkers(*m.rmmbMeshBuilder); }))
            return;
    }
    if (window_.lngMode == 1) {
        const float time = clock_.Time();
        for (const auto& [key, light] : scene->colLights()) {
            if (!step([&] { light->RestoreParameters(); })) return;
            if (!step([&] { light->ApplyKeyFramesAtTime(time); })) return;
            if (!step([&] { light->RunScript(*scene, window_.HierarchyTree()); })) return;
        }
        for (const auto& [key, camera] : scene->colCameras()) {
            if (!step([&] { camera->RestoreFieldOfView(); })) return;
            if (!step([&] { camera->ApplyKeyFramesAtTime(time); })) return;
            if (!step([&] { camera->RunAnimationScript(*scene); })) return;
        }
    }
    if (!step([&] { modMain::UpdateLookAtFrames(); })) return;
    if (objects.Count() > 0 && showProgress) step([&] { modProgress::EndProgress(); });
}
