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
    scene::clsSceneDataBase* Scene() override { return w_.Document().Scene(); }
    scene::HierarchyTree* Tree() override { return w_.Document().HierarchyTree(); }
    void SetSceneChanged() override { w_.Document().SetChanged(true); }
    void SelectEditTool() override { w_.Views().SelectEditTool(); }
    void EnterModellingMode() override {
        if (w_.Clock().Mode() != 0) w_.Clock().SetMode(0);
    }
    void FinishImport(bool changed) override {
        w_.Views().ApplySnapToMode();
        if (changed) {
            // The wraps made relative to a selected object do not suit the new ones.
            if (auto* editor = dynamic_cast<editviews::MaterialEditor*>(w_.MaterialPanelWidget()))
                editor->LeaveRelativeWraps();
            // Through time 1 back to 0: the scene is shown at its start. A
            // move of the slider empties the undo stacks.
            w_.Clock().SetSliderValue(1);
            w_.Clock().SetSliderValue(0);
        }
        w_.Views().ApplyDisplayMode(w_.Document().Scene(), true);
    }
    void ClearUndoAndRender() override {
        w_.Document().ClearUndoStacks();
        w_.Views().RenderViews(true);
    }
    void RenderViews() override { w_.Views().RenderViews(true); }
    void HandleMessages() override { QCoreApplication::processEvents(); }
    void SaveSceneProperties() override {
        w_.Clock().ShowTimeSlider();
        w_.Document().SaveSceneProperties();
    }
    void MoveToSliderTime() override {
        w_.Clock().ShowTimeSlider();
        w_.Clock().ApplyAnimationAtTime(false, true);
    }
    int32_t ProgramMode() override { return w_.Clock().Mode(); }
    void SetProgramMode(int32_t mode) override {
        if (mode == ProgramMode()) return;
        w_.Clock().SetMode(mode);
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

void RegisterImporters(program::ShellContext& main) {
    for (int32_t type = 1; type <= 14; ++type) {
        if (!modImport::Reads(type)) continue;
        documents::ModelFormats::RegisterImporter(type, [&main](int32_t chosen) {
            MainWindowHost host(main);
            modImport::ShowImportDialog(chosen, host);
        });
    }
}

}  // namespace formats
