#include "formats/GameModelExport.h"

#include <com/Error.h>
#include <com/MessageText.h>
#include <documents/SceneMeshes.h>
#include <outfile/Output.h>
#include <program/WriteFailure.h>
#include <win/Files.h>
#include <win/Prompt.h>

namespace formats {

void PutExportFile(const std::string& path, std::string_view bytes) {
    outfile::Output file(path);
    if (file.IsOpen() && file.Write(bytes) && file.Commit())
        win::MsgBox(kExportComplete, win::vbInformation);
    else
        win::MsgBox(
            std::string(program::kExportFailed) + " " + program::CouldNotWrite(path, file.Reason()),
            win::vbExclamation);
}

RenderModeScope::RenderModeScope() {
    documents::modMain::SetAllMeshesVisualMode(1);
}

RenderModeScope::~RenderModeScope() {
    try {
        documents::modMain::SetAllMeshesVisualMode(0);
    } catch (const std::exception&) {
    }
}

}  // namespace formats
