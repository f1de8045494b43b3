// The switch between modelling and animation as the animation bands run it:
// the mode switch's view of the main window.
#include "shell/AnimationBands.h"
#include "shell/modMain.h"

#include <animation/Clock.h>
#include <com/Error.h>
#include <documents/DocumentSession.h>
#include <documents/DocumentWindow.h>
#include <documents/ModelFormats.h>
#include <editviews/frmViewMulti.h>
#include <modes/ModeSwitch.h>
#include <program/ViewsService.h>

#include <QAction>
#include <QLabel>
#include <QSlider>

namespace shell {

namespace {

class SwitchWindow final : public modes::ModeWindow {
public:
    SwitchWindow(AnimationBands& bands, documents::DocumentWindow& w, animation::Clock& clock,
                 TimelineBands& timeline, const AnimationBands::Window& steps)
        : bands_(bands), w_(w), clock_(clock), timeline_(timeline), steps_(steps) {}
    std::string Caption() override { return w_.windowTitle().toStdString(); }
    void SetBusy(bool busy) override {
        if (busy)
            w_.setCursor(Qt::WaitCursor);
        else
            w_.unsetCursor();
    }
    void ReleaseSelection() override { w_.Views().ReleaseSelection(true, true); }
    void ClearUndoStacks() override { w_.ClearUndoStacks(); }
    void SetControlEnabled(const char* name, bool enabled) override {
        if (auto* a = w_.findChild<QAction*>(name))
            a->setEnabled(enabled);
        else if (auto* c = w_.findChild<QWidget*>(name))
            c->setEnabled(enabled);
        else
            com::Raise(91, "frmMain", std::string("No control ") + name);
    }
    int32_t& Mode() override { return w_.lngMode; }
    modes::ModesState& State() override { return steps_.modes(); }
    int32_t TimelineRows() override { return timeline_.Rows(); }
    void ShowActiveFramePath(bool live) override { timeline_.ShowActiveFramePath(live); }
    void DeformSkin(int32_t meshID) override { w_.SceneHost().DeformSkin(meshID); }
    void LayoutEditToolbar() override { steps_.layoutEditToolbar(); }
    void ApplyEditTool() override { modMain::ApplyEditTool(); }
    void ResetTimeSlider() override {
        if (auto* slider = w_.findChild<QSlider*>("sldFrame")) slider->setValue(0);
    }
    scene::HierarchyTree* Hierarchy() override { return w_.HierarchyTree(); }
    float AnimationTime() override { return clock_.Time(); }
    void ApplyAnimationAtTime(bool showProgress) override {
        bands_.ApplyAnimationAtTime(showProgress, true);
    }
    void UpdateCameraViews() override {
        const bool changed = w_.Documents().Changed();
        steps_.viewMulti()->UpdateCameraPositions(-1, false);
        if (!changed) w_.Documents().SetChanged(false);
    }
    void ApplyDisplayMode() override { w_.ApplyDisplayMode(w_.Scene(), true); }
    void StopAnimation() override { w_.StopAnimation(); }
    ZintraSG::ZintraSceneGraph& SceneGraph() override { return w_.SceneGraph(); }

private:
    AnimationBands& bands_;
    documents::DocumentWindow& w_;
    animation::Clock& clock_;
    TimelineBands& timeline_;
    const AnimationBands::Window& steps_;
};

}  // namespace

void AnimationBands::SetMode(int32_t mode, bool showProgress) {
    SwitchWindow window(*this, window_, clock_, timeline_, steps_);
    modes::SwitchMode(window, window_.Scene(), mode, showProgress);
    // Back in animation mode, the note that an import left it is out of date.
    auto* misc = window_.findChild<QLabel*>("lblMisc");
    if (mode != 0 && misc && misc->text() == documents::kImportLeftAnimation) misc->clear();
}

}  // namespace shell
