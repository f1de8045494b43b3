// The Tools menu's scripts and outside plug-ins: Use Plug-in, Run, Create,
// Edit and Delete Script, and the runners' side of this window.
#include "WindowInternals.h"
#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <Zintra6/ZintraApplication.h>
#include <ZintraEditport/Editport.h>
#include <dao/Dao.h>
#include <scene/clsSceneDataBase.h>
#include <scene/modScripting.h>
#include <scripting/PluginMenu.h>
#include <scripting/ScriptMenus.h>
#include <scripting/ScriptRunner.h>
#include <scripting/frmScript.h>
#include <util/ErrorTrap.h>
#include <win/Prompt.h>

#include <QApplication>
#include <QMenu>

namespace {

// The script editor window over the main window.
scripting::ScriptEditor EditorOver(QWidget* parent) {
    return
        [parent](const std::string& title, const std::string& text, int32_t line, int32_t column) {
            return scripting::EditScript(parent, title, text, line, column);
        };
}

// A script file that cannot be read, written or deleted ends the command
// with a message naming the file and the reason; other failures go on to
// the window's handler.
template <class F>
void ReportingScriptFiles(F&& step) {
    try {
        step();
    } catch (const com::Error& e) {
        if (e.Source() != "modScripting") throw;
        win::MsgBox(e.Description(), win::vbExclamation);
    }
}

class RunnerShell : public scripting::ScriptHost, public scripting::PluginRunHost {
public:
    explicit RunnerShell(frmMain& w) : w_(w) {}
    int32_t AlternateSelectionMode() override {
        return shell::Inside(w_).lngAlternateSelectionMode;
    }
    bool InAnimationMode() override { return shell::Inside(w_).CurrentMode() == 1; }
    void SwitchToModelling() override { shell::Inside(w_).SwitchToModellingKeepingActive(); }
    com::Ref<com::Object> NewApplication() override {
        return com::New<Zintra6::ZintraApplication>();
    }
    void ClearUndoStacks() override { shell::Inside(w_).ClearUndoStacks(); }
    void SetBusy(bool busy) override {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    void RenderViews() override { w_.RenderViews(true); }
    void CleanUp() override {
        w_.ReleaseSelection(true, true);
        shell::Inside(w_).ApplyDisplayMode(w_.Scene(), true);
    }
    std::optional<std::string> EditScript(const std::string& title, const std::string& text,
                                          int32_t line, int32_t column) override {
        return EditorOver(&w_)(title, text, line, column);
    }
    void ReleaseHighlights() override {
        const int16_t index = w_.intActiveView();
        if (index < 0 || size_t(index) >= w_.plexeView.size()) return;
        w_.plexeView[size_t(index)]->ReleaseActiveHighlight();
        w_.plexeView[size_t(index)]->ReleaseDynamicHighlight();
    }
    dao::Database* SceneDatabase() override {
        return w_.Scene() ? w_.Scene()->dbsScene().Get() : nullptr;
    }

private:
    frmMain& w_;
};

}  // namespace

void frmMain::BuildPluginMenu() {
    mnuToolsPluginsUse = mnuTools->addMenu("Use &Plug-in");
    mnuToolsPluginsUse->setObjectName("mnuToolsPluginsUse");
    mnuToolsSpacer1 = mnuTools->addSeparator();
    pluginMenu_ = new scripting::PluginMenu(mnuToolsPluginsUse, [this](int index) {
        util::TrappedEvent(windowTitle().toStdString(),
                           [&] { mnuToolsPluginsUseSpecific_Click(index); });
    });
    int32_t listed = 0;
    util::TrappedEvent(windowTitle().toStdString(), [&] { listed = ListAvailablePlugins(); });
    mnuToolsPluginsUse->menuAction()->setVisible(listed > 0);
    mnuToolsSpacer1->setVisible(listed > 0);
}

int32_t frmMain::ListAvailablePlugins() {
    Zintra6::PluginDiscovery found = Zintra6::DiscoverPlugins(Zintra6::PluginsFolder());
    pluginLoadReport_ = std::move(found.LoadReport);
    return pluginMenu_->Fill(found.Enabled());
}

void frmMain::ReloadAvailablePlugins() {
    if (pluginMenu_) ListAvailablePlugins();
}

void frmMain::mnuToolsPluginsUseSpecific_Click(int index) {
    RunnerShell shell(*this);
    scripting::UsePlugin(shell, pluginMenu_->Caption(index), pluginMenu_->Tag(index));
}

void frmMain::BuildScriptMenus() {
    mnuToolsScriptsRun = mnuTools->addMenu("&Run Script");
    mnuToolsScriptsRun->setObjectName("mnuToolsScriptsRun");
    mnuToolsScriptsCreate = mnuTools->addAction("&Create Script");
    mnuToolsScriptsCreate->setObjectName("mnuToolsScriptsCreate");
    mnuToolsScriptsEdit = mnuTools->addMenu("&Edit Script");
    mnuToolsScriptsEdit->setObjectName("mnuToolsScriptsEdit");
    mnuToolsScriptsDelete = mnuTools->addMenu("&Delete Script");
    mnuToolsScriptsDelete->setObjectName("mnuToolsScriptsDelete");
    mnuToolsSpacer2 = mnuTools->addSeparator();
    scriptMenus_ = new scripting::ScriptMenus(
        mnuToolsScriptsRun, mnuToolsScriptsEdit, mnuToolsScriptsDelete,
        [this](scripting::ScriptMenus::Kind kind, int index) {
            util::TrappedEvent(windowTitle().toStdString(), [&] {
                ReportingScriptFiles([&] { mnuToolsScriptsSpecific_Click(kind, index); });
            });
        });
    connect(mnuToolsScriptsCreate, &QAction::triggered, this, [this] {
        util::TrappedEvent(windowTitle().toStdString(),
                           [&] { ReportingScriptFiles([&] { mnuToolsScriptsCreate_Click(); }); });
    });
    util::TrappedEvent(windowTitle().toStdString(), [&] { RefreshScriptMenus(); });
}

void frmMain::RefreshScriptMenus() {
    if (scriptMenus_) scriptMenus_->RefreshScriptMenus(modScripting::ScriptFolders());
}

void frmMain::mnuToolsScriptsCreate_Click() {
    if (scripting::CreateScript(EditorOver(this), modScripting::UserScriptsFolder()))
        RefreshScriptMenus();
}

void frmMain::mnuToolsScriptsSpecific_Click(int kind, int index) {
    const std::string name = scriptMenus_->Caption(index);
    if (name == scripting::kNoneAvailable) return;
    const std::string path = modScripting::ScriptPath(name);
    switch (kind) {
        case scripting::ScriptMenus::Run: {
            RunnerShell shell(*this);
            scripting::RunScript(shell, name, path);
            break;
        }
        case scripting::ScriptMenus::Edit: {
            scripting::EditScriptFile(
                EditorOver(this), name, path,
                modScripting::ScriptPathIn(modScripting::UserScriptsFolder(), name),
                modScripting::UserScriptsFolder());
            break;
        }
        case scripting::ScriptMenus::Delete:
            if (scripting::DeleteScript(path)) com::ResumeNext([&] { RefreshScriptMenus(); });
            break;
    }
}
