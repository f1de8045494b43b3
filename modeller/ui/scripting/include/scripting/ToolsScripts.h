// The Tools menu's outside plug-ins and scripts: Use Plug-in and the
// separator below it (shown when a plug-in is listed), Run, Create, Edit and
// Delete Script and the separator below them, what the last plug-in listing
// passed over, and the commands behind the items.
#pragma once

#include <scripting/PluginMenu.h>
#include <scripting/ScriptMenus.h>
#include <scripting/ScriptRunner.h>

#include <Zintra6/PluginHost.h>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace program {
class CommandRegistry;
}

namespace scripting {

// What a script's and an outside plug-in's run ask of the program.
class ToolsRunHost : public ScriptHost, public PluginRunHost {};

class ToolsScripts {
public:
    // Adds the items to the end of `tools`; errors are reported under the
    // title of `window`, over which the script editor opens. Lists the
    // plug-ins and the scripts.
    ToolsScripts(QMenu* tools, QWidget* window, std::unique_ptr<ToolsRunHost> host);
    ~ToolsScripts();
    ToolsScripts(const ToolsScripts&) = delete;
    ToolsScripts& operator=(const ToolsScripts&) = delete;

    // "Tools.CreateScript", which runs as a click on its item; the window
    // shows it by that item.
    void RegisterCommands(program::CommandRegistry& commands);
    QAction* CreateScriptItem() const { return create_; }
    // "UsePlugin", "RunScript", "EditScript" or "DeleteScript"; null for
    // another name.
    QMenu* Menu(const std::string& name) const;

    // Lists the Plugins folder's enabled plug-ins in Use Plug-in again.
    void ReloadAvailablePlugins();
    // The libraries the last listing passed over, and why.
    const std::vector<Zintra6::PluginSkipped>& PluginLoadReport() const { return loadReport_; }
    // Rebuilds Run, Edit and Delete Script from the Scripts folders.
    void RefreshScriptMenus();
    scripting::ScriptMenus& ScriptMenus() const { return *scriptMenus_; }
    scripting::PluginMenu& PluginMenu() const { return *pluginMenu_; }

private:
    void BuildPluginMenu(QMenu* tools);
    void BuildScriptMenus(QMenu* tools);
    int32_t ListAvailablePlugins();
    void UsePlugin(int index);
    void CreateScript();
    void ScriptClicked(ScriptMenus::Kind kind, int index);
    std::string Caption() const;
    ScriptEditor Editor() const;

    QWidget* window_;
    std::unique_ptr<ToolsRunHost> host_;
    QMenu *usePlugin_ = nullptr, *run_ = nullptr, *edit_ = nullptr, *delete_ = nullptr;
    QAction* create_ = nullptr;
    // Owned by their menus.
    scripting::PluginMenu* pluginMenu_ = nullptr;
    scripting::ScriptMenus* scriptMenus_ = nullptr;
    std::vector<Zintra6::PluginSkipped> loadReport_;
};

}  // namespace scripting
