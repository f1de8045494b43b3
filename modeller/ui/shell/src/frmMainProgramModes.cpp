// The main window's side of the mode switch, and the wiring of the
// tool, toolbar and Animate buttons to their handlers.
#include <animation/Clock.h>
#include <modes/ModeSwitch.h>
#include "WindowInternals.h"

#include "ButtonPictures.h"
#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <ZintraEditport/Editport.h>
#include <com/Error.h>
#include <editviews/ViewEvents.h>
#include <editviews/frmViewMulti.h>
#include <platformui/CoolBar.h>
#include <platformui/UpDown.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolBar>

#include <vector>

namespace {

// The mode switch's view of the main window.
class SwitchWindow final : public modes::ModeWindow {
public:
    explicit SwitchWindow(frmMain& w) : w_(w) {}
    std::string Caption() override { return w_.windowTitle().toStdString(); }
    void SetBusy(bool busy) override {
        if (busy)
            w_.setCursor(Qt::WaitCursor);
        else
            w_.unsetCursor();
    }
    void ReleaseSelection() override { w_.ReleaseSelection(true, true); }
    void ClearUndoStacks() override { shell::Inside(w_).ClearUndoStacks(); }
    void SetControlEnabled(const char* name, bool enabled) override {
        if (auto* a = w_.findChild<QAction*>(name))
            a->setEnabled(enabled);
        else if (auto* c = w_.findChild<QWidget*>(name))
            c->setEnabled(enabled);
        else
            com::Raise(91, "frmMain", std::string("No control ") + name);
    }
    int32_t& Mode() override { return w_.lngMode; }
    modes::ModesState& State() override { return shell::Inside(w_).Modes(); }
    int32_t TimelineRows() override { return shell::Inside(w_).TimelineRows(); }
    void ShowActiveFramePath(bool live) override { shell::Inside(w_).ShowActiveFramePath(live); }
    void DeformSkin(int32_t meshID) override { shell::Inside(w_).DeformSkin(meshID); }
    void LayoutEditToolbar() override { shell::Inside(w_).LayoutEditToolbar(false); }
    void ApplyEditTool() override { modMain::ApplyEditTool(); }
    void ResetTimeSlider() override {
        if (auto* slider = w_.findChild<QSlider*>("sldFrame")) slider->setValue(0);
    }
    scene::HierarchyTree* Hierarchy() override { return w_.HierarchyTree(); }
    float AnimationTime() override { return shell::Inside(w_).AnimationTime(); }
    void ApplyAnimationAtTime(bool showProgress) override {
        w_.ApplyAnimationAtTime(showProgress, true);
    }
    void UpdateCameraViews() override {
        const bool changed = w_.Documents().Changed();
        w_.ViewMulti()->UpdateCameraPositions(-1, false);
        if (!changed) w_.Documents().SetChanged(false);
    }
    void ApplyDisplayMode() override { shell::Inside(w_).ApplyDisplayMode(w_.Scene(), true); }
    void StopAnimation() override { shell::Inside(w_).StopAnimation(); }
    ZintraSG::ZintraSceneGraph& SceneGraph() override { return w_.SceneGraph(); }

private:
    frmMain& w_;
};

}  // namespace

void frmMain::SetMode(int32_t mode, bool showProgress) {
    SwitchWindow window(*this);
    modes::SwitchMode(window, Scene(), mode, showProgress);
}

void frmMain::ClearAnimateBox() {
    clock_->ClearAnimateBox();
}

void frmMain::ConnectModeControls() {
    auto trapped = [this](auto handler) {
        return [this, handler] { util::TrappedEvent(windowTitle().toStdString(), handler); };
    };
    // The edit tools and the object operations.
    for (size_t i = 0; i < optEditTool.size(); ++i)
        connect(optEditTool[i], &QAction::triggered, this,
                trapped([this, i] { editTools_->Click(int(i)); }));
    for (QAction* operation : optBoolean)
        connect(operation, &QAction::triggered, this, trapped([] { modMain::ApplyEditTool(); }));

    // The modelling toolbar: two button groups, pressed as the window loads.
    auto group = [this](std::initializer_list<const char*> keys) {
        auto* buttons = new QActionGroup(this);
        for (const char* key : keys) buttons->addAction(Button("tbModelling", key));
    };
    group({"CoordinatesStandard", "CoordinatesScreen", "CoordinatesWorld", "CoordinatesObject",
           "CoordinatesFace"});
    group({"Highlight", "HighlightDirection", "HighlightWrap"});
    Button("tbModelling", "CoordinatesStandard")->setChecked(true);
    Button("tbModelling", "Highlight")->setChecked(true);
    static const char* kModelling[] = {
        "ConstrainX",        "ConstrainY",         "ConstrainZ",        "CoordinatesStandard",
        "CoordinatesScreen", "CoordinatesWorld",   "CoordinatesObject", "CoordinatesFace",
        "Highlight",         "HighlightDirection", "HighlightWrap",     "SnapTo"};
    static const char* kTips[] = {"Constrain X Axis Movement",
                                  "Constrain Y Axis Movement",
                                  "Constrain Z Axis Movement",
                                  "Edit using standard coordinate mode",
                                  "Edit using Screen Coordinates",
                                  "Edit using World Coordinates",
                                  "Edit using Object Coordinates",
                                  "Edit using Face Coordinates",
                                  "Highlight selection",
                                  "Highlight selection showing operation direction",
                                  "Highlight selection showing preview texture wrap",
                                  "Snap To Grid"};
    for (size_t i = 0; i < std::size(kModelling); ++i) {
        QAction* button = Button("tbModelling", kModelling[i]);
        button->setToolTip(kTips[i]);
        connect(
            button, &QAction::triggered, this,
            trapped([this, key = std::string(kModelling[i])] { modelling_->ButtonClick(key); }));
    }

    // The animation bands' controls by the names the mode switch uses.
    // Its click is the clock's.
    chkAnimate->setObjectName("chkAnimate");
    chkAnimate->setToolTip("Animate the Scene");
    const auto bars = cbAnimation->findChildren<QToolBar*>();
    for (QToolBar* bar : bars) {
        const bool transport = bar->objectName() == "fraAnimationBand3";
        if (!transport) bar->setObjectName("fraAnimationBand2");
        if (transport) {
            QAction* full = bar->addAction(shell::ButtonPicture("PlayFullScreen"), "Full");
            full->setObjectName("cmdPlayFullScreen");
            full->setToolTip("Play Full Screen");
            commandItems_["Animation.PlayFullScreen"] = full;
            QAction* repeat = bar->addAction(shell::ButtonPicture("AutoRepeat"), "Repeat");
            repeat->setObjectName("chkAutoRepeat");
            repeat->setToolTip("Auto Repeat");
            repeat->setCheckable(true);
            commandItems_["Animation.AutoRepeat"] = repeat;
            auto* time = new QLineEdit(bar);
            time->setObjectName("txtAnimationTime");
            time->setToolTip("Animation Time");
            bar->addWidget(time);
            auto* updown = new platformui::UpDown(bar);
            updown->setObjectName("updAnimationTime");
            bar->addWidget(updown);
        } else {
            QAction* all = bar->addAction(shell::ButtonPicture("ResetAll"), "Reset All");
            all->setObjectName("cmdResetAll");
            all->setToolTip("Reset All");
            commandItems_["Animation.ResetAll"] = all;
        }
    }
    if (auto* slider = cbAnimation->findChild<QSlider*>()) {
        slider->setObjectName("sldFrame");
        slider->setToolTip("Animation Position");
    }
    ConnectTimeline();
}
