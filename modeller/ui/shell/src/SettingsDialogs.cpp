#include "SettingsDialogs.h"

#include <ZintraViewport/Viewport.h>
#include <com/Error.h>
#include <components/frmComponent.h>
#include <documents/DocumentSession.h>
#include <documents/DocumentWindow.h>
#include <editviews/frmViewMulti.h>
#include <material_editor/frmMaterial.h>
#include <operations/frmOperations.h>
#include <options/frmOptions.h>
#include <options/frmProperties.h>
#include <scene/clsSceneDataBase.h>
#include <scripting/ToolsScripts.h>
#include <util/ErrorTrap.h>
#include <win/Files.h>
#include <win/Modal.h>

#include <QAction>

#include <utility>

namespace shell {

class SettingsDialogs::OptionsShell : public options::OptionsHost {
public:
    explicit OptionsShell(SettingsDialogs& d) : d_(d) {}
    std::string ProgramFolder() override { return win::ProgramFolder(); }
    QPoint DefaultPosition() override { return d_.parts_.place(); }
    std::vector<options::Direct3DDevice> Direct3DDevices() override {
        return options::InstalledDirect3DDevices();
    }
    QImage Picture(const std::string& key) override {
        if (::frmOperations* panel = d_.parts_.operations()) {
            operations::ImageList& images = panel->Host().ilsOperations();
            if (images.Exists(key)) return images.Item(key).Picture;
        }
        return options::BuiltInPicture(key);
    }
    // Every view of the program takes the device: the panels' previews, the
    // builders' and properties' views; the edit views read it again from the
    // settings.
    void SetDirect3DDevice(const std::string& guid) override {
        ZintraViewport::SetProgramDevice(guid);
    }
    void RenderPreviews() override {
        if (components::frmComponent* panel = d_.parts_.components()) {
            try {
                panel->RenderObjectLibrary();
            } catch (const com::Error&) {
            }
        }
        if (material_editor::frmMaterial* panel = d_.parts_.material()) {
            try {
                panel->RenderMaterial();
            } catch (const com::Error&) {
            }
        }
    }
    void UpdateScene() override {
        if (frmViewMulti* views = d_.parts_.views()) views->UpdateScene();
    }
    void ReloadOperations() override {
        if (::frmOperations* panel = d_.parts_.operations()) panel->ReloadOperations();
    }
    void RefreshScriptMenus() override { d_.tools_.RefreshScriptMenus(); }
    void ReloadAvailablePlugins() override { d_.tools_.ReloadAvailablePlugins(); }

private:
    SettingsDialogs& d_;
};

class SettingsDialogs::PropertiesShell : public options::PropertiesHost {
public:
    explicit PropertiesShell(SettingsDialogs& d) : d_(d) {}
    dao::Database& dbsScene() override {
        scene::clsSceneDataBase* scene = d_.window_.Scene();
        if (!scene || !scene->dbsScene()) com::Raise(91, "frmMain", "No scene is open.");
        return *scene->dbsScene();
    }
    std::string strSceneFileName() override { return d_.window_.Documents().FileName(); }
    std::string strSceneName() override { return d_.window_.Documents().SceneName(); }
    void MarkSceneChanged() override { d_.window_.Documents().SetChanged(true); }
    void UpdateScene() override {
        if (frmViewMulti* views = d_.parts_.views()) views->UpdateScene();
    }
    QPoint DefaultPosition() override { return d_.parts_.place(); }
    int32_t CompatibilityMode() override { return d_.compatibilityMode_; }

private:
    SettingsDialogs& d_;
};

SettingsDialogs::SettingsDialogs(documents::DocumentWindow& window, scripting::ToolsScripts& tools,
                                 int32_t compatibilityMode, Parts parts, QAction* properties)
    : window_(window),
      tools_(tools),
      compatibilityMode_(compatibilityMode),
      parts_(std::move(parts)) {
    QObject::connect(properties, &QAction::triggered, &window, [this] {
        util::TrappedEvent(window_.windowTitle().toStdString(), [&] { ShowProperties(); });
    });
}

void SettingsDialogs::BindCommands(program::CommandRegistry& commands, CommandItems& items,
                                   editviews::ViewsState& views, DisplayToolbar& display,
                                   ViewSelectionOptions::Dialogs dialogs) {
    commands_ = std::make_unique<ViewSelectionOptions>(window_, commands, items, views, display,
                                                       std::move(dialogs));
}

void SettingsDialogs::ShowOptions() {
    OptionsShell host(*this);
    frmOptions dialog(host, &window_);
    win::RunModal(dialog);
}

void SettingsDialogs::ShowProperties() {
    PropertiesShell host(*this);
    frmProperties dialog(host, &window_);
    win::RunModal(dialog);
}

}  // namespace shell
