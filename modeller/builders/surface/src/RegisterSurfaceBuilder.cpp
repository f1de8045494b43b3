#include "surface/frmSurface.h"

#include <documents/TexturePicker.h>
#include <documents/modMainDocument.h>
#include <editviews/frmViewMulti.h>
#include <shell/BuilderWindows.h>
#include <shell/frmMain.h>

namespace surface {

void RegisterSurfaceBuilder() {
    shell::RegisterBuilderWindow(4, [](frmMain& main, int32_t, const std::string& path) {
        buildercommon::BuilderContext context;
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
        RunSurfaceBuilder(context, path, &main);
    });
}

}  // namespace surface
