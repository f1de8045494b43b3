// The animation bar: the time slider, the time box with its up-down, and
// the transport commands. Every move of the time goes through the slider,
// whose change handling makes its value the scene's current time.
#include "WindowInternals.h"
#include "modes/ModeHooks.h"

#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <animation/AnimationTime.h>
#include <documents/modMainDocument.h>
#include <editviews/frmViewMulti.h>
#include <platformui/CoolBar.h>
#include <platformui/RangeSlider.h>
#include <platformui/UpDown.h>
#include <program/ApplicationSettings.h>
#include <scene/SceneObjects.h>
#include <scene/clsCamera.h>
#include <scene/clsLight.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/modWarn.h>
#include <win/Prompt.h>

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

using animation::Selection;

constexpr const char* kSubRangeTip =
    "You can work with a sub-range of your animation by selecting a start point using the "
    "animation slider and shift-dragging the animation slider to the desired end point.";

Selection SliderSelection() {
    const auto& s = documents::modMain::TimeSlider();
    return {s.SelStart, s.SelLength};
}

void SetSelection(frmMain& w, Selection sel) {
    auto& s = documents::modMain::TimeSlider();
    s.SelStart = sel.SelStart;
    s.SelLength = sel.SelLength;
    if (w.FrameSlider()) {
        w.FrameSlider()->SetSelStart(sel.SelStart);
        w.FrameSlider()->SetSelLength(sel.SelLength);
    }
}

// The selection rule after a move of the value.
void KeepValueInSelection(frmMain& w) {
    const auto& s = documents::modMain::TimeSlider();
    SetSelection(w, animation::KeepInSelection(s.Value, s.Max, SliderSelection()));
}

int32_t SlotsPerSecond() {
    return documents::modMain::SceneProperties().AnimationKeyFramesPerSecond;
}

// The display mesh of an item of the given code, or none.
ZintraSG::ZintraObject2* ItemMesh(scene::clsSceneDataBase& scene, int32_t code) {
    const std::string key = scene::KeyOf(code);
    switch (code % 100) {
        case 11:
            return scene.colMeshBuilders().Contains(key)
                       ? scene.colMeshBuilders().Item(key)->rmmbMeshBuilder.Get()
                       : nullptr;
        case 16:
            return scene.colSkeletal().Contains(key)
                       ? scene.colSkeletal().Item(key)->rmmbMeshBuilder.Get()
                       : nullptr;
        case 80:
            return scene.colCameras().Contains(key)
                       ? scene.colCameras().Item(key)->rmmbMeshBuilder.Get()
                       : nullptr;
        default:
            return scene.colLights().Contains(key)
                       ? scene.colLights().Item(key)->rmmbMeshBuilder.Get()
                       : nullptr;
    }
}

// Drops every typed character the time box does not take; a pasted text
// is not filtered.
class TimeBoxKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Copy) ||
            key->matches(QKeySequence::Cut))
            return false;
        const QString text = key->text();
        if (text.isEmpty()) return false;  // arrows, Home, Delete
        return !animation::TimeBoxAccepts(text.at(0).unicode());
    }
};

}  // namespace

