// The main window's object clipboard behind Edit > Copy, Cut and Paste: the
// clipboard record and the three commands that hand it and the active item
// to the clipboard routines. Each operation is stamped with a new undo ID,
// so two operations in a row are always told apart.
#pragma once

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <clipboard/modClipboard.h>
#include <com/Ref.h>

#include <cstdint>


namespace documents {

class DocumentWindow;

// What the clipboard holds; its content kind 0 when empty.
modClipboard::UndoEntry& ClipboardRecord();

// copyMode: 0 the selected faces, 1 the item, 2 the selected hierarchy
// branch. After a copy or cut that left something, Paste is enabled.
void CopyToClipboard(DocumentWindow& w, const ZintraSG::ZGXSelection& selection,
                     const com::Ref<ZintraSG::ZintraObject2>& mesh,
                     const com::Ref<ZintraSG::ZintraGroup2>& frame, int32_t copyMode);
void CutToClipboard(DocumentWindow& w, const ZintraSG::ZGXSelection& selection,
                    const com::Ref<ZintraSG::ZintraObject2>& mesh,
                    const com::Ref<ZintraSG::ZintraGroup2>& frame, int32_t copyMode);
// A new copy of the record's item in the target group (never its recorded
// place), repositioned when asked.
void PasteFromClipboard(DocumentWindow& w,
                        const com::Ref<ZintraSG::ZintraGroup2>& targetFrame,
                        const com::Ref<ZintraSG::ZintraObject2>& mesh, bool reposition);

}  // namespace documents
