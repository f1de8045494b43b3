// The key-frame controls of the animation bar's second band: the type
// buttons, repeat boxes and (hidden) copy buttons of the active group and of
// the active light, camera or layer, and their refresh; the animation
// feature does their commands' work.
#include "shell/frmMain.h"

#include "ButtonPictures.h"
#include "ShellServices.h"
#include "frmMainTimeline.h"

#include <documents/modMainDocument.h>
#include <scene/ItemKinds.h>
#include <scene/OperationPluginLoader.h>
#include <scene/clsSceneDataBase.h>
#include <timeline/KeyFrameCommands.h>
#include <util/ErrorTrap.h>

#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>

#include "shell/modMain.h"

namespace {

// Runs `act` on a released mouse button or the space bar, never on a change
// of the button's value: the refresh sets the values itself.
class OnRelease final : public QObject {
public:
    OnRelease(QObject* parent, std::function<void()> act) : QObject(parent), act_(std::move(act)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* button = qobject_cast<QToolButton*>(watched);
        if (!button || !button->isEnabled()) return false;
        if (event->type() == QEvent::MouseButtonRelease ||
            (event->type() == QEvent::KeyRelease &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)) {
            act_();
            return true;
        }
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
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* button = qobject_cast<QToolButton*>(watched);
        if (!button || !button->isEnabled() || event->type() != QEvent::MouseButtonPress)
            return false;
        const auto* press = static_cast<QMouseEvent*>(event);
        const bool right = press->button() == Qt::RightButton;
        act_(right, press->modifiers() == Qt::AltModifier);
        return right;
    }

private:
    std::function<void(bool, bool)> act_;
};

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

constexpr int32_t kObject = 11;

void Show(QToolButton* button, bool checked, bool enabled) {
    button->setEnabled(false);
    button->setChecked(checked);
    button->setEnabled(enabled);
}

}  // namespace

void frmMain::BuildKeyFrameControls(QToolBar* band) {
    static const char* const kGroupTips[3] = {"No Key Frame", "Key Frame",
                                              "First Key Frame of Path or Sub-Path"};
    static const char* const kItemTips[3] = {"No Operation/Light/Camera Key Frame",
                                             "Operation/Light/Camera Key Frame",
                                             "First Operation/Light/Camera Key Frame of Path or "
                                             "Sub-Path"};
    static const char* const kPictures[3] = {"ResetKeys", "KeyFrame", "Path"};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "optKeyFrameType" + std::to_string(i);
        optKeyFrameType[i] = KeyButton(band, name.c_str(), kPictures[i], kGroupTips[i]);
        optKeyFrameType[i]->installEventFilter(new OnRelease(optKeyFrameType[i], [this, i] {
            util::TrappedEvent(windowTitle().toStdString(), [&] { SetKeyFrameType(i); });
        }));
    }
    chkRepeat = KeyButton(band, "chkRepeat", "Repeat", "Repeat Animation");
    connect(chkRepeat, &QToolButton::clicked, this, [this](bool ticked) {
        util::TrappedEvent(windowTitle().toStdString(), [&] { RepeatClick(ticked); });
    });
    for (int i = 0; i < 3; ++i) {
        const std::string name = "optKeyFrameOperationType" + std::to_string(i);
        optKeyFrameOperationType[i] = KeyButton(band, name.c_str(), kPictures[i], kItemTips[i]);
        optKeyFrameOperationType[i]->installEventFilter(
            new OnRelease(optKeyFrameOperationType[i], [this, i] {
                util::TrappedEvent(windowTitle().toStdString(),
                                   [&] { SetOperationKeyFrameType(i); });
            }));
    }
    chkRepeatOperation =
        KeyButton(band, "chkRepeatOperation", "Repeat", "Repeat Operation/Light/Camera Animation");
    connect(chkRepeatOperation, &QToolButton::clicked, this, [this](bool ticked) {
        util::TrappedEvent(windowTitle().toStdString(), [&] { RepeatOperationClick(ticked); });
    });
    // Built hidden: nothing in the program shows them.
    const std::pair<const char*, const char*> kCopies[4] = {
        {"cmdCopyKeyFrameBackward", "Copy/Move Key Frame To Previous Time"},
        {"cmdCopyKeyFrameForward", "Copy/Move Key Frame To Next Time"},
        {"cmdCopyKeyFrameOperationBackward", "Copy/Move Operation Key Frame To Previous Time"},
        {"cmdCopyKeyFrameOperationForward", "Copy/Move Operation Key Frame To Next Time"}};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton(band);
        button->setObjectName(kCopies[i].first);
        button->setToolTip(kCopies[i].second);
        button->setEnabled(false);
        button->hide();
        cmdCopyKeyFrame[i] = button;
        button->installEventFilter(new CopyPress(button, [this](bool right, bool alt) {
            if (!right)
                blnMoveKeyFrame = alt;
            else if (dropChoice_)
                dropChoice_->Show();
        }));
        connect(button, &QToolButton::clicked, this, [this, i] {
            util::TrappedEvent(windowTitle().toStdString(), [&] {
                const int32_t s = timelineHost_->SliderValue();
                const int32_t to = i % 2 == 0 ? s - 1 : s + 1;
                if (i < 2)
                    CopyKeyFrame(s, to, blnMoveKeyFrame);
                else
                    CopyOperationKeyFrame(s, to, blnMoveKeyFrame);
            });
        });
    }
}