void frmMain::MoveToSliderTime(bool checkSelection, bool showProgress) {
    util::EventSteps step(windowTitle().toStdString());
    auto& slider = documents::modMain::TimeSlider();
    scene::clsSceneDataBase* scene = Scene();
    int32_t groupCode = 0, itemCode = 0;
    if (!step([&] {
            sngCurrentTime = static_cast<float>(slider.Value);
            if (GroupRef active = ActiveFrame()) {
                groupCode = active->GetAppData();
                try {
                    if (ObjectRef item = ActiveMeshBuilder()) itemCode = item->GetAppData();
                } catch (const com::Error&) {
                }
                ReleaseSelection(true, false);
            }
        }))
        return;
    if (!step([&] { ClearUndoStacks(); })) return;
    if (checkSelection && !step([&] { KeepValueInSelection(*this); })) return;
    if (!blnAnimationRunning) {
        if (scene && scene->rmfScene()) {
            const float slot = static_cast<float>(slider.Value);
            if (!step([&] {
                    scene->rmfScene()->Move(slot);
                    for (const auto& [key, a] : scene->colAnimations())
                        if (a->rmaAnimation) a->rmaAnimation->SetTime(slot);
                }))
                return;
            if (!blnGhostPlaying && !step([&] { Hooks().ShowActiveFramePath(false); })) return;
            if (!step([&] { Hooks().UpdateKeyFrameButtons(true); })) return;
            if (!step([&] {
                    slider.Time = animation::SliderTimeText(slider.Value, SlotsPerSecond());
                    if (txtAnimationTime)
                        txtAnimationTime->setText(QString::fromStdString(slider.Time));
                }))
                return;
            if (!blnGhostPlaying && !step([&] { ViewMulti()->UpdateCameraPositions(-1, false); }))
                return;
        }
        sngCurrentTime = static_cast<float>(slider.Value);
        if (lngMode == 1 && !blnGhostPlaying &&
            !step([&] { ApplyAnimationAtTime(showProgress, true); }))
            return;
    }
    if (groupCode != 0 && scene && !step([&] {
            const std::string key = scene::KeyOf(groupCode);
            if (!scene->colFrames().Contains(key)) return;
            GroupRef group = scene->colFrames().Item(key)->rmfFrame;
            ObjectRef mesh = itemCode != 0 ? ObjectRef(ItemMesh(*scene, itemCode)) : ObjectRef();
            SelectObject(group, mesh);
        }))
        return;
    if (!blnAnimationRunning && !blnGhostPlaying && scene && scene->rmfScene())
        step([&] { ViewMulti()->UpdateCameraPositions(-1, false); });
}

void frmMain::SetSliderTime(int32_t slot) {
    auto& slider = documents::modMain::TimeSlider();
    if (slot < 0) slot = 0;
    if (slot > slider.Max) slot = slider.Max;
    if (sldFrame && sldFrame->maximum() != slider.Max) {
        const QSignalBlocker quiet(sldFrame);
        sldFrame->setMaximum(slider.Max);
    }
    if (sldFrame && sldFrame->value() != slot) {
        sldFrame->setValue(slot);  // the change handling moves the time
    } else if (slider.Value != slot) {
        slider.Value = slot;
        MoveToSliderTime(!blnSliderShiftDrag, true);
    }
    slider.Value = slot;
    KeepValueInSelection(*this);
}

