#include "buildercommon/MainWindowContext.h"

#include <documents/modMainDocument.h>
#include <program/ShellContext.h>

namespace buildercommon {

BuilderContext MainWindowContext(program::ShellContext& main) {
    BuilderContext context;
    context.scene = main.Scene();
    context.tree = main.HierarchyTree();
    context.sceneChanged = [&main] { return main.blnSceneChanged(); };
    context.saveMainDocument = [&main] { main.Commands().Run("File.Save"); };
    context.selectTextureFile = [&main] { return main.SelectTextureFile(); };
    context.findTextureFile = [](const std::string& name) {
        return modMain::FindTextureFile(name);
    };
    context.mainViews = main.MainViews();
    return context;
}

}  // namespace buildercommon
