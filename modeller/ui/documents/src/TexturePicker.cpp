#include "documents/TexturePicker.h"

#include <program/ApplicationSettings.h>
#include <program/ProgramState.h>
#include "documents/DocumentWindow.h"

#include <ZintraSG/ZintraTexture2.h>
#include <ZintraSG/modTexture.h>
#include <com/Error.h>
#include <util/modFile.h>
#include <util/modGenerallyUseful.h>
#include <util/modWarn.h>
#include <win/Prompt.h>

namespace documents {

std::string SelectTextureFile(DocumentWindow& w) {
    // The grid picture's dialog: the same types, folder and checks.
    std::string path;
    w.SelectGridImageFile(path);
    if (path.empty()) return {};
    std::string folder, name, ext;
    modFile::SplitPath(path, folder, name, ext);
    if (ext == "TIF") modWarn::ShowTip(kTifNote, "MaterialTIF", &w);

    bool loaded = false;
    try {
        int32_t width = 0, height = 0;
        loaded = ZintraSG::modTexture::CreateCompositeTexture(
                     *modMain::csSceneGraph(), modGenerallyUseful::strTextureSearchPath(), path, "",
                     0.0f, "", "", width, height, program::TranslucencyLayersInverted()) != nullptr;
    } catch (const com::Error&) {
        // A reader that gives up on the file is a file that does not load.
    }
    if (!loaded) win::MsgBox(kTextureCorrupt, win::vbExclamation);
    return path;
}

}  // namespace documents
