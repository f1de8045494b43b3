#include "formats/RegisterImporters.h"

#include "formats/ImportTokens.h"
#include "formats/modImport.h"

#include <com/Error.h>
#include <documents/ModelFormats.h>
#include <documents/modMainDocument.h>
#include <editviews/MaterialEditor.h>
#include <shell/frmMain.h>
#include <shell/modMain.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QSignalBlocker>
#include <QSlider>

namespace formats {

namespace {

// The main window around an import.
class MainWindowHost : public modImport::ImportHost {
public:
    explicit MainWindowHost(frmMain& w) : w_(w) {}
    scene::clsSceneDataBase* Scene() override { return w_.Scene(); }
    scene::HierarchyTree* Tree() override { return w_.HierarchyTree(); }
    void SetSceneChanged() override { w_.SetblnSceneChanged(true); }
    void SelectEditTool() override {
        if (!w_.optEditTool.empty() && w_.optEditTool[0]) w_.optEditTool[0]->setChecked(true);
        modMain::ApplyEditTool();
    }
    void EnterModellingMode() override {
        if (w_.chkAnimate && w_.chkAnimate->isChecked()) {
            w_.chkAnimate->setChecked(false);
            w_.SetMode(0, false);
        }
    }
    void FinishImport() override {
        // A chrome wrap does not suit the new objects: the editor goes back to flat.
        if (auto* editor = dynamic_cast<editviews::MaterialEditor*>(w_.frmMaterial))
            if (editor->Wrap().WrapType == 3) editor->SetWrapTypeOption(0, true);
        w_.ApplySnapToMode();
        w_.ApplyDisplayMode(w_.Scene(), true);
    }
    void ClearUndoAndRender() override {
        w_.ClearUndoStacks();
        w_.RenderViews(true);
    }
    void RenderViews() override { w_.RenderViews(true); }
    void HandleMessages() override { QCoreApplication::processEvents(); }
    void SaveSceneProperties() override {
        ShowSlider();
        w_.SaveSceneProperties();
    }
    void MoveToSliderTime() override {
        ShowSlider();
        w_.ApplyAnimationAtTime();
    }
    int32_t ProgramMode() override { return w_.chkAnimate && w_.chkAnimate->isChecked() ? 1 : 0; }
    void SetProgramMode(int32_t mode) override {
        if (mode == ProgramMode()) return;
        if (w_.chkAnimate) w_.chkAnimate->setChecked(mode != 0);
        w_.SetMode(mode, false);
    }
    void SetBusyPointer(bool busy) override {
        if (busy)
            w_.setCursor(Qt::WaitCursor);
        else
            w_.unsetCursor();
    }
    QWidget* Window() override { return &w_; }

private:
    // The slider widget in step with the program's time slider.
    void ShowSlider() {
        auto* slider = w_.findChild<QSlider*>("sldFrame");
        if (!slider) return;
        const auto& s = modMain::TimeSlider();
        const QSignalBlocker quiet(slider);
        slider->setRange(s.Min, s.Max);
        slider->setTickInterval(s.TickFrequency);
        slider->setValue(s.Value);
    }
    frmMain& w_;
};

}  // namespace

void RegisterImporters() {
    for (int32_t type = 1; type <= 14; ++type) {
        if (!modImport::Reads(type)) continue;
        documents::ModelFormats::RegisterImporter(type, [](int32_t chosen) {
            auto* w = dynamic_cast<frmMain*>(documents::DocumentsWindow());
            if (!w) com::Raise(91, modImport::kSource, "The main window is not open.");
            MainWindowHost host(*w);
            modImport::ShowImportDialog(chosen, host);
        });
    }
}

}  // namespace formats
