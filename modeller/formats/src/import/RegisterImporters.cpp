#include "formats/RegisterImporters.h"

#include "formats/ImportTokens.h"
#include "formats/modImport.h"

#include <com/Error.h>
#include <documents/ModelFormats.h>
#include <documents/modMainDocument.h>
#include <editviews/MaterialEditor.h>
#include <program/ShellContext.h>

#include <QCoreApplication>
#include <QWidget>

namespace formats {

namespace {

// The main window around an import.
class MainWindowHost : public modImport::ImportHost {
public:
    explicit MainWindowHost(program::ShellContext& w) : w_(w) {}
    scene::clsSceneDataBase* Scene() override { return w_.Scene(); }
    scene::HierarchyTree* Tree() override { return w_.HierarchyTree(); }
    void SetSceneChanged() override { w_.SetblnSceneChanged(true); }
    void SelectEditTool() override { w_.SelectEditTool(); }
    void EnterModellingMode() override {
        if (w_.ProgramMode() != 0) w_.SetProgramMode(0);
    }
    void FinishImport() override {
        // The wraps made relative to a selected object do not suit the new ones.
        if (auto* editor = dynamic_cast<editviews::MaterialEditor*>(w_.MaterialPanelWidget()))
            editor->LeaveRelativeWraps();
        w_.ApplySnapToMode();
        // Through time 1 back to 0: the scene is shown at its start.
        w_.SetSliderValue(1);
        w_.SetSliderValue(0);
        w_.ApplyDisplayMode(w_.Scene(), true);
    }
    void ClearUndoAndRender() override {
        w_.ClearUndoStacks();
        w_.RenderViews(true);
    }
    void RenderViews() override { w_.RenderViews(true); }
    void HandleMessages() override { QCoreApplication::processEvents(); }
    void SaveSceneProperties() override {
        w_.ShowTimeSlider();
        w_.SaveSceneProperties();
    }
    void MoveToSliderTime() override {
        w_.ShowTimeSlider();
        w_.ApplyAnimationAtTime(false, true);
    }
    int32_t ProgramMode() override { return w_.ProgramMode(); }
    void SetProgramMode(int32_t mode) override {
        if (mode == ProgramMode()) return;
        w_.SetProgramMode(mode);
    }
    void SetBusyPointer(bool busy) override {
        if (busy)
            w_.Window()->setCursor(Qt::WaitCursor);
        else
            w_.Window()->unsetCursor();
    }
    QWidget* Window() override { return w_.Window(); }

private:
    program::ShellContext& w_;
};

}  // namespace

void RegisterImporters() {
    for (int32_t type = 1; type <= 14; ++type) {
        if (!modImport::Reads(type)) continue;
        documents::ModelFormats::RegisterImporter(type, [](int32_t chosen) {
            auto* w = program::Shell();
            if (!w) com::Raise(91, modImport::kSource, "The main window is not open.");
            MainWindowHost host(*w);
            modImport::ShowImportDialog(chosen, host);
        });
    }
}

}  // namespace formats
