#include "documents/UndoCommands.h"

#include <program/CommandRegistry.h>

namespace documents {

UndoCommands::UndoCommands(UndoHost& host, const UndoEntry& clipboard, Ports ports)
    : clipboard_(clipboard), ports_(std::move(ports)), stacks_(host) {}

void UndoCommands::PushUndoEntry(int32_t action, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                                 const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t undoID,
                                 int32_t copyMode, int32_t layerOrder) {
    stacks_.PushUndoEntry(action, mesh, group, undoID, copyMode, layerOrder);
    ports_.showCommands(true, false);
}

void UndoCommands::PushUndoEntry(int32_t action, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                                 const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t undoID,
                                 int32_t copyMode, bool noLayer) {
    PushUndoEntry(action, mesh, group, undoID, copyMode, noLayer ? -1 : 0);
}

void UndoCommands::ClearUndoStacks() {
    stacks_.ClearUndoStacks();
    ports_.showCommands(false, false);
}

bool UndoCommands::IsTextureInUndoData(int32_t textureID) const {
    return stacks_.IsTextureInUndoData(
        textureID, clipboard_.lngContentKind == modClipboard::kObject ? &clipboard_ : nullptr);
}

void UndoCommands::UndoStep() {
    bool operandRestored = false;
    stacks_.UndoLastStep(operandRestored);
    if (operandRestored)
        ClearUndoStacks();
    else
        ports_.showCommands(stacks_.Undo().Count > 0, true);
    ports_.showUndoneStep();
}

void UndoCommands::RedoStep() {
    stacks_.RedoLastStep();
    ports_.showCommands(true, stacks_.Redo().Count > 0);
    ports_.showUndoneStep();
}

void UndoCommands::PlaceMenuItems(program::CommandRegistry& commands) {
    commands.SetMenuPlace("Edit.Undo", {"Edit", 100, "&Undo", "Ctrl+Z"});
    commands.SetMenuPlace("Edit.Redo", {"Edit", 110, "&Redo", "Ctrl+Y"});
}

void UndoCommands::RegisterCommands(const program::CommandBind& bind) {
    bind("Edit.Undo", nullptr, [this] { UndoStep(); });
    bind("Edit.Redo", nullptr, [this] { RedoStep(); });
}

}  // namespace documents
