#include "shell/DocumentLoading.h"

#include <program/SettingValues.h>
#include "shell/modMain.h"

#include <ZintraEditport/Editport.h>
#include <ZintraViewport/Viewport.h>
#include <animation/Clock.h>
#include <document/DocumentServices.h>
#include <documents/BusyPointer.h>
#include <documents/DirectXImport.h>
#include <documents/DocumentFiles.h>
#include <documents/DocumentSession.h>
#include <documents/DocumentWindow.h>
#include <documents/NewDocuments.h>
#include <documents/UndoStack.h>
#include <documents/modMainDocument.h>
#include <editviews/frmViewMulti.h>
#include <material_editor/frmMaterial.h>
#include <rm/Engine.h>
#include <scene/clsSceneDataBase.h>
#include <util/modProgress.h>
#include <win/Files.h>
#include <win/Prompt.h>

#include <malloc.h>

namespace shell {

namespace {

void Step() {
    modProgress::StepProgress(false);
}

}  // namespace

DocumentLoading::DocumentLoading(documents::DocumentWindow& window, animation::Clock& clock,
                                 Parts parts)
    : window_(window), clock_(clock), parts_(std::move(parts)) {}

void DocumentLoading::LoadSceneDocument(const std::string& mode, bool closeCurrent) {
    const documents::BusyPointer pointer;
    documents::DocumentSession& session = window_.Documents();
    window_.SceneGraph().CollectGarbage();
    // A document is loaded in modelling mode: its lights and cameras are
    // shown as it stores them, and what animating kept of the scene before
    // is given back to that scene, not to this one.
    clock_.ClearAnimateBox();
    modProgress::StartProgress("Load", 14, true);

    const std::string directXFile = documents::PrepareWorkingCopy(
        session, mode, closeCurrent, session.FileName(), [](const std::string& path) {
            documents::MakeNewDocument(path, document::filetype::Scene,
                                       documents::KeptDocumentsFolder());
        });
    Step();
    session.OpenScene();
    parts_.undoStacks().SetLimit(
        documents::UndoLimit(program::GetAppSetting("UndoEntries", "100")));
    Step();
    frmViewMulti* views = parts_.views();
    if (views) views->SetSceneSource([&window = window_] { return window.Scene(); });
    for (auto* view : window_.plexeView) {
        view->HostedViewport().SetScene(window_.Scene()->rmfScene());
        // A view through the animation camera takes this scene's camera
        // before it draws: its own camera still stands where the scene
        // before put it, and the first redraw would move this scene's
        // camera there.
        if (view->ProjectionType() == 1 || !view->UseAnimationCamera())
            view->LookAtScene();
        else
            view->SetUseAnimationCamera(true);
    }
    session.SetViewsHaveScene(true);
    if (views) {
        const editviews::SceneBackgroundProperties b =
            documents::SceneBackground(documents::modMain::SceneProperties());
        for (size_t i = 0; i < window_.plexeView.size(); ++i)
            views->ApplySceneBackground(static_cast<int>(i), b);
    }
    parts_.viewsReady();
    // A new document starts in modelling: no Chrome wrap, no wrap relative to the camera.
    if (auto* panel = parts_.material()) panel->ModeControls(false);
    if (!directXFile.empty()) {
        const bool found = win::FileExists(directXFile);
        if (!found || !documents::ImportDirectXFile(window_, directXFile))
            win::MsgBox(found ? "File Format Invalid. Opening a New Zintra Document."
                              : "File Not Found. Opening a New Zintra Document.",
                        win::vbExclamation);
    }
    Step();
    Step();
    Step();
    modProgress::EndProgress();
    window_.ApplyDisplayMode(window_.Scene(), true);
    documents::LargeLayersTip(*window_.Scene(), window_.lngMode);
    window_.SceneGraph().CollectGarbage();
}

void DocumentLoading::SwitchDocument(const std::string& mode) {
    parts_.checkSelectTool();
    program::SaveAppSetting("RecoveryFile", "");
    LoadSceneDocument(mode, true);
    window_.ClearUndoStacks();
    modMain::RenderViews(true);
    // What the scene before took goes back to the system: the renderer's
    // and the picks' copies of its objects first, then the heap the
    // allocator would otherwise keep for the next scene.
    rm::Engine::ReleaseUnusedCopies();
    ::malloc_trim(0);
}

}  // namespace shell
