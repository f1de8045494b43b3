#include "formats/RegisterExporters.h"

#include "formats/modExportDirectX.h"
#include "formats/modExportMSFS.h"
#include "formats/modExportMSTS.h"
#include "formats/modExportNFF.h"
#include "formats/modExportOBJ.h"
#include "formats/modExportPOV.h"
#include "formats/modExportRIB.h"
#include "formats/modExportRaw.h"
#include "formats/modExportW3D.h"

#include <com/Error.h>
#include <documents/ModelFormats.h>
#include <documents/modMainDocument.h>
#include <program/ApplicationSettings.h>
#include <program/ProgramState.h>
#include <program/SettingValues.h>
#include <program/ShellContext.h>
#include <scene/TextureFiles.h>
#include <scene/clsSceneDataBase.h>
#include <util/modFile.h>
#include <util/modGenerallyUseful.h>
#include <win/Files.h>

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
    auto* w = program::Shell();
    return w ? w->HierarchyTree() : nullptr;
}

// The main window's animation clock for the Shockwave key lists.
modExportW3D::Timeline MainTimeline() {
    const auto& p = modMain::SceneProperties();
    modExportW3D::Timeline t;
    t.keySlots = p.AnimationKeyFrames;
    t.slotsPerSecond = p.AnimationKeyFramesPerSecond;
    if (auto* w = program::Shell()) {
        t.time = [w] { return w->CurrentTime(); };
        t.setTime = [w](float time) { w->SetCurrentTime(time); };
        t.apply = [w] { w->ApplyAnimationAtTime(false, true); };
    }
    return t;
}

}  // namespace

modExportRIB::Context RenderManContext() {
    const auto& p = modMain::SceneProperties();
    const auto& settings = program::ApplicationSettings();
    modExportRIB::Context c;
    c.radiosityRecursionLimit = p.RaytraceRadiosityRecursionLimit;
    c.renderFog = settings.RenderFog;
    c.fogMode = p.FogMode;
    c.fogLinearStart = p.FogLinearStart;
    c.fogLinearmaximum = p.FogLinearMaximum;
    c.fogColor = p.FogColor;
    c.units = settings.Units;
    c.creatorAddress =
        program::GetAppSetting("RenderManCreatorAddress", modGenerallyUseful::MakerPageUrl(""));
    c.programFolder = modFile::ApplicationFolder();
    c.tempFolder = win::TempFolder();
    if (auto* w = program::Shell()) {
        c.sceneFileName = w->strSceneFileName();
        c.textureLibraryFileName = w->TextureLibraryFileName();
    }
    return c;
}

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
    // The formats that name texture files get the files beside them.
    RegisterExporter("obj", [](const program::ExportCall& call) {
        auto& scene = SceneOf(call, modExportOBJ::kSource);
        modExportOBJ::ExportScene(call.path, scene, Names(), Flag(call, 0), Flag(call, 1));
        scene::CopyTexturesBeside(scene, call.path);
    });
    RegisterExporter("nff", [](const program::ExportCall& call) {
        auto& scene = SceneOf(call, modExportNFF::kSource);
        modExportNFF::ExportScene(call.path, scene, Names(), Flag(call, 0), Flag(call, 1),
                                  Flag(call, 2));
        scene::CopyTexturesBeside(scene, call.path);
    });
    RegisterExporter("raw", [](const program::ExportCall& call) {
        modExportRaw::ExportScene(call.path, SceneOf(call, modExportRaw::kSource), Names(),
                                  Flag(call, 0));
    });
    // A call with an object writes that object alone; flags: animation, the
    // root group's own animation, bones and skins, silent.
    RegisterExporter("x", [](const program::ExportCall& call) {
        auto& scene = SceneOf(call, modExportDirectX::kSource);
        if (call.object)
            modExportDirectX::ExportObject(call.path, scene, Names(), call.object);
        else
            modExportDirectX::ExportFrameHierarchy(
                call.path, scene, Names(), call.root,
                {Flag(call, 0), Flag(call, 1), Flag(call, 2), Flag(call, 3)});
        scene::CopyTexturesBeside(scene, call.path);
    });
    // Flags: three the export command passes and nothing reads, then quiet.
    RegisterExporter("w3d", [](const program::ExportCall& call) {
        auto& scene = SceneOf(call, modExportW3D::kSource);
        modExportW3D::Options options;
        options.timeline = MainTimeline();
        options.background = modMain::SceneProperties().BackgroundColor;
        options.quiet = Flag(call, 3);
        modExportW3D::ExportScene(call.path, scene, Names(), call.root, options);
    });
    RegisterExporter("msfs", [](const program::ExportCall& call) {
        modExportMSFS::ExportScene(call.path, SceneOf(call, modExportMSFS::kSource), Names(),
                                   call.root);
    });
    RegisterGameModelExporters();
    RegisterExporter("pov", [](const program::ExportCall& call) {
        auto& scene = SceneOf(call, modExportPOV::kSource);
        int32_t incompatible = 0;
        modExportPOV::ExportScene(
            call.path, &scene, Names(), SceneAtmosphere(), call.root ? call.root : scene.rmfScene(),
            {call.camera, call.fieldOfView, call.focalBlur, call.aspect}, incompatible);
        // The scene names overlays and bump maps as well as pictures.
        scene::CopyTexturesBeside(scene, call.path, true);
    });
    // RenderMan: flag 0 writes the search paths; the picture path names the
    // renderer's display; the non-TIF maps are counted into the call's counter.
    RegisterExporter("rib", [](const program::ExportCall& call) {
        auto& scene = SceneOf(call, modExportRIB::kSource);
        modExportRIB::Call rib;
        rib.fileName = call.path;
        rib.displayFileName = call.picturePath;
        rib.root = call.root ? call.root : scene.rmfScene();
        rib.camera = call.camera;
        rib.field = call.fieldOfView;
        rib.focalBlur = call.focalBlur;
        rib.aspect = call.aspect;
        rib.pixelSamples = call.antiAlias;
        rib.sides = call.sides;
        rib.searchPaths = Flag(call, 0);
        int32_t counted = 0;
        modExportRIB::ExportScene(scene, rib, RenderManContext(), counted);
        if (call.incompatibleTextures) *call.incompatibleTextures += counted;
    });
    // Train-simulator shapes: the group (the whole scene without one), its
    // levels of detail and the prefix of what is left out.
    RegisterExporter("msts", [](const program::ExportCall& call) {
        modExportMSTS::ShapeSource source;
        source.scene = &SceneOf(call, modExportMSTS::kSource);
        source.tree = Names();
        source.keySlotsPerSecond = modMain::SceneProperties().AnimationKeyFramesPerSecond;
        modExportMSTS::ExportShape(call.path, call.root, call.levels, call.ignorePrefix, source);
    });
}

}  // namespace formats
