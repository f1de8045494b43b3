// Only the controls' Enabled and Value change here; no data is written. The
// skin check boxes are set while disabled, so that no change here is taken
// for the user's click.
#include "shell/ComponentCommands.h"

#include <com/Error.h>
#include <documents/DocumentSession.h>
#include <editviews/ViewsState.h>
#include <modes/ModeHooks.h>
#include <modes/ModeSteps.h>
#include <modes/OperationPalette.h>
#include <scene/OperationPluginLoader.h>

#include <QAction>
#include <QToolBar>
#include <QWidget>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace shell {

namespace {

// Operations whose buttons an alternate selection leaves as they are.
constexpr std::array<std::string_view, 7> kKeptUnderAlternate = {
    "Burst", "Crease", "Reduce", "Swirl", "UVMapTwo", "UnWrapTwo", "ReMapUV"};

// Leaves the box disabled; a caller that wants it usable enables it afterwards.
void SetQuietly(QAction* box, bool checked) {
    box->setEnabled(false);
    box->setChecked(checked);
}

}  // namespace

ComponentCommands::ComponentCommands(QWidget& window, QToolBar& band, editviews::ViewsState& views,
                                     documents::DocumentSession& documents, const int32_t& mode,
                                     Window hooks)
    : window_(window), views_(views), documents_(documents), mode_(mode), hooks_(std::move(hooks)) {
    // Looks a band action up by object name. A missing one raises an error out of the constructor,
    // so the members set below are never null; the return after Raise only completes the function.
    auto named = [&band](const char* name) {
        for (QAction* a : band.actions())
            if (a->objectName() == name) return a;
        com::Raise(5, "frmMain", std::string("The edit band has no ") + name + ".");
        return static_cast<QAction*>(nullptr);
    };
    resetFrameOrientation_ = named("cmdResetFrameOrientation");
    skin_ = named("chkSkin");
    toggleSkeletal_ = named("chkToggleSkeletal");
    relax_ = named("cmdRelax");
    duplicate_ = named("cmdDuplicate");
    for (QAction* c : {resetFrameOrientation_, skin_, toggleSkeletal_, relax_, duplicate_})
        c->setEnabled(false);
    // A click reaches its handler; a value set from code does not.
    QObject::connect(skin_, &QAction::triggered, &window_, [this] { SkinClick(); });
    QObject::connect(toggleSkeletal_, &QAction::triggered, &window_,
                     [this] { ToggleSkeletalClick(); });
    QObject::connect(relax_, &QAction::triggered, &window_, [this] { RelaxClick(); });
    QObject::connect(resetFrameOrientation_, &QAction::triggered, &window_,
                     [this] { ResetFrameOrientationClick(); });
}

// A loader set on this object takes precedence over the program's shared one.
const scene::OperationPluginLoader& ComponentCommands::Operations() const {
    return plugins_ ? *plugins_ : scene::OperationPluginLoader::Program();
}

std::string ComponentCommands::Title() const {
    return window_.windowTitle().toStdString();
}

// Updates the groups in order: object buttons, key reset, key frame buttons, operation buttons. A
// failed step returns at once and leaves the later groups as they were.
void ComponentCommands::EnableComponentCommands(bool enabled) {
    modes::Steps step(Title());
    // Disabling applies under any tool, but enabling only under Select; with another tool the
    // object buttons keep their state.
    if (hooks_.editTool() == "Select" || !enabled) {
        for (QAction* b : hooks_.objectOperations()) b->setEnabled(enabled);
        duplicate_->setEnabled(enabled);
        // Both boxes are disabled before being unchecked, and UpdateSkinBonesToggle may turn the
        // skeletal one on again below.
        skin_->setEnabled(false);
        toggleSkeletal_->setEnabled(false);
        skin_->setChecked(false);
        toggleSkeletal_->setChecked(false);
        resetFrameOrientation_->setEnabled(enabled);
        // Off by default; it comes back only if the active object turns out to have subtype 1.
        relax_->setEnabled(false);
        if (enabled) {
            if (!step([&] {
                    ZintraEditport::ObjectRef active = views_.ActiveMeshBuilder();
                    if (!active || !documents_.Scene())
                        com::Raise(91, "frmMain", "There is no active object.");
                    auto item = documents_.Scene()->colMeshBuilders().Item(
                        scene::KeyOf(active->GetAppData()));
                    if (item->udtSubType() == 1) relax_->setEnabled(true);
                }))
                return;
            if (!step([&] { UpdateSkinBonesToggle(); })) return;
        }
    }
    // Disabling always reaches the reset button, while enabling does so only in mode 1.
    if (!enabled || mode_ == 1) hooks_.resetKeys()->setEnabled(enabled);
    if (!step([&] { hooks_.hooks().UpdateKeyFrameButtons(hooks_.clockMode() != 0 && enabled); }))
        return;
    // Outside mode 0, an alternate selection keeps the operation buttons disabled even when
    // enabling was asked for.
    step([&] { EnableOperationButtons((mode_ == 0 || views_.Modes().alternate == 0) && enabled); });
}

