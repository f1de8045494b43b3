/*
 * Builds and wires the animation tool bars, and moves the scene to the time on the slider. The
 * class sits between the window, the clock and its own transport, key-frame and timeline helpers:
 * the helpers call back into it as the animation bar, and it passes those calls to the clock, the
 * mode hooks or the window's steps. Slider values are read from the documents' shared TimeSlider,
 * while changes to it go through the clock. Connect must name the controls before it looks them
 * up, and RegisterCommands needs the object to be held by a shared_ptr already.
 */
#include "shell/AnimationBands.h"

#include "ButtonPictures.h"
#include "shell/CommandItems.h"

#include <animation/AnimationCommands.h>
#include <animation/AnimationTime.h>
#include <animation/Clock.h>
#include <animation/PlayLoop.h>
#include <documents/DocumentSession.h>
#include <documents/DocumentWindow.h>
#include <documents/modMainDocument.h>
#include <editviews/ViewsState.h>
#include <editviews/frmViewMulti.h>
#include <modes/ModeHooks.h>
#include <platformui/CoolBar.h>
#include <platformui/RangeSlider.h>
#include <platformui/UpDown.h>
#include <program/ApplicationSettings.h>
#include <scene/SceneObjects.h>
#include <scene/clsCamera.h>
#include <scene/clsLight.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <scene/clsSkeletal.h>
#include <util/ErrorTrap.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>
#include <QToolBar>