void frmMain::UpdateKeyFrameButtons(bool enabled) {
    scene::clsSceneDataBase* scene = Scene();
    const int32_t s = timelineHost_->SliderValue();
    const int32_t max = timelineHost_->KeyFrames();
    timeline::KeyButtons group, item;
    if (scene && enabled && ActiveFrame())
        group = timeline::GroupKeyButtons(*scene, ActiveFrame(), true, s, 0, max);
    // No item is active without a scene.
    const timeline::ActiveItem active = timelineHost_->ActiveItemKind();
    if (scene && enabled && active.itemType == kObject) {
        if (auto layer = timeline::KeyedActiveLayer(*scene, ActiveMeshBuilder(), Operations()))
            item = timeline::LayerKeyButtons(*scene, *layer, s, 0, max);
    } else if (scene && enabled) {
        item = timeline::ItemToggleButtons(*scene, active, true, s);
    }
    for (int i = 0; i < 3; ++i) {
        Show(optKeyFrameType[i], group.selected[i], group.enabled[i]);
        Show(optKeyFrameOperationType[i], item.selected[i], item.enabled[i]);
    }
    Show(chkRepeat, group.repeatTicked, group.repeatEnabled);
    Show(chkRepeatOperation, item.repeatTicked, item.repeatEnabled);
    cmdCopyKeyFrame[0]->setEnabled(group.copyBackward);
    cmdCopyKeyFrame[1]->setEnabled(group.copyForward);
    cmdCopyKeyFrame[2]->setEnabled(item.copyBackward);
    cmdCopyKeyFrame[3]->setEnabled(item.copyForward);
    lngKeyFrameType = group.Type();
    lngOperationKeyFrameType = item.Type();
}

// The group's buttons: the animation feature does their work.
void frmMain::SetKeyFrameType(int32_t type) {
    if (services_->groupKeys.SetType(lngKeyFrameType, type) && timeline_)
        timeline_->ReloadTimelineKeyFrames();
}

void frmMain::RepeatClick(bool ticked) {
    services_->groupKeys.SwitchRepeat(ticked);
}

void frmMain::CopyKeyFrame(int32_t from, int32_t to, bool move) {
    services_->groupKeys.CopyKey(from, to, move);
}

// The light's, camera's or layer's buttons: the animation feature does
// their work.
void frmMain::CopyOperationKeyFrame(int32_t from, int32_t to, bool move) {
    if (services_->itemKeys.CopyKey(from, to, move) && timeline_)
        timeline_->ReloadTimelineKeyFrames();
}

const scene::OperationPluginLoader& frmMain::Operations() const {
    return OperationPlugins ? *OperationPlugins : scene::OperationPluginLoader::Program();
}

void frmMain::SetOperationKeyFrameType(int32_t type) {
    if (services_->itemKeys.SetType(lngOperationKeyFrameType, type) && timeline_)
        timeline_->ReloadTimelineKeyFrames();
}

void frmMain::RepeatOperationClick(bool ticked) {
    services_->itemKeys.SwitchRepeat(ticked);
}
