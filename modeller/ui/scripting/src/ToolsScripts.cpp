/*
 * Builds the plug-in and script part of the Tools menu and carries out its commands. Clicks arrive
 * as an index, which is turned into a plug-in's caption and tag or a script's name and path, and
 * then go to the plug-in host, the runner or the file steps. Handlers run inside TrappedEvent so
 * that errors end at the window's handler; script commands first pass through
 * ReportingScriptFiles, which takes out the file errors. Creating or deleting a script lists the
 * menus again.
 */
#include "scripting/ToolsScripts.h"

#include <scripting/frmScript.h>

#include <com/Error.h>
#include <program/CommandRegistry.h>
#include <scene/modScripting.h>
#include <util/ErrorTrap.h>
#include <win/Prompt.h>

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace scripting {

namespace {

// A script file that cannot be read, written or deleted ends the command
// with a message naming the file and the reason; other failures go on to
// the window's handler.
template <class F>
void ReportingScriptFiles(F&& step) {
    try {
        step();
    } catch (const com::Error& e) {
        // The source tells the cases apart: a cancelled Save dialog raises with source "frmMain"
        // and so is thrown on.
        if (e.Source() != "modScripting") throw;
        win::MsgBox(e.Description(), win::vbExclamation);
    }
}

}  // namespace

// The order of the two calls is the order in the menu: plug-ins above scripts.
ToolsScripts::ToolsScripts(QMenu* tools, QWidget* window, std::unique_ptr<ToolsRunHost> host)
    : window_(window), host_(std::move(host)) {
    BuildPluginMenu(tools);
    BuildScriptMenus(tools);
}

ToolsScripts::~ToolsScripts() = default;

std::string ToolsScripts::Caption() const {
    return window_->windowTitle().toStdString();
}

// The returned function holds the window pointer and not this object, so it may be used as long as
// the window lives.
ScriptEditor ToolsScripts::Editor() const {
    QWidget* parent = window_;
    return [parent](const std::string& title, const std::string& text, int32_t line,
                    int32_t column) { return EditScript(parent, title, text, line, column); };
}

void ToolsScripts::BuildPluginMenu(QMenu* tools) {
    usePlugin_ = tools->addMenu("Use &Plug-in");
    usePlugin_->setObjectName("mnuToolsPluginsUse");
    QAction* spacer = tools->addSeparator();
    pluginMenu_ = new scripting::PluginMenu(usePlugin_, [this](int index) {
        util::TrappedEvent(Caption(), [&] { UsePlugin(index); });
    });
    // Stays 0 if the listing raises an error, so the submenu and its separator are then hidden
    // just as when no plug-in is found.
    int32_t listed = 0;
    util::TrappedEvent(Caption(), [&] { listed = ListAvailablePlugins(); });
    usePlugin_->menuAction()->setVisible(listed > 0);
    spacer->setVisible(listed > 0);
}

// Replaces the stored load report on each call and returns what Fill reports, which decides
// whether the submenu shows at first.
int32_t ToolsScripts::ListAvailablePlugins() {
    Zintra6::PluginDiscovery found = Zintra6::DiscoverPlugins(Zintra6::PluginsFolder());
    loadReport_ = std::move(found.LoadReport);
    return pluginMenu_->Fill(found.Enabled());
}

void ToolsScripts::ReloadAvailablePlugins() {
    ListAvailablePlugins();
}

void ToolsScripts::UsePlugin(int index) {
    scripting::UsePlugin(*host_, pluginMenu_->Caption(index), pluginMenu_->Tag(index));
}

void ToolsScripts::BuildScriptMenus(QMenu* tools) {
    run_ = tools->addMenu("&Run Script");
    run_->setObjectName("mnuToolsScriptsRun");
    create_ = tools->addAction("&Create Script");
    create_->setObjectName("mnuToolsScriptsCreate");
    edit_ = tools->addMenu("&Edit Script");
    edit_->setObjectName("mnuToolsScriptsEdit");
    delete_ = tools->addMenu("&Delete Script");
    delete_->setObjectName("mnuToolsScriptsDelete");
    tools->addSeparator();
    // ReportingScriptFiles must sit inside TrappedEvent: the inner one shows file errors by their
    // description and throws the rest on to the outer one.
    scriptMenus_ =
        new scripting::ScriptMenus(run_, edit_, delete_, [this](ScriptMenus::Kind kind, int index) {
            util::TrappedEvent(Caption(),
                               [&] { ReportingScriptFiles([&] { ScriptClicked(kind, index); }); });
        });
    QObject::connect(create_, &QAction::triggered, window_, [this] {
        util::TrappedEvent(Caption(), [&] { ReportingScriptFiles([&] { CreateScript(); }); });
    });
    // If this first listing fails, the menus keep the placeholder entry that ScriptMenus made in
    // its constructor.
    util::TrappedEvent(Caption(), [&] { RefreshScriptMenus(); });
}

// The command triggers the menu action itself, so it takes the same path, with the same error
// handling, as a click.
void ToolsScripts::RegisterCommands(program::CommandRegistry& commands) {
    QAction* item = create_;
    commands.Register("Tools.CreateScript", [item] { item->trigger(); });
}

// An unknown name gives null, so callers must check the result.
QMenu* ToolsScripts::Menu(const std::string& name) const {
    if (name == "UsePlugin") return usePlugin_;
    if (name == "RunScript") return run_;
    if (name == "EditScript") return edit_;
    if (name == "DeleteScript") return delete_;
    return nullptr;
}

void ToolsScripts::RefreshScriptMenus() {
    scriptMenus_->RefreshScriptMenus(modScripting::ScriptFolders());
}

void ToolsScripts::CreateScript() {
    // The refresh is skipped when the editor was cancelled, as no file was written.
    if (scripting::CreateScript(Editor(), modScripting::UserScriptsFolder())) RefreshScriptMenus();
}

void ToolsScripts::ScriptClicked(ScriptMenus::Kind kind, int index) {
    const std::string name = scriptMenus_->Caption(index);
    // The placeholder entry can be clicked like any other, and also stands for an index out of
    // range; neither names a script.
    if (name == kNoneAvailable) return;
    const std::string path = modScripting::ScriptPath(name);
    switch (kind) {
        case ScriptMenus::Run:
            RunScript(*host_, name, path);
            break;
        case ScriptMenus::Edit:
            // The text is read from wherever the script was found but saved in the user's folder,
            // so editing a script from another folder makes a copy there.
            EditScriptFile(Editor(), name, path,
                           modScripting::ScriptPathIn(modScripting::UserScriptsFolder(), name),
                           modScripting::UserScriptsFolder());
            break;
        case ScriptMenus::Delete:
            // An error while listing again is dropped, so it is not shown as if the deletion had
            // failed.
            if (DeleteScript(path)) com::ResumeNext([&] { RefreshScriptMenus(); });
            break;
    }
}

}  // namespace scripting
