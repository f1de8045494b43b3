// The menu items and buttons that show the registry's commands, by command
// id: an item is found by its id from the moment it is built, and an item
// bound to a command tells and sets whether the command may run.
#pragma once

#include <program/CommandBind.h>

#include <functional>
#include <map>
#include <string>

class QAction;
namespace program {
class CommandRegistry;
}

namespace shell {

class CommandItems {
public:
    // Bind as the rooms below the shell take it.
    using Binder = program::CommandBind;

    explicit CommandItems(program::CommandRegistry& commands) : commands_(commands) {}
    CommandItems(const CommandItems&) = delete;
    CommandItems& operator=(const CommandItems&) = delete;

    // The item is found by the id from now on.
    void Add(const std::string& id, QAction* item);
    // Registers the command and shows it on the item (null: the id's item);
    // without a handler the command runs as a click on the item. Nothing
    // without an item.
    void Bind(const std::string& id, QAction* item, std::function<void()> handler);
    // The item (null: the id's item) shows the registered command: it tells
    // and sets whether the command may run.
    void Show(const std::string& id, QAction* item);
    // Null for an id without an item.
    QAction* Find(const std::string& id) const;
    Binder Binding();

private:
    program::CommandRegistry& commands_;
    std::map<std::string, QAction*> items_;
};

}  // namespace shell
