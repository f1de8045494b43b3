// Start-up: the program's readers answer the Import menu's file types.
#pragma once

namespace formats {

// Registers modImport::ShowImportDialog, on the main window, for every file
// type this program reads.
void RegisterImporters();

}  // namespace formats
