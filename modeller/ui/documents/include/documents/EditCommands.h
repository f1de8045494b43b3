// The Edit menu's item commands (Cut, Copy, Paste, Delete) behind their
// shared gate, and Object Clone with its right-button press.
#pragma once

#include <ZintraEditport/EditportHost.h>
#include <program/CommandBind.h>

#include <cstdint>
#include <functional>
#include <string>

class QAction;

namespace scene {
class clsSceneDataBase;
}
namespace editviews {
class ViewsState;
}
namespace program {
class CommandRegistry;
}
namespace modClipboard {
class SceneClipboard;
}

namespace documents {

class DocumentWindow;
class UndoCommands;

class EditCommands {
public:
    using GroupRef = ZintraEditport::GroupRef;
    using ObjectRef = ZintraEditport::ObjectRef;

    // The items and buttons the commands run from.
    struct Items {
        QAction *cut, *copy, *paste, *remove;
        // Object Clone on the edit band; may be null.
        QAction* duplicate;
    };
    // What only the window around the commands holds.
    struct Ports {
        std::function<std::string()> currentTool;
        // Unchecks the Animate box, which switches to modelling as its
        // click does.
        std::function<void()> clearAnimateBox;
        std::function<void(scene::clsSceneDataBase& scene, const GroupRef& group, int32_t walkMode)>
            deleteHierarchy;
        std::function<int32_t(const ObjectRef& mesh)> itemKind;
        std::function<void(bool enabled)> enableComponentCommands;
        // The file and edit toolbar's button of a key; may be null.
        std::function<QAction*(const std::string& key)> editButton;
        // The Clone Options dialog, modal over the window.
        std::function<void()> showCloneOptions;
    };

    // Connects the items, their shortcuts and buttons.
    EditCommands(DocumentWindow& window, editviews::ViewsState& views,
                 modClipboard::SceneClipboard& clipboard, UndoCommands& undo, Items items,
                 Ports ports);
    EditCommands(const EditCommands&) = delete;
    EditCommands& operator=(const EditCommands&) = delete;

    void Copy();
    void Cut();
    void Paste();
    void Delete();
    // Copies of the active object in groups of their own, each a fixed step
    // further along and around the scene's axes than the one before.
    void Clone();
    // Animate unchecked and the active item selected again.
    void SwitchToModellingKeepingActive();

    // Places Cut, Copy, Paste and Delete in the Edit menu, after Undo and Redo.
    static void PlaceMenuItems(program::CommandRegistry& commands);
    // The four commands on their items and Object Clone on its button.
    void RegisterCommands(const program::CommandBind& bind);

private:
    DocumentWindow& window_;
    editviews::ViewsState& views_;
    modClipboard::SceneClipboard& clipboard_;
    UndoCommands& undo_;
    Items items_;
    Ports ports_;
};

}  // namespace documents
