// What the windows' tests check of their commands: each id the window's
// menus and toolbars show leads to an entry with the caption, shortcut
// and checkability they show, and no other id leads anywhere.
#pragma once

#include <buildercommon/BuilderWindow.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace buildercommon::testing {

struct CommandEntry {
    BuilderWindow::Id id;
    const char* caption;
    const char* shortcut = "";
    bool checkable = false;
};

using Entries = std::vector<CommandEntry>;

// Every window's: File's Save and Exit, View's two bars, the toolbar's Save.
inline const Entries kEveryWindow = {{BuilderWindow::Id::FileSave, "&Save", "Ctrl+S"},
                                     {BuilderWindow::Id::FileExit, "E&xit"},
                                     {BuilderWindow::Id::ViewToolbar, "&Toolbar", "", true},
                                     {BuilderWindow::Id::ViewStatusBar, "&Status Bar", "", true},
                                     {BuilderWindow::Id::ToolSave, "Save"}};
// A window with an undo history: Edit's Undo and Redo, the toolbar's.
inline const Entries kUndoHistory = {{BuilderWindow::Id::EditUndo, "&Undo", "Ctrl+Z"},
                                     {BuilderWindow::Id::EditRedo, "&Redo", "Ctrl+Y"},
                                     {BuilderWindow::Id::ToolUndo, "Undo"},
                                     {BuilderWindow::Id::ToolRedo, "Redo"}};

// The window's commands are those of `parts` and no others.
inline void ExpectCommands(const BuilderWindow& window, std::initializer_list<Entries> parts) {
    Entries entries;
    for (const Entries& part : parts) entries.insert(entries.end(), part.begin(), part.end());
    for (int i = 0; i < int(BuilderWindow::Id::Count); ++i) {
        const auto id = BuilderWindow::Id(i);
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [id](const CommandEntry& e) { return e.id == id; });
        QAction* command = window.Command(id);
        if (entry == entries.end()) {
            EXPECT_EQ(command, nullptr) << "id " << i;
            continue;
        }
        ASSERT_NE(command, nullptr) << entry->caption;
        EXPECT_EQ(command->text().toStdString(), entry->caption) << "id " << i;
        EXPECT_EQ(command->shortcut().toString().toStdString(), entry->shortcut) << entry->caption;
        EXPECT_EQ(command->isCheckable(), entry->checkable) << entry->caption;
        // Shown somewhere: in a menu, a toolbar or on a button.
        EXPECT_FALSE(command->associatedObjects().isEmpty()) << entry->caption;
    }
}

// The entries of a menu or a toolbar as they stand: "&Save|-|E&xit".
inline std::string Captions(const QWidget& owner) {
    std::string shown;
    for (const QAction* a : owner.actions()) {
        if (!shown.empty()) shown += "|";
        shown += a->isSeparator() ? "-" : a->text().toStdString();
    }
    return shown;
}

// The window's menu bar, a menu a line: "&View: &Toolbar|&Status Bar".
inline std::vector<std::string> MenuCaptions(const QWidget& window) {
    std::vector<std::string> menus;
    if (const auto* bar = window.findChild<QMenuBar*>())
        for (const QAction* a : bar->actions())
            if (a->menu()) menus.push_back(a->text().toStdString() + ": " + Captions(*a->menu()));
    return menus;
}

}  // namespace buildercommon::testing
