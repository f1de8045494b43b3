// The NOF and MD2 exports of the views' Export Selection menu, over the main
// window: its mode, selection, time slider and views.
#include "formats/GameModelExport.h"
#include "formats/RegisterExporters.h"
#include "formats/modExportMD2.h"
#include "formats/modExportNOF.h"

#include <com/Error.h>
#include <documents/ModelFormats.h>
#include <documents/modMainDocument.h>
#include <platformui/RangeSlider.h>
#include <scene/clsSceneDataBase.h>
#include <shell/frmMain.h>
#include <win/Modal.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace formats {

namespace {

class MainWindowGameHost : public GameExportHost {
public:
    explicit MainWindowGameHost(frmMain& w) : w_(w) {}
    scene::clsSceneDataBase& Scene() override {
        if (!w_.Scene()) com::Raise(91, "modMain", "No scene is open.");
        return *w_.Scene();
    }
    int32_t Mode() override { return w_.chkAnimate && w_.chkAnimate->isChecked() ? 1 : 0; }
    void SetMode(int32_t mode) override {
        if (w_.chkAnimate && w_.chkAnimate->isChecked() != (mode != 0))
            w_.chkAnimate->setChecked(mode != 0);
        w_.SetMode(mode, false);
    }
    bool& AnimationRunning() override { return w_.blnAnimationRunning; }
    void ReleaseSelection() override { w_.ReleaseSelection(true, false); }
    void Status(const std::string& text) override {
        if (auto* misc = w_.findChild<QLabel*>("lblMisc"))
            misc->setText(QString::fromStdString(text));
    }
    void ShowTime(const std::string& seconds) override {
        if (w_.txtAnimationTime) w_.txtAnimationTime->setText(QString::fromStdString(seconds));
    }
    void ApplyAnimationAtTime(float time) override {
        w_.sngCurrentTime = time;
        w_.ApplyAnimationAtTime(false, true);
    }
    void RenderViews() override { w_.RenderViews(true); }
    void SetSliderValue(int32_t slot) override {
        if (w_.sldFrame && w_.sldFrame->value() != slot) {
            w_.sldFrame->setValue(slot);
        } else if (modMain::TimeSlider().Value != slot) {
            modMain::TimeSlider().Value = slot;
        }
    }
    void SelectWholeRange() override {
        auto& s = modMain::TimeSlider();
        s.SelStart = 0;
        s.SelLength = s.Max;
        if (w_.sldFrame) {
            w_.sldFrame->SetSelStart(0);
            w_.sldFrame->SetSelLength(s.Max);
        }
    }
    bool ShowOptions(frmGameExportOptions::Kind kind) override {
        // Only OK confirms.
        w_.blnRecordCancel = true;
        frmGameExportOptions dialog(
            kind, Scene().dbsScene().Get(), w_.blnRecordCancel,
            [this] { w_.SetblnSceneChanged(true); }, &w_);
        win::RunModal(dialog);
        return !w_.blnRecordCancel;
    }
    std::string SceneName() override { return w_.strSceneName(); }

private:
    frmMain& w_;
};

template <class Export>
void ExportActiveObject(const program::ExportCall& call, const char* source, Export exportObject) {
    auto* w = dynamic_cast<frmMain*>(documents::DocumentsWindow());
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
    });
    RegisterExporter("md2", [](const program::ExportCall& call) {
        ExportActiveObject(call, modExportMD2::kSource, modExportMD2::ExportObject);
    });
}

}  // namespace formats
