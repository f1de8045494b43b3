/*
 * Drives the key frame buttons of the timeline band, one set for the active group and one for the
 * active light, camera or layer. Build makes the buttons disabled and wires them; Update reads the
 * scene and slider, then sets every button and remembers both current key types. A click passes
 * the remembered type and the chosen one to the animation objects, and the timeline is reloaded
 * when they report true. Update must therefore run after a change of time or selection, or a click
 * would start from an outdated type.
 */
#include "shell/KeyFrameControls.h"

#include "ButtonPictures.h"
#include "shell/TimelineBands.h"

#include <animation/GroupKeyFrames.h>
#include <animation/ItemKeyFrames.h>
#include <documents/DocumentWindow.h>
#include <editviews/ViewsState.h>
#include <scene/ItemKinds.h>
#include <scene/clsSceneDataBase.h>
#include <timeline/KeyFrameCommands.h>
#include <util/ErrorTrap.h>

#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

namespace {

// Runs `act` on a released mouse button or the space bar, never on a change
// of the button's value: the refresh sets the values itself.
class OnRelease final : public QObject {
public:
    OnRelease(QObject* parent, std::function<void()> act) : QObject(parent), act_(std::move(act)) {}
    // Presses are swallowed, so the button never starts a click and never toggles itself; its
    // checked state comes from Update alone. A disabled button's events pass through untouched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* button = qobject_cast<QToolButton*>(watched);
        if (!button || !button->isEnabled()) return false;
        if (event->type() == QEvent::MouseButtonRelease ||
            (event->type() == QEvent::KeyRelease &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)) {
            act_();
            return true;
        }
        // Every key press is held back, not just the space bar's, while releases of other keys go
        // on to the button.
        return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress;
    }

private:
    std::function<void()> act_;
};

// A press on a copy button: the right button opens the pop-up menu and
// nothing else, any other sets whether the click that follows moves.
class CopyPress final : public QObject {
public:
    CopyPress(QObject* parent, std::function<void(bool right, bool alt)> act)
        : QObject(parent), act_(std::move(act)) {}
    // Only the press is watched. A left press is passed on, so the button still produces its own
    // click, and the handler on that click finds move_ already set.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* button = qobject_cast<QToolButton*>(watched);
        if (!button || !button->isEnabled() || event->type() != QEvent::MouseButtonPress)
            return false;
        const auto* press = static_cast<QMouseEvent*>(event);
        const bool right = press->button() == Qt::RightButton;
        // The comparison is exact: Alt alone means move, while Alt with Shift counts as a plain
        // copy.
        act_(right, press->modifiers() == Qt::AltModifier);
        // Returning true for the right button keeps the press from the button itself.
        return right;
    }

private:
    std::function<void(bool, bool)> act_;
};

// The band is the button's parent and so owns it. The button stays disabled until Update first
// allows it.
QToolButton* KeyButton(QToolBar* band, const char* name, const char* picture, const char* tip) {
    auto* button = new QToolButton(band);
    button->setObjectName(name);
    button->setIcon(shell::ButtonPicture(picture));
    button->setToolTip(tip);
    button->setCheckable(true);
    button->setEnabled(false);
    band->addWidget(button);
    return button;
}

// The item type for which Update reads the active layer's keys; other types go through
// ItemToggleButtons.
constexpr int32_t kObject = 11;

// setChecked does not emit clicked, so showing a repeat state here does not call SwitchRepeat
// again. The three type buttons are in no exclusive group, so all of them can be shown unchecked.
void Show(QToolButton* button, bool checked, bool enabled) {
    button->setEnabled(false);
    button->setChecked(checked);
    button->setEnabled(enabled);
}

}  // namespace

