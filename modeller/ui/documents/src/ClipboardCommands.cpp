/*
 * Copies, cuts and pastes scene items for a document window by handing the work to modClipboard.
 * All three commands pass it the window's clipboard and one shared record, and copy and cut then
 * read the record's content kind to switch Paste on. Copy and paste each draw a new undo id; cut
 * passes none.
 */
#include "documents/ClipboardCommands.h"

#include "documents/DocumentWindow.h"

#include <util/modUndoID.h>

namespace documents {

namespace {

// The copy left something: the Paste button and menu item come on. An empty
// clipboard leaves them as they were.
void EnablePaste(DocumentWindow& w) {
    if (ClipboardRecord().lngContentKind != modClipboard::kNothing)
        w.SetudtClipboardContents(ClipboardRecord().lngContentKind);
}

}  // namespace

modClipboard::UndoEntry& ClipboardRecord() {
    // Built at the first call and handed out by reference, so the commands of every window work on
    // the same record.
    static modClipboard::UndoEntry record;
    return record;
}

void CopyToClipboard(DocumentWindow& w, const ZintraSG::ZGXSelection& selection,
                     const com::Ref<ZintraSG::ZintraObject2>& mesh,
                     const com::Ref<ZintraSG::ZintraGroup2>& frame, int32_t copyMode) {
    modClipboard::CopyItemToClipboard(w.Clipboard(), 0, ClipboardRecord(), selection, mesh, frame,
                                      util::NextUndoID(), copyMode, -1);
    // Has to follow the copy, because it tests the kind the record holds afterwards.
    EnablePaste(w);
}

void CutToClipboard(DocumentWindow& w, const ZintraSG::ZGXSelection& selection,
                    const com::Ref<ZintraSG::ZintraObject2>& mesh,
                    const com::Ref<ZintraSG::ZintraGroup2>& frame, int32_t copyMode) {
    modClipboard::CutItemToClipboard(w.Clipboard(), 1, ClipboardRecord(), selection, mesh, frame,
                                     copyMode);
    EnablePaste(w);
}

void PasteFromClipboard(DocumentWindow& w,
                        const com::Ref<ZintraSG::ZintraGroup2>& targetFrame,
                        const com::Ref<ZintraSG::ZintraObject2>& mesh, bool reposition) {
    modClipboard::PasteItemFromClipboard(w.Clipboard(), ClipboardRecord(), targetFrame, mesh, false,
                                         false, nullptr, nullptr, reposition, util::NextUndoID());
}

}  // namespace documents
