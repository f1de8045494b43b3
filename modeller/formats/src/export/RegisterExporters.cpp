#include "formats/RegisterExporters.h"

#include "formats/ExportMeshes.h"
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

// The main window's animation clock for the Shockwave key lists.
modExportW3D::Timeline MainTimeline(program::AnimationClock& clock) {
    const auto& p = documents::modMain::SceneProperties();
    modExportW3D::Timeline t;
    t.keySlots = p.AnimationKeyFrames;
    t.slotsPerSecond = p.AnimationKeyFramesPerSecond;
    t.time = [&clock] { return clock.Time(); };
    t.setTime = [&clock](float time) { clock.SetTime(time); };
    t.apply = [&clock] { clock.ApplyAnimationAtTime(false, true); };
    return t;
}

}  // namespace

modExportRIB::Context RenderManContext(program::ShellContext& main) {
    const auto& p = documents::modMain::SceneProperties();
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
    c.sceneFileName = main.Document().FileName();
    c.textureLibraryFileName = main.TextureLibraryFileName();
    return c;
}

modExportPOV::Atmosphere SceneAtmosphere() {
    const auto& p = documents::modMain::SceneProperties();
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

void RegisterExporters(program::ShellContext& main) {
    using documents::ModelFormats::RegisterExporter;
    // The object names of the main window's hierarchy panel.
    program::OpenDocument* document = &main.Document();
    const auto names = [document]() -> const scene::HierarchyTree* {
        return document->HierarchyTree();
    };
    // The formats that name texture files get the files beside them.
    RegisterExporter("obj", [names](const program::ExportCall& call) {
        auto& scene = SceneOf(call, modExportOBJ::kSource);
        modExportOBJ::ExportScene(call.path, scene, names(), Flag(call, 0), Flag(call, 1));
        scene::CopyTexturesBeside(scene, call.path);
    });
    RegisterExporter("nff", [names](const program::ExportCall& call) {
        auto& scene = SceneOf(call, modExportNFF::kSource);
        modExportNFF::ExportScene(call.path, scene, names(), Flag(call, 0), Flag(call, 1),
                                  Flag(call, 2));
        scene::CopyTexturesBeside(scene, call.path);
    });
    RegisterExporter("raw", [names](const program::ExportCall& call) {
        modExportRaw::ExportScene(call.path, SceneOf(call, modExportRaw::kSource), names(),
                                  Flag(call, 0));
    });
    // A call with an object writes that object alone; flags: animation, the
    // root group's own animation, bones and skins, silent.
    RegisterExporter("x", [names](const program::ExportCall& call) {
        auto& scene = SceneOf(call, modExportDirectX::kSource);
        if (call.object)
            modExportDirectX::ExportObject(call.path, scene, names(), call.object);
        else
            modExportDirectX::ExportFrameHierarchy(
                call.path, scene, names(), call.root,
                {Flag(call, 0), Flag(call, 1), Flag(call, 2), Flag(call, 3)});
        scene::CopyTexturesBeside(scene, call.path);
    });
    // Flags: three the export command passes and nothing reads, then quiet.
    RegisterExporter("w3d", [names, &main](const program::ExportCall& call) {
        auto& scene = SceneOf(call, modExportW3D::kSource);
        modExportW3D::Options options;
        options.timeline = MainTimeline(main.Clock());
        options.background = documents::modMain::SceneProperties().BackgroundColor;
        options.quiet = Flag(call, 3);
        modExportW3D::ExportScene(call.path, scene, names(), call.root, options);
    });
    RegisterExporter("msfs", [names](const program::ExportCall& call) {
        modExportMSFS::ExportScene(call.path, SceneOf(call, modExportMSFS::kSource), names(),
                                   call.root);
    });
    RegisterGameModelExporters(main);
    RegisterExporter("pov", [names](const program::ExportCall& call) {
        auto& scene = SceneOf(call, modExportPOV::kSource);
        int32_t incompatible = 0;
        const int32_t leftOut = modExportPOV::ExportScene(
            call.path, &scene, names(), SceneAtmosphere(), call.root ? call.root : scene.rmfScene(),
            {call.camera, call.fieldOfView, call.focalBlur, call.aspect}, incompatible);
        // The scene names overlays and bump maps as well as pictures.
        scene::CopyTexturesBeside(scene, call.path, true);
        ExportMeshes::SayFacesLeftOut(leftOut);
    });
    // RenderMan: flag 0 writes the search paths; the picture path names the
    // renderer's display; the non-TIF maps are counted into the call's counter.
    RegisterExporter("rib", [&main](const program::ExportCall& call) {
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
        modExportRIB::ExportScene(scene, rib, RenderManContext(main), counted);
        if (call.incompatibleTextures) *call.incompatibleTextures += counted;
    });
    // Train-simulator shapes: the group (the whole scene without one), its
    // levels of detail and the prefix of what is left out.
    RegisterExporter("msts", [names](const program::ExportCall& call) {
        modExportMSTS::ShapeSource source;
        source.scene = &SceneOf(call, modExportMSTS::kSource);
        source.tree = names();
        source.keySlotsPerSecond =
            documents::modMain::SceneProperties().AnimationKeyFramesPerSecond;
        modExportMSTS::ExportShape(call.path, call.root, call.levels, call.ignorePrefix, source);
    });
}

}  // namespace formats
