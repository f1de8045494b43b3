// The program's undo: the stacks, what pushing and clearing them leaves the
// Undo and Redo commands showing, and the two commands themselves.
#pragma once

#include "documents/UndoStack.h"

#include <program/CommandBind.h>

#include <cstdint>
#include <functional>

namespace program {
class CommandRegistry;
}

namespace documents {

class UndoCommands {
public:
    struct Ports {
        // The Undo and Redo commands may run or not.
        std::function<void(bool undo, bool redo)> showCommands;
        // After a step taken back or made again: the scene shown afresh.
        std::function<void()> showUndoneStep;
    };

    // clipboard: the program's clipboard record, whose object counts as
    // undo data.
    UndoCommands(UndoHost& host, const UndoEntry& clipboard, Ports ports);
    UndoCommands(const UndoCommands&) = delete;
    UndoCommands& operator=(const UndoCommands&) = delete;

    UndoStacks& Stacks() { return stacks_; }

    // An entry on the undo stack; Undo may run, Redo may not.
    void PushUndoEntry(int32_t action, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                       const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t undoID,
                       int32_t copyMode, int32_t layerOrder);
    // The scene's callers pass VB's True (-1) for "no layer".
    void PushUndoEntry(int32_t action, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                       const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t undoID,
                       int32_t copyMode, bool noLayer);
    void ClearUndoStacks();
    bool IsTextureInUndoData(int32_t textureID) const;

    // Edit > Undo: a step that brought an operand back empties both stacks.
    void UndoStep();
    // Edit > Redo.
    void RedoStep();

    // Places Undo and Redo first in the Edit menu.
    static void PlaceMenuItems(program::CommandRegistry& commands);
    // The two commands on their menu items.
    void RegisterCommands(const program::CommandBind& bind);

private:
    const UndoEntry& clipboard_;
    Ports ports_;
    UndoStacks stacks_;
};

}  // namespace documents