void frmMain::ConnectAnimationBar() {
    auto trapped = [this](auto handler) {
        return [this, handler] { util::TrappedEvent(windowTitle().toStdString(), handler); };
    };
    sldFrame = cbAnimation->findChild<platformui::RangeSlider*>("sldFrame");
    txtAnimationTime = cbAnimation->findChild<QLineEdit*>("txtAnimationTime");
    auto* updown = cbAnimation->findChild<platformui::UpDown*>("updAnimationTime");
    if (!sldFrame || !txtAnimationTime || !updown) return;
    sldFrame->setRange(0, documents::modMain::TimeSlider().Max);
    sldFrame->SetSelLength(documents::modMain::TimeSlider().SelLength);
    sldFrame->setTickInterval(documents::modMain::TimeSlider().TickFrequency);
    sldFrame->setEnabled(false);
    connect(sldFrame, &QSlider::valueChanged, this, [this](int value) {
        documents::modMain::TimeSlider().Value = value;
        MoveToSliderTime(!blnSliderShiftDrag, true);
    });
    connect(sldFrame, &platformui::RangeSlider::MousePressed, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers mods) {
                blnSliderShiftDrag = false;
                if (blnAnimationRunning || !Scene()) return;
                if (mods == Qt::ShiftModifier) {
                    blnSliderShiftDrag = true;
                    SetSelection(*this, {documents::modMain::TimeSlider().Value, 0});
                }
            });
    connect(sldFrame, &platformui::RangeSlider::MouseReleased, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers mods) {
                if (!blnAnimationRunning && Scene()) {
                    const auto& s = documents::modMain::TimeSlider();
                    if (mods == Qt::ShiftModifier)
                        SetSelection(*this, {s.SelStart, std::max(0, s.Value - s.SelStart)});
                    else if (blnSliderShiftDrag)
                        SetSelection(*this, {0, s.Max});
                }
                try {
                    modWarn::ShowTip(kSubRangeTip, "Timeline", nullptr);
                } catch (const std::exception&) {
                }
            });

    txtAnimationTime->setAlignment(Qt::AlignRight);
    txtAnimationTime->setText("0.00");
    txtAnimationTime->setMaximumWidth(60);
    txtAnimationTime->installEventFilter(new TimeBoxKeys(txtAnimationTime));
    connect(txtAnimationTime, &QLineEdit::editingFinished, this,
            trapped([this] { txtAnimationTime_LostFocus(); }));
    updown->setToolTip("Animation Time");
    connect(updown, &platformui::UpDown::UpClick, this,
            trapped([this] { updAnimationTime_Click(true); }));
    connect(updown, &platformui::UpDown::DownClick, this,
            trapped([this] { updAnimationTime_Click(false); }));

    struct Command {
        const char* name;
        const char* tip;
        std::function<void()> click;
    };
    const Command commands[] = {
        {"cmdStart", "Move to Animation Start", [this] { cmdStart_Click(); }},
        {"cmdStepBack", "Step Back", [this] { cmdStepBack_Click(); }},
        {"cmdPlay", "Play Animation", [this] { cmdPlay_Click(1); }},
        {"cmdStop", "Stop", [this] { cmdStop_Click(); }},
        {"cmdStepForward", "Step Forward", [this] { cmdStepForward_Click(); }},
        {"cmdEnd", "Move to Animation End", [this] { cmdEnd_Click(); }},
        {"cmdPlayGhost", "Ghost Animation", [this] { cmdPlayGhost_Click(); }},
        {"cmdPlayFullScreen", "Play Animation Full Screen", [this] { cmdPlay_Click(2); }},
        {"cmdRecord", "Record Animation to Video", [this] { cmdRecord_Click(); }},
        {"chkAutoRepeat", "Automatically Repeat Animation", nullptr},
        {"cmdResetAll", "Reset All Animation Positions and Orientations",
         [this] { cmdReset_Click(true); }},
        {"cmdReset", "Reset Component's Animation Positions and Orientations",
         [this] { cmdReset_Click(false); }},
    };
    for (const Command& c : commands) {
        QAction* a = cbAnimation->findChild<QAction*>(c.name);
        if (!a) continue;
        a->setToolTip(c.tip);
        if (c.click) connect(a, &QAction::triggered, this, trapped(c.click));
    }
    if (QAction* stop = cbAnimation->findChild<QAction*>("cmdStop")) stop->setEnabled(false);
}

void frmMain::txtAnimationTime_LostFocus() {
    const auto r = animation::TimeBoxLeft(txtAnimationTime->text().toStdString(), SlotsPerSecond(),
                                          documents::modMain::TimeSlider().Max);
    SetSliderTime(r.slot);
    txtAnimationTime->setText(QString::fromStdString(r.text));
}

void frmMain::updAnimationTime_Click(bool up) {
    const auto r = animation::TimeBoxStep(txtAnimationTime->text().toStdString(), up,
                                          SlotsPerSecond(), documents::modMain::TimeSlider().Max);
    txtAnimationTime->setText(QString::fromStdString(r.text));
    SetSliderTime(r.slot);
    if (r.slot == documents::modMain::TimeSlider().Value)
        txtAnimationTime->setText(QString::fromStdString(r.text));
}