void ComponentCommands::EnableOperationButtons(bool enabled) {
    modes::OperationPalette* palette = palette_;
    if (!palette) return;
    const ZintraSG::ZGXSelection& selection = views_.ActiveSelection();
    // The face tool with no affected points leaves the operations nothing to work on, so the
    // buttons are disabled as if enabled were false.
    const bool noPoints = hooks_.editTool() == "SelectFace" && selection.AffectedPointsCount == 0;
    const scene::OperationPluginLoader& plugins = Operations();
    const int32_t count = palette->ButtonCount();
    for (int32_t i = 0; i < count; ++i) {
        if (!enabled || noPoints) {
            palette->SetButtonEnabled(i, false);
            continue;
        }
        // From here on a failure leaves the button as it was.
        scene::GuardedCall([&] {
            const std::string tag = palette->ButtonTag(i);
            // The first character of a tag is not part of the operation's name: "xSwirl" would
            // give "Swirl". The empty check keeps substr(1) from throwing.
            const std::string name = tag.empty() ? tag : tag.substr(1);
            if (views_.Modes().alternate != 0 &&
                std::find(kKeptUnderAlternate.begin(), kKeptUnderAlternate.end(), name) !=
                    kKeptUnderAlternate.end())
                return;
            auto operation = plugins.Create(name);
            // A name the loader has no operation for leaves its button unchanged.
            if (!operation) return;
            // The operation itself decides, from the current selection type, whether its button is
            // usable.
            palette->SetButtonEnabled(i, operation->SupportSelectionType(selection.SelectionType));
        });
    }
    // The layer list is reloaded except when enabling with no affected points; then it stays as it
    // is.
    if (!(enabled && noPoints)) {
        scene::GuardedCall([&] {
            palette->LoadObjectLayers(-1, enabled);
            palette->SizeLayerColumns();
        });
    }
}

// Shows whether the active mesh is tied to its bones. For mesh 12, bones with lngMeshID 12 give a
// checked box; a bone with lngMeshID 0 and lngOldMeshID 12 gives an unchecked one; no such bones
// give an unchecked, disabled one.
void ComponentCommands::UpdateSkinBonesToggle() {
    int32_t counter = 0;
    ZintraEditport::ObjectRef active = views_.ActiveMeshBuilder();
    scene::clsSceneDataBase* scene = documents_.Scene();
    if (active && scene) {
        SetQuietly(toggleSkeletal_, true);
        // Integer division drops the last two digits of the object's number: 1203 gives mesh 12.
        const int32_t id = active->GetAppData() / 100;
        for (const auto& [key, bone] : scene->colSkeletal()) {
            // One detached bone settles the answer, so the search stops. The counter matters only
            // as zero or not.
            if (bone->lngMeshID == 0 && bone->lngOldMeshID == id) {
                toggleSkeletal_->setChecked(false);
                ++counter;
                break;
            }
            if (bone->lngMeshID == id) ++counter;
        }
        // Enabled only after the value is final, so the changes above happen while the box is
        // disabled.
        toggleSkeletal_->setEnabled(true);
    }
    // Also covers having no active object or no scene, where the counter is still zero.
    if (counter == 0) SetQuietly(toggleSkeletal_, false);
}

// Three commands run the same handlers as the clicks, while the frame orientation reset uses the
// caller's function. The handlers capture this object, so it must outlive their use.
void ComponentCommands::RegisterCommands(const program::CommandBind& bind,
                                         std::function<void()> resetFrameOrientation) {
    bind("Component.ResetFrameOrientation", resetFrameOrientation_,
         std::move(resetFrameOrientation));
    bind("Component.Skin", skin_, [this] { SkinClick(); });
    bind("Component.ToggleSkeletal", toggleSkeletal_, [this] { ToggleSkeletalClick(); });
    bind("Component.Relax", relax_, [this] { RelaxClick(); });
}

}  // namespace shell
