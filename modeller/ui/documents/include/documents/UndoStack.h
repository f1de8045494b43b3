// The main window's undo and redo stacks and the engines that undo and redo
// one step of them. An entry is the clipboard's record: CopyItemToClipboard
// fills it, PasteItemFromClipboard puts it back; an entry holding a light's
// or the camera's key lists swaps them with the item's own instead. The
// entries of one user action share one undo ID and go together.
//
// The stacks only hold records; the scene is changed through the host (the
// clipboard's paste and the scene database's deletions and layer routines).
// Errors of the scene routines reach the caller unchanged.
#pragma once

#include <clipboard/modClipboard.h>

#include <cstdint>
#include <string>
#include <vector>

namespace documents {

using modClipboard::UndoEntry;

// One stack: entries 0 .. Count - 1 can be undone (redone); entries Count ..
// Size - 1 are undone entries kept so that Redo can make them undoable again.
struct EntryStack {
    std::vector<UndoEntry> entries;
    int32_t Count = 0;
    int32_t Size() const { return static_cast<int32_t>(entries.size()); }
};

// The "UndoEntries" setting as the stacks use it: read as the start reads
// it (program::ReadBoxLong), 100 when unreadable, kept within 2 to 1000.
int32_t UndoLimit(const std::string& stored);

// What the engines need of the main window beyond the clipboard's host.
class UndoHost : public modClipboard::ClipboardHost {
public:
    virtual float AnimationTime() = 0;
    virtual int32_t SnapToMode() = 0;
    virtual float SnapToInterval() = 0;
    virtual float SnapToIntervalVertex() = 0;
    // Brings the scene to the current time (animation mode) and clears the
    // new-face markers.
    virtual void ApplyAnimationAtTime() = 0;
};

class UndoStacks {
public:
    // The entries' store: the host's clipboard routines fill and restore them.
    explicit UndoStacks(UndoHost& host) : host_(host) {}

    EntryStack& Undo() { return undo_; }
    EntryStack& Redo() { return redo_; }
    int32_t Limit() const { return limit_; }
    void SetLimit(int32_t limit);

    // Records the item on `stack`: discards the undone entries, drops the
    // oldest whole step while the stack holds the limit or more (never the
    // step this entry joins), then appends the filled entry. An undo ID of -1
    // joins the step of the array's last entry.
    void StackPushEntry(EntryStack& stack, int32_t action,
                        const com::Ref<ZintraSG::ZintraObject2>& mesh,
                        const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t undoID,
                        int32_t copyMode, int32_t layerOrder);
    static void StackPopEntry(EntryStack& stack);
    static void StackClearEntries(EntryStack& stack);
    // The key lists a light or the camera (by its code) held before a
    // timeline edit, on the undo stack as one entry of the undo ID's step;
    // the redo stack is emptied.
    void PushKeyListsEntry(int32_t itemCode, std::shared_ptr<const scene::KeySlotLists> lists,
                           int32_t undoID);
    // Push on the undo stack; the redo stack is emptied.
    void PushUndoEntry(int32_t action, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                       const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t undoID,
                       int32_t copyMode, int32_t layerOrder);
    void ClearUndoStacks();
    // Codes of re-created records, in every entry of both stacks.
    void RenumberUndoEntries(int32_t oldGroup, int32_t newGroup, int32_t oldObject,
                             int32_t newObject);
    // Whether the clipboard record (when it holds an object) or an object
    // entry of either stack holds a face copy using the texture.
    bool IsTextureInUndoData(int32_t textureID, const UndoEntry* clipboardObject) const;

    // One step: every entry at the top sharing the top entry's undo ID.
    // Both need a non-empty stack. operandRestored becomes true when undoing
    // a layer brought an operand object back (the caller then clears both).
    void UndoLastStep(bool& operandRestored);
    void RedoLastStep();

private:
    // Discards the undone entries and the oldest whole steps over the limit,
    // then appends the entry.
    void StackPushFilled(EntryStack& stack, UndoEntry entry);
    void UndoEntryAtTop(bool& operandRestored);
    void RedoEntryAtTop();
    void UndoLayer(const UndoEntry& e, bool& operandRestored);
    void RebuildForAnimation(const com::Ref<ZintraSG::ZintraGroup2>& group);

    UndoHost& host_;
    EntryStack undo_, redo_;
    int32_t limit_ = 100;
};

// True when a face of the mesh wears the texture of that record ID.
bool MeshUsesTexture(const com::Ref<ZintraSG::ZintraObject2>& mesh, int32_t textureID);

}  // namespace documents