namespace shell {

KeyFrameControls::KeyFrameControls(documents::DocumentWindow& window, editviews::ViewsState& views,
                                   TimelineBands& timeline, animation::GroupKeyFrames& group,
                                   animation::ItemKeyFrames& item, Window steps)
    : window_(window),
      views_(views),
      timeline_(timeline),
      groupKeys_(group),
      itemKeys_(item),
      steps_(std::move(steps)) {}

// Runs a handler inside the error trap under the window's title, as it stands at the time of the
// event.
void KeyFrameControls::Trapped(const std::function<void()>& handler) {
    util::TrappedEvent(window_.windowTitle().toStdString(), handler);
}

// The handlers capture this object, so it must live as long as the buttons can receive events.
// Each filter is a child of its button and goes with it.
void KeyFrameControls::Build(QToolBar* band) {
    static const char* const kGroupTips[3] = {"No Key Frame", "Key Frame",
                                              "First Key Frame of Path or Sub-Path"};
    static const char* const kItemTips[3] = {"No Operation/Light/Camera Key Frame",
                                             "Operation/Light/Camera Key Frame",
                                             "First Operation/Light/Camera Key Frame of Path or "
                                             "Sub-Path"};
    static const char* const kPictures[3] = {"ResetKeys", "KeyFrame", "Path"};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "optKeyFrameType" + std::to_string(i);
        group_[i] = KeyButton(band, name.c_str(), kPictures[i], kGroupTips[i]);
        // The index is the key type passed on: a release on the button with the Path picture calls
        // SetKeyFrameType(2).
        group_[i]->installEventFilter(
            new OnRelease(group_[i], [this, i] { Trapped([&] { SetKeyFrameType(i); }); }));
    }
    repeat_ = KeyButton(band, "chkRepeat", "Repeat", "Repeat Animation");
    // The repeat buttons use the ordinary click, so they toggle first and the handler receives the
    // new state.
    QObject::connect(repeat_, &QToolButton::clicked, repeat_,
                     [this](bool ticked) { Trapped([&] { groupKeys_.SwitchRepeat(ticked); }); });
    for (int i = 0; i < 3; ++i) {
        const std::string name = "optKeyFrameOperationType" + std::to_string(i);
        item_[i] = KeyButton(band, name.c_str(), kPictures[i], kItemTips[i]);
        item_[i]->installEventFilter(
            new OnRelease(item_[i], [this, i] { Trapped([&] { SetOperationKeyFrameType(i); }); }));
    }
    repeatItem_ =
        KeyButton(band, "chkRepeatOperation", "Repeat", "Repeat Operation/Light/Camera Animation");
    QObject::connect(repeatItem_, &QToolButton::clicked, repeatItem_,
                     [this](bool ticked) { Trapped([&] { itemKeys_.SwitchRepeat(ticked); }); });
    // Built hidden: nothing in the program shows them.
    const std::pair<const char*, const char*> kCopies[4] = {
        {"cmdCopyKeyFrameBackward", "Copy/Move Key Frame To Previous Time"},
        {"cmdCopyKeyFrameForward", "Copy/Move Key Frame To Next Time"},
        {"cmdCopyKeyFrameOperationBackward", "Copy/Move Operation Key Frame To Previous Time"},
        {"cmdCopyKeyFrameOperationForward", "Copy/Move Operation Key Frame To Next Time"}};
    // The index carries two choices: even steps back and odd steps forward, while 0 and 1 act on
    // the group and 2 and 3 on the item. Update relies on the same order.
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton(band);
        button->setObjectName(kCopies[i].first);
        button->setToolTip(kCopies[i].second);
        button->setEnabled(false);
        button->hide();
        copy_[i] = button;
        button->installEventFilter(new CopyPress(button, [this](bool right, bool alt) {
            if (!right)
                move_ = alt;
            else if (QMenu* popup = steps_.popup())
                popup->exec(QCursor::pos());
        }));
        QObject::connect(button, &QToolButton::clicked, button, [this, i] {
            Trapped([&] {
                const int32_t s = timeline_.SliderValue();
                // With the slider at 5, button 0 copies from 5 to 4 and button 3 from 5 to 6. The
                // target is not clamped here; Update decides which directions are offered.
                const int32_t to = i % 2 == 0 ? s - 1 : s + 1;
                if (i < 2)
                    CopyKeyFrame(s, to, move_);
                else
                    CopyOperationKeyFrame(s, to, move_);
            });
        });
    }
}

// Both button states start out default-made and are filled only when a scene is there, `enabled`
// is true and something is active. Whatever was not filled is still shown, so buttons from an
// earlier selection do not linger.
void KeyFrameControls::Update(bool enabled) {
    scene::clsSceneDataBase* scene = window_.Scene();
    const int32_t s = timeline_.SliderValue();
    const int32_t max = timeline_.KeyFrames();
    timeline::KeyButtons group, item;
    if (scene && enabled && views_.ActiveFrame())
        group = timeline::GroupKeyButtons(*scene, views_.ActiveFrame(), true, s, 0, max);
    // No item is active without a scene.
    const timeline::ActiveItem active = timeline_.ActiveItemKind();
    if (scene && enabled && active.itemType == kObject) {
        // An active object without a keyed layer leaves `item` at its defaults.
        if (auto layer =
                timeline::KeyedActiveLayer(*scene, views_.ActiveMeshBuilder(), steps_.operations()))
            item = timeline::LayerKeyButtons(*scene, *layer, s, 0, max);
    } else if (scene && enabled) {
        item = timeline::ItemToggleButtons(*scene, active, true, s);
    }
    for (int i = 0; i < 3; ++i) {
        Show(group_[i], group.selected[i], group.enabled[i]);
        Show(item_[i], item.selected[i], item.enabled[i]);
    }
    Show(repeat_, group.repeatTicked, group.repeatEnabled);
    Show(repeatItem_, item.repeatTicked, item.repeatEnabled);
    copy_[0]->setEnabled(group.copyBackward);
    copy_[1]->setEnabled(group.copyForward);
    copy_[2]->setEnabled(item.copyBackward);
    copy_[3]->setEnabled(item.copyForward);
    // Kept for the next click, where SetType needs the type being replaced as well as the new one.
    groupType_ = group.Type();
    itemType_ = item.Type();
}

void KeyFrameControls::ReloadTimeline() {
    // There may be no band yet, in which case there is nothing to reload.
    if (timeline::TimelineBand* band = timeline_.Band()) band->ReloadTimelineKeyFrames();
}

// The group's buttons: the animation feature does their work.
void KeyFrameControls::SetKeyFrameType(int32_t type) {
    if (groupKeys_.SetType(groupType_, type)) ReloadTimeline();
}

void KeyFrameControls::CopyKeyFrame(int32_t from, int32_t to, bool move) {
    groupKeys_.CopyKey(from, to, move);
}

// The light's, camera's or layer's buttons: the animation feature does
// their work.
void KeyFrameControls::CopyOperationKeyFrame(int32_t from, int32_t to, bool move) {
    if (itemKeys_.CopyKey(from, to, move)) ReloadTimeline();
}

// Like SetKeyFrameType, but it starts from itemType_ and works on the active light, camera or
// layer.
void KeyFrameControls::SetOperationKeyFrameType(int32_t type) {
    if (itemKeys_.SetType(itemType_, type)) ReloadTimeline();
}

}  // namespace shell
