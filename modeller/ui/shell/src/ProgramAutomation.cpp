#include "ProgramAutomation.h"

#include <animation/Clock.h>
#include <documents/DocumentSession.h>
#include <documents/DocumentWindow.h>
#include <documents/modMainDocument.h>
#include <editviews/HeadlessMaterialEditor.h>
#include <editviews/ViewsState.h>
#include <material_editor/frmMaterial.h>
#include <program/ApplicationSettings.h>
#include <program/FormatRegistry.h>
#include <scene/SceneViews.h>

namespace shell {

ProgramAutomation::ProgramAutomation(documents::DocumentWindow& window,
                                     editviews::ViewsState& views, animation::Clock& clock,
                                     scene::SceneViews& sceneViews,
                                     std::function<material_editor::frmMaterial*()> materialPanel)
    : window_(window),
      views_(views),
      clock_(clock),
      sceneViews_(sceneViews),
      materialPanel_(std::move(materialPanel)) {}

scene::clsSceneDataBase* ProgramAutomation::OpenScene() {
    return window_.Scene();
}

scene::HierarchyTree* ProgramAutomation::Hierarchy() {
    return window_.HierarchyTree();
}

com::Ref<ZintraSG::ZintraObject2> ProgramAutomation::ActiveMeshBuilder() {
    return views_.ActiveMeshBuilder();
}

com::Ref<ZintraSG::ZintraGroup2> ProgramAutomation::ActiveFrame() {
    return views_.ActiveFrame();
}

const ZintraSG::ZGXSelection& ProgramAutomation::ActiveSelection() {
    return views_.ActiveSelection();
}

int32_t ProgramAutomation::CurrentMode() {
    return window_.lngMode;
}

float ProgramAutomation::AnimationTime() {
    return clock_.Time();
}

void ProgramAutomation::StopPlaying() {
    window_.StopAnimation();
}

void ProgramAutomation::MarkSceneChanged() {
    window_.Documents().SetChanged(true);
}

void ProgramAutomation::UpdateCameraPositions() {
    sceneViews_.UpdateCameraPositions();
}

// Scripts ask: only the search path answers, not a path they name.
std::string ProgramAutomation::FindTextureFile(const std::string& name) {
    return window_.Documents().FindTextureFile(name, true);
}

Zintra6::GridDetails ProgramAutomation::Grid() {
    const auto& s = program::ApplicationSettings();
    return {s.GridOriginX, s.GridOriginY, s.GridOriginZ, s.GridSize, s.GridInterval};
}

ZintraSG::ZintraSceneGraph& ProgramAutomation::SceneGraph() {
    return window_.SceneGraph();
}

Zintra6::MaterialEditorSettings ProgramAutomation::MaterialEditor() {
    using editviews::MaterialBox;
    material_editor::frmMaterial* panel = materialPanel_();
    editviews::MaterialEditor& editor =
        panel ? static_cast<editviews::MaterialEditor&>(*panel) : editviews::NoMaterialEditor();
    Zintra6::MaterialEditorSettings s;
    s.color = editor.lngVBColor();
    s.ambient = editor.BoxText(MaterialBox::Emissive);
    s.diffuse = editor.BoxText(MaterialBox::Ambient);
    s.specular = editor.BoxText(MaterialBox::Specular);
    s.translucent = editor.BoxText(MaterialBox::Transparency);
    s.secondaryTranslucent = editor.BoxText(MaterialBox::Texture2Translucency);
    s.texture = editor.TextureFileName();
    s.overlay = editor.TextureOverlayFileName();
    s.bumpMap = editor.TextureBumpmapFileName();
    s.alphaMap = editor.TextureAlphaFileName();
    s.raytraceAttributes = editor.strCreateRayTraceCombinedAttributes();
    return s;
}

Zintra6::AnimationSettings ProgramAutomation::Animation() {
    const auto& p = documents::modMain::SceneProperties();
    return {p.AnimationKeyFrames, p.AnimationKeyFramesPerSecond};
}

// The Animation Properties OK's steps, but the undo history stays.
void ProgramAutomation::ApplyAnimation(const Zintra6::AnimationSettings& settings) {
    auto& p = documents::modMain::SceneProperties();
    p.AnimationKeyFrames = settings.keyFrames;
    p.AnimationKeyFramesPerSecond = settings.keysPerSecond;
    clock_.SetFrameSlider(settings.keyFrames, settings.keysPerSecond, 0, settings.keyFrames);
    window_.Documents().SaveSceneProperties();
    window_.Documents().SetChanged(true);
}

// The saved scene's folder; empty for a scene never saved.
std::string ProgramAutomation::DocumentFolder() {
    return window_.Documents().SavedFolder();
}

bool ProgramAutomation::Export(const Zintra6::ModelExport& request) {
    const program::Exporter* writer = program::ModelFormats::FindExporter(request.format);
    if (!writer) return false;
    program::ExportCall call;
    call.path = request.path;
    call.scene = window_.Scene();
    call.root = request.root;
    call.flags = {request.includeAnimation, request.includeRootAnimation, request.includeSkeleton,
                  request.silent};
    call.levels = request.distanceLevels;
    call.ignorePrefix = request.ignorePrefix;
    (*writer)(call);
    return true;
}

}  // namespace shell
