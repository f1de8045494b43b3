// The main window's side of the edit views window: its command buttons and
// menu items, status fields, edit tool and display toggles, and the scene
// host's selection and camera requests handed on to the views.
#include <program/ApplicationSettings.h>
#include <scripting/frmScript.h>
#include "documents/ComponentDrop.h"
#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <animation/Clock.h>
#include <documents/modMainDocument.h>

#include <ZintraEditport/Editport.h>
#include <editviews/ViewsShell.h>
#include <editviews/frmHierarchy.h>
#include <editviews/frmViewMulti.h>
#include <modes/ModeHooks.h>
#include <scene/clsSceneDataBase.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>

class frmMain::ViewsShell final : public editviews::ViewsShell {
public:
    explicit ViewsShell(frmMain& owner) : owner_(owner) {}

    void EnableCommand(editviews::ShellCommand command) override {
        using editviews::ShellCommand;
        switch (command) {
            case ShellCommand::Cut:
                Enable("Cut", owner_.mnuEditCut);
                break;
            case ShellCommand::Copy:
                Enable("Copy", owner_.mnuEditCopy);
                break;
            case ShellCommand::Delete:
                Enable("Delete", owner_.mnuEditDelete);
                break;
            case ShellCommand::TrackObject:
                owner_.optBoolean[6]->setEnabled(true);
                break;
            case ShellCommand::GroupObjects:
                owner_.optBoolean[7]->setEnabled(true);
                break;
            case ShellCommand::ResetFrameOrientation:
                owner_.cmdResetFrameOrientation->setEnabled(true);
                break;
            case ShellCommand::Relax:
                owner_.cmdRelax->setEnabled(true);
                break;
        }
    }
    void SetStatusTexts(const std::string& position, const std::string& misc) override {
        Label("lblPosition", position);
        Label("lblMisc", misc);
    }
    void SetStatusMisc(const std::string& misc) override { Label("lblMisc", misc); }
    std::string EditTool() override {
        for (QAction* tool : owner_.optEditTool)
            if (tool->isChecked()) return tool->data().toString().toStdString();
        return "Select";
    }
    int16_t intActiveView() override { return owner_.intActiveView(); }
    ZintraSG::ZGXSelection& udtActiveSelection() override {
        return owner_.views_->MutableSelection();
    }
    void ReleaseSelection(bool clearSelection, bool disableCommands) override {
        owner_.ReleaseSelection(clearSelection, disableCommands);
    }
    int32_t lngAlternateSelectionMode() override { return owner_.views_->Modes().alternate; }
    void SetlngAlternateSelectionMode(int32_t mode) override {
        owner_.views_->Modes().alternate = mode;
    }
    // Pressing the button runs its Click handler.
    void ApplySelectTool() override {
        if (owner_.optEditTool.empty() || owner_.optEditTool[0]->isChecked()) return;
        owner_.optEditTool[0]->setChecked(true);
        owner_.optEditTool_Click(0);
    }
    bool blnHierarchyPanelMoved() override { return owner_.blnHierarchyMoved; }
    void ClearHierarchyPanelMoved() override { owner_.blnHierarchyMoved = false; }
    void SwitchToModellingMode() override { owner_.ClearAnimateBox(); }
    void AddDroppedComponent(QObject* source, GroupRef& group, ObjectRef& under,
                             const ZintraSG::ZGXVector& at) override {
        documents::AddDroppedComponent(owner_, source, group, under, at.x, at.Y, at.Z);
    }
    ObjectRef rmmbBranchMeshBuilder() override { return owner_.rmmbBranchMeshBuilder(); }
    std::array<int32_t, 3> AxisConstraints() override {
        std::array<int32_t, 3> on{};
        const char* keys[] = {"ConstrainX", "ConstrainY", "ConstrainZ"};
        for (int i = 0; i < 3; ++i)
            if (QAction* button = owner_.Button("tbModelling", keys[i]))
                on[i] = button->isChecked() ? 1 : 0;
        return on;
    }
    void SetHierarchyShadowStatus(scene::clsSceneDataBase& scene, GroupRef& group, int32_t status,
                                  int32_t mode) override {
        owner_.SetHierarchyShadowStatus(scene, group, status, mode);
    }
    void SetHierarchyIKJointStatus(scene::clsSceneDataBase& scene, GroupRef& group, int32_t status,
                                   int32_t mode) override {
        owner_.SetHierarchyIKJointStatus(scene, group, status, mode);
    }
    void SetHierarchyHidden(scene::clsSceneDataBase& scene, GroupRef& group, bool visible,
                            bool store, int32_t mode) override {
        owner_.SetHierarchyHidden(scene, group, visible, store, mode);
    }
    void SetSkinCheck(bool checked) override {
        owner_.chkSkin->setEnabled(false);
        owner_.chkSkin->setChecked(checked);
        owner_.chkSkin->setEnabled(true);
    }
    void UpdateSkinBonesToggle() override { owner_.UpdateSkinBonesToggle(); }
    void EnableComponentCommands(bool enabled) override { owner_.EnableComponentCommands(enabled); }
    void LoadApplicationSettings() override {
        owner_.documents_.LoadApplicationSettings();
        modMain::UseChosenDevice();
    }
    void ApplyGridSettings() override { owner_.ApplyGridSettings(); }
    void RefreshBoundingBox() override { modMain::RefreshBoundingBox(false); }
    // A selection from the hierarchy ends an Operation Adjust run.
    void ClearAdjustToolAlternateSelect() override {
        if (owner_.viewMulti_) owner_.viewMulti_->EventsHost().blnAdjustAlternateSelect = false;
    }
    // The hierarchy's right press: the active edit view's own menu for the
    // item just selected.
    void ShowPopUpMenu(int view, bool viewOptions) override {
        if (!owner_.viewMulti_ || view < 0 || view >= frmViewMulti::kViewCount) return;
        owner_.viewMulti_->plexeView(view).ShowPopUpMenu(viewOptions);
    }
    // The component commands that follow load the operations panel's layers.
    void LoadObjectLayers() override {}
    // The views take the open scene's Properties row as it is stored now: a
    // change made through File > Properties shows at the next refresh.
    std::optional<editviews::SceneBackgroundProperties> LoadSceneProperties() override {
        if (!owner_.Scene()) return std::nullopt;
        owner_.documents_.LoadSceneProperties();
        return documents::SceneBackground(documents::modMain::SceneProperties());
    }
    void ReleaseDisplayToggle(const std::string& key) override {
        const auto& s = program::ApplicationSettings();
        const bool on = key == "Object"     ? s.ObjectsVisible
                        : key == "Camera"   ? s.VisibleCamera
                        : key == "Skeletal" ? s.VisibleSkeletal
                                            : s.VisibleLight;
        // The toolbar's own toggle turns the setting and the button off.
        if (on) owner_.MiscellaneousButtonClick(key);
    }

private:
    void Enable(const char* key, QAction* item) {
        if (QAction* button = owner_.Button("tbFileEdit", key)) button->setEnabled(true);
        if (item) item->setEnabled(true);
    }
    void Label(const char* name, const std::string& text) {
        if (!owner_.picStatus) return;
        if (auto* label = owner_.picStatus->findChild<QLabel*>(name)) {
            label->setText(QString::fromStdString(text));
            label->repaint();
        }
    }