namespace {

void AfterMove(frmMain& w) {
    util::EventSteps step(w.windowTitle().toStdString());
    if (!step([&] { shell::Inside(w).Hooks().ShowActiveFramePath(false); })) return;
    if (!step([&] { shell::Inside(w).Hooks().UpdateKeyFrameButtons(true); })) return;
    step([&] { modMain::RenderViews(true); });
}

}  // namespace

void frmMain::cmdStart_Click() {
    ClearUndoStacks();
    SetSliderTime(documents::modMain::TimeSlider().SelStart);
    AfterMove(*this);
}

void frmMain::cmdEnd_Click() {
    ClearUndoStacks();
    const auto& s = documents::modMain::TimeSlider();
    SetSliderTime(s.SelStart + s.SelLength);
    AfterMove(*this);
}

void frmMain::cmdStepForward_Click() {
    const auto& s = documents::modMain::TimeSlider();
    if (s.Value >= s.SelStart + s.SelLength) return;
    ClearUndoStacks();
    SetSliderTime(s.Value + 1);
    AfterMove(*this);
}

void frmMain::cmdStepBack_Click() {
    ClearUndoStacks();
    const auto& s = documents::modMain::TimeSlider();
    if (s.SelStart >= s.Value) return;
    SetSliderTime(s.Value - 1);
    AfterMove(*this);
}

void frmMain::cmdPlay_Click(int32_t mode) {
    ClearUndoStacks();
    record_.lngRecordAntiAlias = 0;
    PlayAnimation(mode);
}

void frmMain::cmdStop_Click() {
    ClearUndoStacks();
    blnAnimationRunning = false;
}

void frmMain::cmdPlayGhost_Click() {
    blnGhostPlaying = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{blnGhostPlaying};
    util::EventSteps step(windowTitle().toStdString());
    if (!step([&] {
            ReleaseSelection(true, false);
            modMain::RenderViews(true);
            ClearUndoStacks();
            record_.lngRecordAntiAlias = 0;
        }))
        return;
    auto& s = documents::modMain::TimeSlider();
    const bool shown = sldFrame ? sldFrame->SelectRange() : true;
    const int32_t value = s.Value;
    const animation::Selection before = SliderSelection();
    const auto& settings = program::ApplicationSettings();
    if (sldFrame) sldFrame->SetSelectRange(true);
    const animation::Selection ghost = animation::GhostWindow(
        value, s.Max, settings.GhostPrecedingNumber, settings.GhostFollowingNumber);
    SetSelection(*this, ghost);
    if (!step([&] { SetSliderTime(ghost.SelStart); })) return;
    if (!step([&] { PlayAnimation(5); })) return;
    if (sldFrame) sldFrame->SetSelectRange(shown);
    SetSelection(*this, before);
    if (!step([&] { SetSliderTime(value); })) return;
    step([&] { ApplyAnimationAtTime(false, true); });
}

void frmMain::cmdReset_Click(bool all) {
    util::EventSteps step(windowTitle().toStdString());
    if (!step([&] { ClearUndoStacks(); })) return;
    const char* question =
        all ? "This will reset all animation positions and orientations. Continue?"
            : "This will reset the active component's animation positions and orientations. "
              "Continue?";
    if (win::MsgBox(question, win::vbYesNo) == win::vbYes) {
        scene::clsSceneDataBase* scene = Scene();
        if (!step([&] { SetSliderTime(0); })) return;
        if (scene && !step([&] {
                if (all) {
                    for (const auto& [key, frame] : scene->colFrames())
                        if (frame->rmfFrame != scene->rmfScene())
                            scene->ResetGroupAnimation(frame->rmfFrame->GetAppData() / 100);
                } else if (GroupRef active = ActiveFrame()) {
                    scene->ResetGroupAnimation(active->GetAppData() / 100);
                }
            }))
            return;
        SetblnSceneChanged(true);
    }
    if (!step([&] { ReleaseSelection(true, false); })) return;
    step([&] { modMain::RenderViews(true); });
}
