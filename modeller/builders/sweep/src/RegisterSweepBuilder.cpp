#include "sweep/RegisterSweepBuilder.h"

#include "sweep/frmSweep.h"

#include <documents/TexturePicker.h>
#include <documents/modMainDocument.h>
#include <editviews/frmViewMulti.h>
#include <shell/BuilderWindows.h>
#include <shell/frmMain.h>

namespace sweep {

void RegisterSweepBuilder() {
    auto run = [](frmMain& main, int32_t kind, const std::string& path) {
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
        RunSweepBuilder(context, kind == 3 ? kExtrude : kLathe, path, &main);
    };
    shell::RegisterBuilderWindow(2, run);
    shell::RegisterBuilderWindow(3, run);
}

}  // namespace sweep