namespace shell {

namespace {

using GroupRef = com::Ref<ZintraSG::ZintraGroup2>;
using ObjectRef = com::Ref<ZintraSG::ZintraObject2>;

// The display mesh of an item of the given code, or none.
ZintraSG::ZintraObject2* ItemMesh(scene::clsSceneDataBase& scene, int32_t code) {
    // The last two digits of the code choose the collection: 316 % 100 is 16, so item 316 is
    // sought among the skeletal items, and 180 gives 80, a camera. An ending other than 11, 16 or
    // 80 is sought among the lights. Contains is asked before Item, so an item that has gone gives
    // null.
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

}  // namespace

// The steps parameter is moved into steps_, so the later initialisers read steps_ and not the
// emptied parameter. Members are initialised in the order the class declares them, so steps_ has
// to be declared before the helpers that copy from it, and timeline_, groupKeys_ and itemKeys_
// before keys_. The caption and the mode hooks are handed over as lambdas, which are evaluated
// when called and not during construction.
AnimationBands::AnimationBands(documents::DocumentWindow& window, animation::Clock& clock,
                               editviews::ViewsState& views, program::CommandRegistry& commands,
                               Window steps)
    : window_(window),
      clock_(clock),
      views_(views),
      commands_(commands),
      steps_(std::move(steps)),
      hooks_(window, *this),
      transport_(clock, *this, views, window.Documents(), program::ApplicationSettings(),
                 [this] { return Caption(); }),
      groupKeys_(clock, *this, views, window.Documents()),
      itemKeys_(clock, *this, views, window.Documents(), steps_.operations),
      timeline_(window, views,
                {[this]() -> modes::ModeHooks& { return hooks_.Hooks(); }, steps_.arrangePanels,
                 steps_.askCopy, steps_.recordKeyListsUndo}),
      keys_(window, views, timeline_, groupKeys_, itemKeys_, {steps_.popup, steps_.operations}) {}

AnimationBands::~AnimationBands() = default;

std::string AnimationBands::Caption() const {
    return window_.windowTitle().toStdString();
}

void AnimationBands::RegisterCommands(CommandItems& items, QAction* snapshot) {
    // The shared_ptr points at transport_ but shares ownership of this whole object, so a command
    // that holds it keeps the bands alive with the transport. shared_from_this throws when no
    // shared_ptr owns the object yet, which rules out calling this from the constructor.
    animation::RegisterAnimationCommands(
        commands_, std::shared_ptr<animation::Transport>(shared_from_this(), &transport_),
        {[this] { ShowAnimationProperties(); }, [this] { RecordAnimation(); }});
    for (const animation::BandCommand& command : animation::kBandCommands)
        items.Show(command.id, nullptr);
    // What a run of the play loop holds besides the band's commands.
    items.Bind("Animation.AutoRepeat", nullptr, {});
    items.Bind("Animation.Timeline", nullptr, {});
    items.Bind("Animation.Snapshot", snapshot, {});
}

void AnimationBands::Connect(platformui::CoolBar& bar, QCheckBox* animate,
                             modes::ModesState& modes) {
    // The animation bands' controls by the names the mode switch uses.
    // Its click is the clock's.
    animate->setObjectName("chkAnimate");
    animate->setToolTip("Animate the Scene");
    for (QToolBar* band : bar.findChildren<QToolBar*>()) {
        const bool transport = band->objectName() == "fraAnimationBand3";
        // A tool bar without the transport band's name is taken for the other band and renamed, so
        // a further tool bar placed in the cool bar would also get the Reset All button.
        if (!transport) band->setObjectName("fraAnimationBand2");
        if (transport) {
            QAction* full = band->addAction(ButtonPicture("PlayFullScreen"), "Full");
            full->setObjectName("cmdPlayFullScreen");
            full->setToolTip("Play Full Screen");
            steps_.bindItem("Animation.PlayFullScreen", full);
            QAction* repeat = band->addAction(ButtonPicture("AutoRepeat"), "Repeat");
            repeat->setObjectName("chkAutoRepeat");
            repeat->setToolTip("Auto Repeat");
            repeat->setCheckable(true);
            steps_.bindItem("Animation.AutoRepeat", repeat);
            auto* time = new QLineEdit(band);
            time->setObjectName("txtAnimationTime");
            time->setToolTip("Animation Time");
            band->addWidget(time);
            auto* updown = new platformui::UpDown(band);
            updown->setObjectName("updAnimationTime");
            band->addWidget(updown);
        } else {
            QAction* all = band->addAction(ButtonPicture("ResetAll"), "Reset All");
            all->setObjectName("cmdResetAll");
            all->setToolTip("Reset All");
            steps_.bindItem("Animation.ResetAll", all);
        }
    }
    // The name goes to the first QSlider found, whatever its exact class; the lookup by name
    // further down accepts it only if it is a RangeSlider.
    if (auto* slider = bar.findChild<QSlider*>()) {
        slider->setObjectName("sldFrame");
        slider->setToolTip("Animation Position");
    }
    // Runs after the controls have their names and the added buttons are bound.
    timeline_.Connect(modes);

    // Wraps a handler so that its errors end in util::TrappedEvent. The handler is copied into the
    // returned lambda, so it outlives the local table below, and the caption is read when the
    // event fires, so it follows a changed window title.
    auto trapped = [this](auto handler) {
        return [this, handler] { util::TrappedEvent(Caption(), handler); };
    };
    auto* slider = bar.findChild<platformui::RangeSlider*>("sldFrame");
    auto* timeBox = bar.findChild<QLineEdit*>("txtAnimationTime");
    auto* updown = bar.findChild<platformui::UpDown*>("updAnimationTime");
    clock_.Connect(animate, slider, timeBox);
    // The clock has already been given what was found, nulls included. If one of the three
    // controls is missing, the wiring stops here: the buttons below stay unconnected and Stop is
    // not disabled.
    if (!slider || !timeBox || !updown) return;
    QObject::connect(timeBox, &QLineEdit::editingFinished, &bar,
                     trapped([this] { transport_.TimeBoxLeft(); }));
    updown->setToolTip("Animation Time");
    QObject::connect(updown, &platformui::UpDown::UpClick, &bar,
                     trapped([this] { transport_.StepTime(true); }));
    QObject::connect(updown, &platformui::UpDown::DownClick, &bar,
                     trapped([this] { transport_.StepTime(false); }));

    // The band's buttons run their handlers; the tool tips are the feature's.
    const std::pair<const char*, std::function<void()>> handlers[] = {
        {"Animation.Properties", [this] { ShowAnimationProperties(); }},
        {"Animation.Start", [this] { transport_.Start(); }},
        {"Animation.StepBack", [this] { transport_.StepBack(); }},
        {"Animation.Play", [this] { transport_.Play(animation::kPlay); }},
        {"Animation.Stop", [this] { transport_.Stop(); }},
        {"Animation.StepForward", [this] { transport_.StepForward(); }},
        {"Animation.End", [this] { transport_.End(); }},
        {"Animation.PlayGhost", [this] { transport_.PlayGhost(); }},
        {"Animation.PlayFullScreen", [this] { transport_.Play(animation::kFullScreen); }},
        {"Animation.Record", [this] { RecordAnimation(); }},
        {"Animation.ResetAll", [this] { transport_.Reset(true); }},
        {"Animation.Reset", [this] { transport_.Reset(false); }},
    };
    // An id without an action in the window is skipped silently. The cool bar is the context
    // object, so these connections end when it is destroyed.
    for (const auto& [id, handler] : handlers)
        if (QAction* a = window_.Action(id))
            QObject::connect(a, &QAction::triggered, &bar, trapped(handler));
    // A tip in the command table replaces the one set when the button was made; a null tip leaves
    // that one standing.
    for (const animation::BandCommand& c : animation::kBandCommands)
        if (QAction* a = window_.Action(c.id); a && c.tip) a->setToolTip(c.tip);
    if (QAction* repeat = bar.findChild<QAction*>("chkAutoRepeat"))
        repeat->setToolTip("Automatically Repeat Animation");
    // Nothing is playing yet, so Stop starts disabled.
    if (QAction* stop = window_.Action("Animation.Stop")) stop->setEnabled(false);
}

// Works in steps: a false answer from EventSteps ends the move there, and what earlier steps
// changed is not rolled back. A failure after the first step can therefore leave the selection
// released.
void AnimationBands::MoveToSliderTime(bool checkSelection, bool showProgress) {
    util::EventSteps step(Caption());
    // A reference, so each step reads the slider value current at that moment.
    auto& slider = documents::modMain::TimeSlider();
    scene::clsSceneDataBase* scene = window_.Scene();
    int32_t groupCode = 0, itemCode = 0;
    if (!step([&] {
            clock_.SetTime(static_cast<float>(slider.Value));
            if (GroupRef active = views_.ActiveFrame()) {
                // The selection is remembered by its codes, because it is released before the
                // scene moves and looked up again at the end. A groupCode of 0 means there is
                // nothing to select again. An error while asking for the item is swallowed:
                // itemCode stays 0 and only the frame is selected afterwards.
                groupCode = active->GetAppData();
                try {
                    if (ObjectRef item = views_.ActiveMeshBuilder()) itemCode = item->GetAppData();
                } catch (const com::Error&) {
                }
                views_.ReleaseSelection(true, false);
            }
        }))
        return;
    // The undo stacks are emptied by a move in time even while the clock runs.
    if (!step([&] { window_.ClearUndoStacks(); })) return;
    if (checkSelection && !step([&] { clock_.KeepSliderSelection(); })) return;
    // While the clock runs, this method leaves the scene, the buttons and the time box alone; only
    // the time, the undo stacks and the selection are handled.
    if (!clock_.Running()) {
        if (scene && scene->rmfScene()) {
            const float slot = static_cast<float>(slider.Value);
            if (!step([&] {
                    // The frame hierarchy moves first, then the stored animations are set to the
                    // same slot; entries without an animation object are passed over.
                    scene->rmfScene()->Move(slot);
                    for (const auto& [key, a] : scene->colAnimations())
                        if (a->rmaAnimation) a->rmaAnimation->SetTime(slot);
                }))
                return;
            // Ghost play skips the path, the camera updates and the applied animation, but the
            // key-frame buttons and the time text still follow the slider.
            if (!clock_.GhostPlaying() && !step([&] { hooks_.Hooks().ShowActiveFramePath(false); }))
                return;
            if (!step([&] { hooks_.Hooks().UpdateKeyFrameButtons(true); })) return;
            if (!step([&] {
                    // The text is stored in the slider record first and then shown from there, so
                    // the record and the time box agree.
                    slider.Time = animation::SliderTimeText(slider.Value, SlotsPerSecond());
                    clock_.ShowTime(slider.Time);
                }))
                return;
            if (!clock_.GhostPlaying() &&
                !step([&] { steps_.viewMulti()->UpdateCameraPositions(-1, false); }))
                return;
        }
        clock_.SetTime(static_cast<float>(slider.Value));
        // The animation is applied only in program mode 1.
        if (window_.lngMode == 1 && !clock_.GhostPlaying() &&
            !step([&] { ApplyAnimationAtTime(showProgress, true); }))
            return;
    }
    if (groupCode != 0 && scene && !step([&] {
            const std::string key = scene::KeyOf(groupCode);
            // Leaves only this step, so a frame that no longer exists is not selected again but
            // the cameras below are still updated. When the item has gone, ItemMesh gives null and
            // the frame is selected with an empty mesh.
            if (!scene->colFrames().Contains(key)) return;
            GroupRef group = scene->colFrames().Item(key)->rmfFrame;
            ObjectRef mesh = itemCode != 0 ? ObjectRef(ItemMesh(*scene, itemCode)) : ObjectRef();
            views_.SelectObject(group, mesh);
        }))
        return;
    // Updates the cameras a second time, because the applied animation and the restored selection
    // come after the first update.
    if (!clock_.Running() && !clock_.GhostPlaying() && scene && scene->rmfScene())
        step([&] { steps_.viewMulti()->UpdateCameraPositions(-1, false); });
}

// ---- the animation bar, as the transport and the key-frame edits ask it ----

int32_t AnimationBands::SlotsPerSecond() {
    return documents::modMain::SceneProperties().AnimationKeyFramesPerSecond;
}
int32_t AnimationBands::SliderMaximum() {
    return documents::modMain::TimeSlider().Max;
}
int32_t AnimationBands::SliderSelStart() {
    return documents::modMain::TimeSlider().SelStart;
}
int32_t AnimationBands::SliderSelLength() {
    return documents::modMain::TimeSlider().SelLength;
}
// Changes go through the clock, whereas the getters above read the shared TimeSlider directly.
void AnimationBands::SetSliderSelection(int32_t selStart, int32_t selLength) {
    clock_.SetSliderSelection(selStart, selLength);
}
bool AnimationBands::SliderShowsSelection() {
    return clock_.SliderShowsSelection();
}
void AnimationBands::ShowSliderSelection(bool shown) {
    clock_.ShowSliderSelection(shown);
}
void AnimationBands::SetSliderTime(int32_t slot) {
    clock_.SetSliderTime(slot);
}
void AnimationBands::MoveToSliderTime() {
    // Takes the route through the mode hooks instead of calling the two-argument overload above,
    // with both the selection check and the progress display on.
    hooks_.Hooks().MoveToSliderTime(true, true);
}
std::string AnimationBands::TimeBoxText() {
    return clock_.TimeBoxText();
}
void AnimationBands::SetGhostPlaying(bool playing) {
    clock_.SetGhostPlaying(playing);
}
bool AnimationBands::PlayAnimation(int32_t mode) {
    // Plays from the band draw without anti-aliasing; the level stays so for
    // the next recording.
    clock_.Record().lngRecordAntiAlias = 0;
    return Play(mode);
}
void AnimationBands::UpdateKeyFrameButtons(bool enabled) {
    hooks_.Hooks().UpdateKeyFrameButtons(enabled);
}
void AnimationBands::ShowActiveFramePath(bool live) {
    hooks_.Hooks().ShowActiveFramePath(live);
}
bool AnimationBands::AutoRepeat() {
    const QAction* repeat = window_.Action("Animation.AutoRepeat");
    // Reads the button's state at each call; with no such action, repeat counts as off.
    return repeat && repeat->isChecked();
}
void AnimationBands::SetMeshesVisualMode(int32_t mode) {
    steps_.setMeshesVisualMode(mode);
}
void AnimationBands::SetWindowControlsEnabled(bool enabled) {
    steps_.setControlsEnabled(enabled);
}
void AnimationBands::UseSoftwareDevices(bool software) {
    steps_.useSoftwareDevices(software);
}
void AnimationBands::ShowViewCameras() {
    steps_.viewMulti()->UpdateCameraPositions(-1, false);
}

}  // namespace shell
