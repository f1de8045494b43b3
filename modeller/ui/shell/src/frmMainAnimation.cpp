// The animation bar: the time slider, the time box with its up-down, and
// the transport's buttons, whose work the animation feature's transport
// does. Every move of the time goes through the slider, whose change
// handling makes its value the scene's current time.
#include "WindowInternals.h"
#include "modes/ModeHooks.h"

#include "ShellServices.h"
#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <animation/AnimationCommands.h>
#include <animation/AnimationTime.h>
#include <animation/PlayLoop.h>
#include <animation/Transport.h>
#include <documents/modMainDocument.h>
#include <editviews/frmViewMulti.h>
#include <platformui/CoolBar.h>
#include <platformui/RangeSlider.h>
#include <platformui/UpDown.h>
#include <scene/SceneObjects.h>
#include <scene/clsCamera.h>
#include <scene/clsLight.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/modWarn.h>

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

using animation::Selection;

constexpr const char* kSubRangeTip =
    "You can work with a sub-range of your animation by selecting a start point using the "
    "animation slider and shift-dragging the animation slider to the desired end point.";

// The selection rule after a move of the value.
Selection KeptSelection() {
    const auto& s = documents::modMain::TimeSlider();
    return animation::KeepInSelection(s.Value, s.Max, {s.SelStart, s.SelLength});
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

void frmMain::SetSliderSelection(int32_t selStart, int32_t selLength) {
    auto& s = documents::modMain::TimeSlider();
    s.SelStart = selStart;
    s.SelLength = selLength;
    if (sldFrame) {
        sldFrame->SetSelStart(selStart);
        sldFrame->SetSelLength(selLength);
    }
}

animation::Transport& frmMain::BandTransport() {
    return services_->transport;
}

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
    if (checkSelection && !step([&] {
            const animation::Selection kept = KeptSelection();
            SetSliderSelection(kept.SelStart, kept.SelLength);
        }))
        return;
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
    const animation::Selection kept = KeptSelection();
    SetSliderSelection(kept.SelStart, kept.SelLength);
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
                    SetSliderSelection(documents::modMain::TimeSlider().Value, 0);
                }
            });
    connect(sldFrame, &platformui::RangeSlider::MouseReleased, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers mods) {
                if (!blnAnimationRunning && Scene()) {
                    const auto& s = documents::modMain::TimeSlider();
                    if (mods == Qt::ShiftModifier)
                        SetSliderSelection(s.SelStart, std::max(0, s.Value - s.SelStart));
                    else if (blnSliderShiftDrag)
                        SetSliderSelection(0, s.Max);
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

    // The band's buttons run their handlers; the tool tips are the feature's.
    const std::pair<const char*, std::function<void()>> handlers[] = {
        {"Animation.Properties", [this] { cmdAnimationProperties_Click(); }},
        {"Animation.Start", [this] { cmdStart_Click(); }},
        {"Animation.StepBack", [this] { cmdStepBack_Click(); }},
        {"Animation.Play", [this] { cmdPlay_Click(animation::kPlay); }},
        {"Animation.Stop", [this] { cmdStop_Click(); }},
        {"Animation.StepForward", [this] { cmdStepForward_Click(); }},
        {"Animation.End", [this] { cmdEnd_Click(); }},
        {"Animation.PlayGhost", [this] { cmdPlayGhost_Click(); }},
        {"Animation.PlayFullScreen", [this] { cmdPlay_Click(animation::kFullScreen); }},
        {"Animation.Record", [this] { cmdRecord_Click(); }},
        {"Animation.ResetAll", [this] { cmdReset_Click(true); }},
        {"Animation.Reset", [this] { cmdReset_Click(false); }},
    };
    for (const auto& [id, handler] : handlers)
        if (QAction* a = Action(id)) connect(a, &QAction::triggered, this, trapped(handler));
    for (const animation::BandCommand& c : animation::kBandCommands)
        if (QAction* a = Action(c.id); a && c.tip) a->setToolTip(c.tip);
    if (QAction* repeat = cbAnimation->findChild<QAction*>("chkAutoRepeat"))
        repeat->setToolTip("Automatically Repeat Animation");
    if (QAction* stop = Action("Animation.Stop")) stop->setEnabled(false);
}

// The band's handlers: the transport does their work.
void frmMain::txtAnimationTime_LostFocus() {
    BandTransport().TimeBoxLeft();
}

void frmMain::updAnimationTime_Click(bool up) {
    BandTransport().StepTime(up);
}

void frmMain::cmdStart_Click() {
    BandTransport().Start();
}

void frmMain::cmdEnd_Click() {
    BandTransport().End();
}

void frmMain::cmdStepForward_Click() {
    BandTransport().StepForward();
}

void frmMain::cmdStepBack_Click() {
    BandTransport().StepBack();
}

void frmMain::cmdPlay_Click(int32_t mode) {
    BandTransport().Play(mode);
}

void frmMain::cmdStop_Click() {
    BandTransport().Stop();
}

void frmMain::cmdPlayGhost_Click() {
    BandTransport().PlayGhost();
}

void frmMain::cmdReset_Click(bool all) {
    BandTransport().Reset(all);
}
