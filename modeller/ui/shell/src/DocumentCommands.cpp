/*
 * Connects the file, edit and undo items and their toolbar buttons to the objects that do the
 * work, and owns those objects. Host makes the document host and the undo commands together on
 * first use, and Undo goes through it, so either may be asked for first. ConnectFileCommands has
 * to run before ShowUndoCommands, which sets the items stored there, and ConnectEditCommands
 * before RegisterCommands, which uses what it makes.
 */
#include "shell/DocumentCommands.h"

#include "ProgramDocumentHost.h"
#include "shell/ActiveItem.h"
#include "shell/DocumentLoading.h"

#include <animation/Clock.h>
#include <documents/Compaction.h>
#include <documents/DocumentSession.h>
#include <documents/DocumentWindow.h>
#include <documents/FileMenu.h>
#include <documents/ModelFormats.h>
#include <documents/UndoCommands.h>
#include <modes/HierarchyCommands.h>
#include <modes/ModeHooks.h>
#include <scene/LayerHost.h>
#include <scene/clsSceneDataBase.h>
#include <timeline/DropChoiceMenu.h>
#include <timeline/KeyEdits.h>
#include <util/ErrorTrap.h>
#include <util/modUndoID.h>

#include <QAction>

#include <utility>

namespace shell {

// The clipboard gets a function and not a host, because the host does not exist yet and is itself
// built with the clipboard. Host therefore runs only when the clipboard first asks for it.
DocumentCommands::DocumentCommands(documents::DocumentWindow& window, editviews::ViewsState& views,
                                   modes::HierarchyCommands& hierarchy, PanelColumn& panels,
                                   animation::Clock& clock, program::ShellContext& context,
                                   DocumentLoading& loading, Window calls)
    : window_(window),
      views_(views),
      hierarchy_(hierarchy),
      panels_(panels),
      clock_(clock),
      context_(context),
      loading_(loading),
      calls_(std::move(calls)),
      clipboard_([this]() -> modClipboard::ClipboardHost& { return Host(); },
                 [this](int32_t kind) { calls_.showClipboardContents(kind); }) {}

// Defined here because a unique_ptr needs the complete type to delete its object, and
// ProgramDocumentHost is included in this place.
DocumentCommands::~DocumentCommands() = default;

modClipboard::ClipboardHost& DocumentCommands::Host() {
    if (!host_) {
        // Undo is passed as a function since the undo commands are made after the host and refer
        // to it. The host's constructor must not call it: host_ is still null then, and Host would
        // start over.
        host_ = std::make_unique<ProgramDocumentHost>(
            ProgramDocumentHost::Services{window_, views_, hierarchy_, panels_, clock_, context_,
                                          clipboard_,
                                          [this]() -> documents::UndoCommands& { return Undo(); }},
            calls_);
        // After a step taken back or made again: the views that look through
        // the animation camera follow it, the display is rebuilt, nothing is
        // selected.
        auto shown = [this] {
            window_.SceneHost().Links().views->UpdateCameraPositions();
            window_.ApplyDisplayMode(window_.Scene(), true);
            scene::Layers().RebuildAllMeshVisuals(false);
            calls_.enableComponentCommands(false);
            // Only mode 1 has its timeline keys read again after an undo or redo step.
            if (window_.lngMode == 1) calls_.hooks().ReloadTimelineKeyFrames();
        };
        // Made under the same test as the host, so once Host has returned undo_ can be used
        // without a check.
        undo_ = std::make_unique<documents::UndoCommands>(
            *host_, clipboard_.Record(),
            documents::UndoCommands::Ports{
                [this](bool undo, bool redo) { ShowUndoCommands(undo, redo); }, shown});
    }
    return *host_;
}

documents::UndoCommands& DocumentCommands::Undo() {
    Host();
    return *undo_;
}

void DocumentCommands::ConnectFileCommands(QAction* undo, QAction* redo, QMenu& file) {
    Host();
    undoItem_ = undo;
    redoItem_ = redo;
    auto event = [this](auto step) {
        return [this, step] { util::TrappedEvent(window_.windowTitle().toStdString(), step); };
    };
    // Undo is called at the time of the click, so the handler holds no reference to the commands.
    QObject::connect(undo, &QAction::triggered, &window_, event([this] { Undo().UndoStep(); }));
    QObject::connect(redo, &QAction::triggered, &window_, event([this] { Undo().RedoStep(); }));
    documents::ConnectFormatCommands(window_);
    documents::ConnectCompactionCommands(window_);
    // The toolbar's buttons run the menu items.
    for (const auto& [key, item] : {std::pair{"New", window_.Action("File.New")},
                                    std::pair{"Open", window_.Action("File.Open")},
                                    std::pair{"Save", window_.Action("File.Save")},
                                    std::pair{"Undo", undo}, std::pair{"Redo", redo}})
        if (QAction* b = calls_.editButton(key))
            QObject::connect(b, &QAction::triggered, item, &QAction::trigger);

    fileMenu_ = std::make_unique<documents::FileMenu>(
        window_, file, [this](const std::string& mode) { loading_.SwitchDocument(mode); });
    // At the start there is nothing to take back or make again. This needs both items, which were
    // stored above.
    ShowUndoCommands(false, false);
}

// Keeps the menu items and the toolbar buttons in the same state. A button may be missing and is
// tested for; the items are not.
void DocumentCommands::ShowUndoCommands(bool undo, bool redo) {
    undoItem_->setEnabled(undo);
    redoItem_->setEnabled(redo);
    if (QAction* b = calls_.editButton("Undo")) b->setEnabled(undo);
    if (QAction* b = calls_.editButton("Redo")) b->setEnabled(redo);
}

// The session shows the recent files from its start, before the menu has them.
void DocumentCommands::ShowRecentFiles(
    const std::array<std::string, documents::kRecentSlots>& captions) {
    if (fileMenu_) fileMenu_->ShowRecentFiles(captions);
}

void DocumentCommands::ConnectEditCommands(const documents::EditCommands::Items& items) {
    // Undo() and not undo_ is passed, which makes the commands first if nothing has asked for them
    // yet.
    edit_ = std::make_unique<documents::EditCommands>(
        window_, views_, clipboard_, Undo(), items,
        documents::EditCommands::Ports{
            calls_.currentTool, [this] { clock_.ClearAnimateBox(); },
            [this](scene::clsSceneDataBase& scene, const ZintraEditport::GroupRef& group,
                   int32_t walkMode) {
                hierarchy_.DeleteHierarchyComponents(scene, group, walkMode);
            },
            [](const ZintraEditport::ObjectRef& mesh) { return modMain::GetItemType(mesh); },
            calls_.enableComponentCommands, calls_.editButton, calls_.showCloneOptions});
    dropChoice_ = std::make_unique<timeline::DropChoiceMenu>(&window_);
}

void DocumentCommands::RegisterCommands(const program::CommandBind& bind) {
    Undo().RegisterCommands(bind);
    edit_->RegisterCommands(bind);
    dropChoice_->RegisterCommands(bind);
}

// Takes the key lists as they were before an edit. The ID is drawn once, outside the loop, so an
// edit of three items pushes three entries with one ID, which marks them as parts of the same
// edit.
void DocumentCommands::RecordKeyListsUndo(const std::vector<timeline::ItemKeyLists>& before) {
    const int32_t undoID = util::NextUndoID();
    for (const timeline::ItemKeyLists& item : before)
        Undo().Stacks().PushKeyListsEntry(item.code, item.lists, undoID);
    // Redo goes off because after a new edit there is nothing left to make again.
    ShowUndoCommands(true, false);
}

}  // namespace shell
