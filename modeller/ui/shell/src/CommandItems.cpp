/*
 * Ties command ids to the actions that show them, so the registry can run, enable and test a
 * command through its action. Bind registers a handler and then calls Show, which hooks up the
 * enabled state; Add only records the pair for later lookup.
 */
#include "shell/CommandItems.h"

#include <program/CommandRegistry.h>

#include <QAction>

#include <utility>

namespace shell {

void CommandItems::Add(const std::string& id, QAction* item) {
    items_[id] = item;
}

void CommandItems::Bind(const std::string& id, QAction* item, std::function<void()> handler) {
    if (!item) item = Find(id);
    if (!item) return;
    if (!handler) handler = [item] { item->trigger(); };
    commands_.Register(id, std::move(handler));
    Show(id, item);
}

void CommandItems::Show(const std::string& id, QAction* item) {
    if (!item) item = Find(id);
    if (!item) return;
    items_[id] = item;
    // The registry keeps the bare pointer, so the action must outlive its use there.
    commands_.SetEnabledTest(id, [item] { return item->isEnabled(); });
    commands_.SetEnabler(id, [item](bool enabled) { item->setEnabled(enabled); });
}

QAction* CommandItems::Find(const std::string& id) const {
    const auto it = items_.find(id);
    return it == items_.end() ? nullptr : it->second;
}

CommandItems::Binder CommandItems::Binding() {
    return [this](const std::string& id, QAction* item, std::function<void()> handler) {
        Bind(id, item, std::move(handler));
    };
}

}  // namespace shell
