// The main window's answers to the views' press, Edit and regrouping
// handlers: its item commands, and the copy that moves an item to another
// group.
#include "frmMainViewEvents.h"

#include <modes/Modes.h>
#include <shell/modMain.h>

#include <clipboard/modClipboard.h>
#include <documents/EditCommands.h>
#include <editviews/frmViewMulti.h>

#include <QAction>

void frmMain::ViewEvents::DisableItemClipboardCommands() {
    for (const char* key : {"Cut", "Copy", "Delete"})
        if (QAction* button = window_.Button("tbFileEdit", key)) button->setEnabled(false);
    for (QAction* item : {window_.mnuEditCut, window_.mnuEditCopy, window_.mnuEditDelete})
        if (item) item->setEnabled(false);
}

void frmMain::ViewEvents::EnableResetCommand() {
    if (window_.cmdReset) window_.cmdReset->setEnabled(true);
}

void frmMain::ViewEvents::EditCopy() {
    window_.editCommands_->Copy();
}

void frmMain::ViewEvents::EditCut() {
    window_.editCommands_->Cut();
}

void frmMain::ViewEvents::EditDelete() {
    window_.editCommands_->Delete();
}

void frmMain::ViewEvents::EditPaste() {
    window_.editCommands_->Paste();
}

void frmMain::CopyPasteItem(const com::Ref<ZintraSG::ZintraObject2>& object,
                            const com::Ref<ZintraSG::ZintraGroup2>& frame,
                            const com::Ref<ZintraSG::ZintraGroup2>& target, bool straightIn,
                            int32_t undoID) {
    modClipboard::CopyPasteItem(Clipboard(), object, frame, target, straightIn, undoID);
}

// Each item of the group is made active on its own while it moves; a merged
// branch mesh must not answer for it.
void frmMain::ClearGroupSelection() {
    views_->Modes().alternate = 0;
    if (viewMulti_) {
        auto& events = viewMulti_->EventsHost();
        events.lngAlternateSelectionMode = 0;
        events.blnAdjustAlternateSelect = false;
    }
    modMain::ApplyAlternateSelectionMode();
}
