// The window's menu bar: File, Edit, View, Tools and Help, each built from
// the items the registry places in it and found again by their ids, with the
// Tools menu's plug-ins and scripts at its top; the menus are locked and
// unlocked together while the program is busy.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

class QMainWindow;
class QMenu;
namespace program {
class CommandRegistry;
}
namespace documents {
class FileMenu;
}
namespace scripting {
class ToolsRunHost;
class ToolsScripts;
}  // namespace scripting

namespace shell {

class CommandItems;

class MenuBar {
public:
    // `toolsRunner` runs the Tools menu's plug-ins and scripts; File > Exit
    // closes `window`.
    MenuBar(QMainWindow& window, program::CommandRegistry& commands, CommandItems& items,
            std::unique_ptr<scripting::ToolsRunHost> toolsRunner);
    ~MenuBar();
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    // "File", "Edit", "View", "Tools" or "Help", or the Tools menu's
    // "UsePlugin", "RunScript", "EditScript" and "DeleteScript"; null for
    // another name.
    QMenu* Menu(const std::string& name) const;
    // The Tools menu's outside plug-ins and scripts.
    scripting::ToolsScripts& ToolsScripts() const { return *tools_; }
    // False locks, true unlocks every menu.
    void SetEnabled(bool enabled);
    // The File menu's document commands registered and shown by their
    // items, and the items that run as clicks bound.
    void BindFileCommands(documents::FileMenu& file);

private:
    // Adds the items the registry places in the menu, each found again by
    // its id; a separator stands between items of different hundreds.
    void AddItems(QMenu& menu, const std::string& name);

    program::CommandRegistry& commands_;
    CommandItems& items_;
    std::map<std::string, QMenu*> menus_;
    std::unique_ptr<scripting::ToolsScripts> tools_;
};

}  // namespace shell
