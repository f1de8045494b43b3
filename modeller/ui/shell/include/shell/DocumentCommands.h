// The open document's commands: the clipboard and the host the undo engines
// and the clipboard work through, undo with its Undo and Redo items, the
// Edit menu's item commands, the File menu's document items and the
// timeline's key-frame drop choice.
#pragma once

#include <clipboard/SceneClipboard.h>
#include <documents/EditCommands.h>
#include <documents/RecentFiles.h>
#include <documents/UndoCommands.h>
#include <program/CommandBind.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class frmViewMulti;
namespace animation {
class Clock;
}
namespace documents {
class DocumentWindow;
class FileMenu;
}  // namespace documents
namespace editviews {
class ViewsState;
}
namespace modes {
class HierarchyCommands;
class ModeHooks;
}  // namespace modes
namespace program {
class ShellContext;
}  // namespace program
namespace scene {
struct PrimitiveDialogValues;
}
namespace timeline {
class DropChoiceMenu;
struct ItemKeyLists;
}  // namespace timeline

namespace shell {

class ComponentCommands;
class DocumentLoading;
class PanelColumn;
class ProgramDocumentHost;

class DocumentCommands {
public:
    // What only the window around the commands holds; a getter is asked at
    // each use, after its part is made. The document host asks the first
    // six.
    struct Window {
        std::function<std::string()> currentTool;
        std::function<bool()> loaded;
        std::function<bool(scene::PrimitiveDialogValues& values)> editPrimitive;
        std::function<ComponentCommands&()> components;
        std::function<frmViewMulti*()> viewMulti;
        // Enabled views to the software device (true) and back (false).
        std::function<void(bool software)> useSoftwareDevices;
        std::function<modes::ModeHooks&()> hooks;
        std::function<void(bool enabled)> enableComponentCommands;
        // The file and edit toolbar's button of a key; may be null.
        std::function<QAction*(const std::string& key)> editButton;
        // Paste may run or not, for the kind the clipboard holds.
        std::function<void(int32_t kind)> showClipboardContents;
        // The Clone Options dialog, modal over the window.
        std::function<void()> showCloneOptions;
    };

    // context: the program as the builders reach it; loading: the switch to
    // the document that New, Open and a recent file name.
    DocumentCommands(documents::DocumentWindow& window, editviews::ViewsState& views,
                     modes::HierarchyCommands& hierarchy, PanelColumn& panels,
                     animation::Clock& clock, program::ShellContext& context,
                     DocumentLoading& loading, Window calls);
    ~DocumentCommands();
    DocumentCommands(const DocumentCommands&) = delete;
    DocumentCommands& operator=(const DocumentCommands&) = delete;

    modClipboard::SceneClipboard& Clipboard() { return clipboard_; }
    // The host of the clipboard and the undo engines, made with the undo
    // service on first use.
    modClipboard::ClipboardHost& Host();
    documents::UndoCommands& Undo();

    // Undo and Redo on their items and the toolbar's buttons, the format and
    // compaction commands, the toolbar's New, Open and Save, and the File
    // menu's document items.
    void ConnectFileCommands(QAction* undo, QAction* redo, QMenu& file);
    // The Edit menu's item commands, Object Clone and the drop choice.
    void ConnectEditCommands(const documents::EditCommands::Items& items);
    // The Edit, File, Object Clone and drop choice commands by id.
    void RegisterCommands(const program::CommandBind& bind);

    documents::EditCommands& Edit() { return *edit_; }
    documents::FileMenu& FileMenu() { return *fileMenu_; }
    // None before the edit commands are connected.
    timeline::DropChoiceMenu* DropChoice() const { return dropChoice_.get(); }
    void ShowRecentFiles(const std::array<std::string, documents::kRecentSlots>& captions);
    // The timeline's key-frame edit as one undo step.
    void RecordKeyListsUndo(const std::vector<timeline::ItemKeyLists>& before);

private:
    void ShowUndoCommands(bool undo, bool redo);

    documents::DocumentWindow& window_;
    editviews::ViewsState& views_;
    modes::HierarchyCommands& hierarchy_;
    PanelColumn& panels_;
    animation::Clock& clock_;
    program::ShellContext& context_;
    DocumentLoading& loading_;
    Window calls_;
    QAction *undoItem_ = nullptr, *redoItem_ = nullptr;
    std::unique_ptr<documents::EditCommands> edit_;
    std::unique_ptr<ProgramDocumentHost> host_;
    std::unique_ptr<documents::UndoCommands> undo_;
    std::unique_ptr<documents::FileMenu> fileMenu_;
    // The clipboard's document is made once the window is first drawn and
    // closed by the shutdown.
    modClipboard::SceneClipboard clipboard_;
    std::unique_ptr<timeline::DropChoiceMenu> dropChoice_;
};

}  // namespace shell
