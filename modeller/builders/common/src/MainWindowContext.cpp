#include "buildercommon/MainWindowContext.h"

#include <documents/TexturePicker.h>
#include <documents/modMainDocument.h>
#include <editviews/frmViewMulti.h>
#include <shell/frmMain.h>

namespace buildercommon {

BuilderContext MainWindowContext(frmMain& main) {
    BuilderContext context;
    context.scene = main.Scene();
    context.tree = main.HierarchyTree();
    context.sceneChanged = [&main] { return main.blnSceneChanged(); };
    context.saveMainDocument = [&main] { main.mnuFileSave_Click(); };
    context.selectTextureFile = [&main] { return documents::SelectTextureFile(main); };
    context.findTextureFile = [](const std::string& name) {
        return modMain::FindTextureFile(name);
    };
    if (auto* views = main.ViewMulti()) {
        for (int i = 0; i < frmViewMulti::kViewCount; ++i)
            context.mainViews.push_back(&views->plexeView(i));
    }
    return context;
}

}  // namespace buildercommon
