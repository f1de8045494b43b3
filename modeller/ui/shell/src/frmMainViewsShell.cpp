// The main window's side of the edit views window: its command buttons and
// menu items, status fields, edit tool and display toggles, and the scene
// host's selection and camera requests handed on to the views.
#include "zshell/ApplicationSettings.h"
#include "zshell/frmMain.h"
#include "zshell/modMain.h"

#include <zeditviews/ViewsShell.h>
#include <zeditviews/frmViewMulti.h>

#include <QAction>
#include <QLabel>

class frmMain::ViewsShell : public zeditviews::ViewsShell {
public:
    explicit ViewsShell(frmMain& owner) : owner_(owner) {}

    void EnableCommand(zeditviews::ShellCommand command) override {
        using zeditviews::ShellCommand;
        // Track, Group, Reset and Relax wait for the object-operation band.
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
            default:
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
    int32_t lngAlternateSelectionMode() override { return owner_.lngAlternateSelectionMode; }
    void LoadApplicationSettings() override { modMain::LoadApplicationSettings(); }
    void ApplyGridSettings() override { owner_.ApplyGridSettings(); }
    void ReleaseDisplayToggle(const std::string& key) override {
        const auto& s = zshell::ApplicationSettings();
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

void frmMain::SelectObject(const com::Ref<ZintraSG::ZintraGroup2>& frame,
                           const com::Ref<ZintraSG::ZintraObject2>& object) {
    GroupRef group = frame;
    ObjectRef mesh = object;
    viewMulti_->SelectObject(group, mesh);
}

void frmMain::UpdateCameraPositions() {
    viewMulti_->UpdateCameraPositions(-1, true);
}

void frmMain::StackMeshBuilders(zscene::clsSceneDataBase& scene, int32_t frameCode, int32_t undoID,
                                int32_t kind) {
    viewMulti_->StackMeshBuilders(scene, frameCode, undoID, kind);
}

void frmMain::StackSkeletal(zscene::clsSceneDataBase& scene, int32_t frameCode, int32_t undoID,
                            int32_t kind) {
    viewMulti_->StackSkeletal(scene, frameCode, undoID, kind);
}
