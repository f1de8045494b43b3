#include "formats/GameModelExport.h"

#include <com/Error.h>
#include <com/MessageText.h>
#include <documents/SceneMeshes.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <outfile/Output.h>

#include <fstream>

namespace formats {

void PutExportFile(const std::string& path, std::string_view bytes) {
    std::string error;
    {
        outfile::Output file(path, {.byName = true});
        if (file.IsOpen()) {
            std::ofstream out(file.StagedPath(), std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), std::streamsize(bytes.size()));
            out.close();
            if (!out)
                error = "it could not be written";
            else if (!file.Commit())
                error = file.Error();
        } else {
            error = file.Error();
        }
    }
    if (error.empty())
        win::MsgBox(kExportComplete, win::vbInformation);
    else
        win::MsgBox("The export to " + com::DisplayPath(path) + " failed: " + error,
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
