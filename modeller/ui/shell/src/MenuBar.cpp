/*
 * Builds the menu bar from places held in the command registry. The features first write their
 * places, then each menu is filled from them, and only then are items looked up by id to be
 * disabled, named or connected. File commands are bound separately, once a FileMenu exists to run
 * them.
 */
#include "MenuBar.h"

#include "ViewSelectionOptions.h"
#include "shell/CommandItems.h"
#include "shell/HelpMenu.h"

#include <documents/EditCommands.h>
#include <documents/FileMenu.h>
#include <documents/UndoCommands.h>
#include <program/CommandRegistry.h>
#include <scripting/ToolsScripts.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace shell {

namespace {

// The menus by name and caption, in the bar's order.
const std::pair<const char*, const char*> kMenus[] = {{"File", "&File"},
                                                      {"Edit", "&Edit"},
                                                      {"View", "&View"},
                                                      {"Tools", "&Tools"},
                                                      {"Help", "&Help"}};

// Items that wait for a document or a selection to allow them.
const char* const kDisabledAtFirst[] = {"File.Save", "File.SaveAs", "File.Export", "Edit.Cut",
                                        "Edit.Copy", "Edit.Paste",  "Edit.Delete"};

}  // namespace

MenuBar::MenuBar(QMainWindow& window, program::CommandRegistry& commands, CommandItems& items,
                 std::unique_ptr<scripting::ToolsRunHost> toolsRunner)
    : commands_(commands), items_(items) {
    // All places must be registered before the loop below, since AddItems reads each menu's list
    // once.
    documents::FileMenu::PlaceMenuItems(commands);
    documents::UndoCommands::PlaceMenuItems(commands);
    documents::EditCommands::PlaceMenuItems(commands);
    ViewSelectionOptions::PlaceMenuItems(commands);
    PlaceHelpItems(commands);

    for (const auto& [name, caption] : kMenus) {
        QMenu* menu = window.menuBar()->addMenu(caption);
        menus_[name] = menu;
        // The scripts object is made before AddItems runs, which puts its entries above the
        // registry's. It also takes over the runner, so this branch may run only once.
        if (std::string(name) == "Tools") {
            tools_ =
                std::make_unique<scripting::ToolsScripts>(menu, &window, std::move(toolsRunner));
            tools_->RegisterCommands(commands);
            items_.Show("Tools.CreateScript", tools_->CreateScriptItem());
        }
        AddItems(*menu, name);
    }
    // The view toggles follow under their own separator.
    Menu("View")->addSeparator();
    // The result is used unchecked, so every id listed must have been placed by one of the calls
    // above.
    for (const char* id : kDisabledAtFirst) items_.Find(id)->setEnabled(false);
    items_.Find("File.Import")->setObjectName("mnuToolsImport");
    QObject::connect(items_.Find("File.Exit"), &QAction::triggered, &window, &QWidget::close);
    // The items are bound with an empty function because their own triggered connections do the
    // work.
    ConnectHelpItems(
        window, [this](const std::string& id) { return items_.Find(id); },
        [this](const std::string& id, QAction* item) { items_.Bind(id, item, {}); });
}

void MenuBar::AddItems(QMenu& menu, const std::string& name) {
    int group = -1;
    for (const std::string& id : commands_.MenuIds(name)) {
        const program::CommandRegistry::MenuPlace& place = *commands_.FindMenuPlace(id);
        // Positions 100, 110 and 120 share group 1; a following 200 is group 2 and gets a
        // separator. The start value -1 keeps one from standing before the first item.
        if (group >= 0 && place.position / 100 != group) menu.addSeparator();
        group = place.position / 100;
        const QString caption = QString::fromStdString(place.caption);
        // A submenu is represented by its menu action, so it can be found and enabled by id like a
        // plain item.
        QAction* a = place.subMenu ? menu.addMenu(caption)->menuAction() : menu.addAction(caption);
        if (!place.shortcut.empty())
            a->setShortcut(QKeySequence(QString::fromStdString(place.shortcut)));
        items_.Add(id, a);
    }
}

// Defined here, where ToolsScripts is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
MenuBar::~MenuBar() = default;

QMenu* MenuBar::Menu(const std::string& name) const {
    // The Tools submenus are asked first. This needs tools_, so the constructor calls Menu only
    // after its loop.
    if (QMenu* tools = tools_->Menu(name)) return tools;
    const auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second;
}

void MenuBar::SetEnabled(bool enabled) {
    // Only the top-level actions change, so each item keeps its own enabled state through a lock
    // and unlock.
    for (const auto& [name, menu] : menus_) menu->menuAction()->setEnabled(enabled);
}

void MenuBar::BindFileCommands(documents::FileMenu& file) {
    for (const char* id : {"File.Optimize", "File.CompactAll", "File.Compress", "File.Properties"})
        items_.Bind(id, nullptr, {});
    file.RegisterCommands(commands_);
    for (const char* id : {"File.New", "File.Open", "File.Save", "File.SaveAs"})
        items_.Show(id, nullptr);
    for (int i = 0; i < documents::kRecentSlots; ++i)
        items_.Show(documents::RecentCommandId(i), file.RecentItem(i));
}

}  // namespace shell
