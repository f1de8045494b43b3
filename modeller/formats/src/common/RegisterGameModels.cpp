// The NOF and MD2 exports of the views' Export Selection menu, over the main
// window: its mode, selection, time slider and views.
#include "formats/GameModelExport.h"
#include "formats/RegisterExporters.h"
#include "formats/modExportMD2.h"
#include "formats/modExportNOF.h"

#include <com/Error.h>
#include <documents/ModelFormats.h>
#include <documents/modMainDocument.h>
#include <program/ShellContext.h>
#include <scene/TextureFiles.h>
#include <scene/clsSceneDataBase.h>
#include <win/Modal.h>

namespace formats {

namespace {

class MainWindowGameHost : public GameExportHost {
public:
    explicit MainWindowGameHost(program::ShellContext& w) : w_(w) {}
    scene::clsSceneDataBase& Scene() override {
        if (!w_.Scene()) com::Raise(91, "modMain", "No scene is open.");
        return *w_.Scene();
    }
    int32_t Mode() override { return w_.ProgramMode(); }
    void SetMode(int32_t mode) override { w_.SetProgramMode(mode); }
    bool& AnimationRunning() override { return w_.AnimationRunningFlag(); }
    void ReleaseSelection() override { w_.ReleaseSelection(true, false); }
    void Status(const std::string& text) override { w_.ShowStatusText(text); }
    void ShowTime(const std::string& seconds) override { w_.ShowAnimationTime(seconds); }
    void ApplyAnimationAtTime(float time) override {
        w_.SetCurrentTime(time);
        w_.ApplyAnimationAtTime(false, true);
    }
    void RenderViews() override { w_.RenderViews(true); }
    void SetSliderValue(int32_t slot) override { w_.SetSliderValue(slot); }
    void SelectWholeRange() override { w_.SelectWholeSliderRange(); }
    bool ShowOptions(frmGameExportOptions::Kind kind) override {
        // Only OK confirms.
        bool& cancelled = w_.RecordCancelFlag();
        cancelled = true;
        frmGameExportOptions dialog(
            kind, Scene().dbsScene().Get(), cancelled, [this] { w_.SetblnSceneChanged(true); },
            w_.Window());
        win::RunModal(dialog);
        return !cancelled;
    }
    std::string SceneName() override { return w_.strSceneName(); }

private:
    program::ShellContext& w_;
};

template <class Export>
void ExportActiveObject(const program::ExportCall& call, const char* source, Export exportObject) {
    auto* w = program::Shell();
    if (!w) com::Raise(91, source, "The main window is not open.");
    if (!call.scene) com::Raise(91, source, "No scene is open.");
    if (!call.object) com::Raise(91, source, "No object is selected.");
    MainWindowGameHost host(*w);
    exportObject(call.path, *call.scene, *call.object, host);
}

}  // namespace

void RegisterGameModelExporters() {
    using documents::ModelFormats::RegisterExporter;
    RegisterExporter("nof", [](const program::ExportCall& call) {
        ExportActiveObject(call, modExportNOF::kSource, modExportNOF::ExportObject);
        if (call.scene) scene::CopyTexturesBeside(*call.scene, call.path);
    });
    RegisterExporter("md2", [](const program::ExportCall& call) {
        ExportActiveObject(call, modExportMD2::kSource, modExportMD2::ExportObject);
    });
}

}  // namespace formats
