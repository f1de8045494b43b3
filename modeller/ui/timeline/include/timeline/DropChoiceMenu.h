// The choice a right-button key-frame drop asks for: copy or move the
// selection, from a menu of the window that its menu bar never shows.
#pragma once

#include <program/CommandBind.h>

class QAction;
class QMenu;
class QWidget;

namespace timeline {

class DropChoiceMenu {
public:
    explicit DropChoiceMenu(QWidget* window);
    DropChoiceMenu(const DropChoiceMenu&) = delete;
    DropChoiceMenu& operator=(const DropChoiceMenu&) = delete;

    QMenu* Menu() const { return menu_; }
    QAction* CopyItem() const { return copy_; }
    QAction* MoveItem() const { return move_; }
    // Whether the last choice was to copy.
    bool Copy() const { return copying_; }
    // Shows the menu at the pointer; a dismissed menu leaves `current`.
    bool Ask(bool current);
    void Show();
    // Both choices as commands that run as clicks on their items.
    void RegisterCommands(const program::CommandBind& bind) const;

private:
    QMenu* menu_;
    QAction* copy_;
    QAction* move_;
    bool copying_ = false;
};

}  // namespace timeline
