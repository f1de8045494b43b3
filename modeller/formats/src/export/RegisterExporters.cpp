#include "formats/RegisterExporters.h"

#include "formats/modExportDirectX.h"
#include "formats/modExportNFF.h"
#include "formats/modExportOBJ.h"
#include "formats/modExportPOV.h"
#include "formats/modExportRaw.h"

#include <com/Error.h>
#include <documents/DocumentWindow.h>
#include <documents/ModelFormats.h>
#include <documents/modMainDocument.h>
#include <program/ApplicationSettings.h>
#include <scene/clsSceneDataBase.h>

namespace formats {

namespace {

bool Flag(const program::ExportCall& call, size_t i) {
    return i < call.flags.size() && call.flags[i];
}

scene::clsSceneDataBase& SceneOf(const program::ExportCall& call, const char* source) {
    if (!call.scene) com::Raise(91, source, "No scene is open.");
    return *call.scene;
}

const scene::HierarchyTree* Names() {
    auto* w = documents::DocumentsWindow();
    return w ? w->HierarchyTree() : nullptr;
}

}  // namespace

modExportPOV::Atmosphere SceneAtmosphere() {
    const auto& p = modMain::SceneProperties();
    modExportPOV::Atmosphere a;
    a.BackgroundColor = p.BackgroundColor;
    a.RenderFog = program::ApplicationSettings().RenderFog;
    a.FogMode = p.FogMode;
    a.FogLinearmaximum = p.FogLinearMaximum;
    a.FogColor = p.FogColor;
    a.RaytraceMediaScatterColor = p.RaytraceMediaScatterColor;
    a.RaytraceMediaScatterExtinction = p.RaytraceMediaScatterExtinction;
    a.RaytraceRadiosityRecursionLimit = p.RaytraceRadiosityRecursionLimit;
    return a;
}

void RegisterExporters() {
    using documents::ModelFormats::RegisterExporter;
    RegisterExporter("obj", [](const program::ExportCall& call) {
        modExportOBJ::ExportScene(call.path, SceneOf(call, modExportOBJ::kSource), Names(),
                                  Flag(call, 0), Flag(call, 1));
    });
    RegisterExporter("nff", [](const program::ExportCall& call) {
        modExportNFF::ExportScene(call.path, SceneOf(call, modExportNFF::kSource), Names(),
                                  Flag(call, 0), Flag(call, 1), Flag(call, 2));
    });
    RegisterExporter("raw", [](const program::ExportCall& call) {
        modExportRaw::ExportScene(call.path, SceneOf(call, modExportRaw::kSource), Names(),
                                  Flag(call, 0));
    });
    // A call with an object writes that object alone; flags: animation, the
    // root group's own animation, bones and skins, silent.
    RegisterExporter("x", [](const program::ExportCall& call) {
        auto& scene = SceneOf(call, modExportDirectX::kSource);
        if (call.object) {
            modExportDirectX::ExportObject(call.path, scene, Names(), call.object);
            return;
        }
        modExportDirectX::ExportFrameHierarchy(
            call.path, scene, Names(), call.root,
            {Flag(call, 0), Flag(call, 1), Flag(call, 2), Flag(call, 3)});
    });
    RegisterGameModelExporters();
    RegisterExporter("pov", [](const program::ExportCall& call) {
        auto& scene = SceneOf(call, modExportPOV::kSource);
        int32_t incompatible = 0;
        modExportPOV::ExportScene(
            call.path, &scene, Names(), SceneAtmosphere(), call.root ? call.root : scene.rmfScene(),
            {call.camera, call.fieldOfView, call.focalBlur, call.aspect}, incompatible);
    });
}

}  // namespace formats
