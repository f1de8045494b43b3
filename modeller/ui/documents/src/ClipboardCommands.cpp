#include "zdocuments/ClipboardCommands.h"

#include "zshell/frmMain.h"

#include <zutil/modUndoID.h>

namespace zdocuments {

namespace {

// The copy left something: the Paste button and menu item come on. An empty
// clipboard leaves them as they were.
void EnablePaste(frmMain& w) {
    if (ClipboardRecord().lngContentKind != modClipboard::kNothing)
        w.SetudtClipboardContents(ClipboardRecord().lngContentKind);
}

}  // namespace

modClipboard::UndoEntry& ClipboardRecord() {
    static modClipboard::UndoEntry record;
    return record;
}

void CopyToClipboard(frmMain& w, const ZintraSG::ZGXSelection& selection,
                     const com::Ref<ZintraSG::ZintraObject2>& mesh,
                     const com::Ref<ZintraSG::ZintraGroup2>& frame, int32_t copyMode) {
    modClipboard::CopyItemToClipboard(w.Clipboard(), 0, ClipboardRecord(), selection, mesh, frame,
                                      zutil::NextUndoID(), copyMode, -1);
    EnablePaste(w);
}

void CutToClipboard(frmMain& w, const ZintraSG::ZGXSelection& selection,
                    const com::Ref<ZintraSG::ZintraObject2>& mesh,
                    const com::Ref<ZintraSG::ZintraGroup2>& frame, int32_t copyMode) {
    modClipboard::CutItemToClipboard(w.Clipboard(), 1, ClipboardRecord(), selection, mesh, frame,
                                     copyMode);
    EnablePaste(w);
}

void PasteFromClipboard(frmMain& w, const com::Ref<ZintraSG::ZintraGroup2>& targetFrame,
                        const com::Ref<ZintraSG::ZintraObject2>& mesh, bool reposition) {
    modClipboard::PasteItemFromClipboard(w.Clipboard(), ClipboardRecord(), targetFrame, mesh, false,
                                         false, nullptr, nullptr, reposition, zutil::NextUndoID());
}

}  // namespace zdocuments