    frmMain& owner_;
};

void frmMain::ConnectViewsShell() {
    viewsShell_ = std::make_shared<ViewsShell>(*this);
    viewMulti_->SetShell(viewsShell_.get());
}

void frmMain::UpdateCameraPositions() {
    viewMulti_->UpdateCameraPositions(-1, true);
}

void frmMain::StackMeshBuilders(scene::clsSceneDataBase& scene, int32_t frameCode, int32_t undoID,
                                int32_t kind) {
    viewMulti_->StackMeshBuilders(scene, frameCode, undoID, kind);
}

void frmMain::StackSkeletal(scene::clsSceneDataBase& scene, int32_t frameCode, int32_t undoID,
                            int32_t kind) {
    viewMulti_->StackSkeletal(scene, frameCode, undoID, kind);
}

int32_t frmMain::SliderValue() {
    return documents::modMain::TimeSlider().Value;
}

float frmMain::AnimationTime() {
    return clock_->Time();
}

std::optional<std::string> frmMain::EditScript(const std::string& title, const std::string& text,
                                               int32_t line, int32_t column) {
    // The scene's callers pass the whole caption; the editor adds "Script - "
    // itself.
    constexpr std::string_view kCaption = "Script - ";
    const std::string name = title.rfind(kCaption, 0) == 0 ? title.substr(kCaption.size()) : title;
    return scripting::EditScript(this, name, text, line, column);
}

QWidget* frmMain::NewHierarchyPanel(QWidget* client) {
    auto* panel = new ::frmHierarchy(*viewMulti_, client);
    panel->SetSceneSource([this] { return Scene(); });
    views_->SetHierarchyPanel(panel);
    return panel;
}

scene::HierarchyTree* frmMain::HierarchyTree() {
    auto* panel = qobject_cast<::frmHierarchy*>(frmHierarchy);
    return panel ? &panel->Tree() : nullptr;
}

void frmMain::RefreshHierarchy() {
    if (auto* panel = qobject_cast<::frmHierarchy*>(frmHierarchy)) panel->Refresh();
}

void frmMain::ClearHierarchy() {
    // The root group's node holds the scene; anything left at the top level
    // goes with it.
    if (scene::HierarchyTree* tree = HierarchyTree())
        while (!tree->Roots().empty()) tree->Remove(tree->Roots().front());
}
