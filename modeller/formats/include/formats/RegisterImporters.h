// Start-up: the program's readers answer the Import menu's file types.
#pragma once

namespace program {
class ShellContext;
}

namespace formats {

// Registers modImport::ShowImportDialog, on the main window, for every file
// type this program reads. The window outlives the registration.
void RegisterImporters(program::ShellContext& main);

}  // namespace formats
