#include "surface/frmSurface.h"

#include <buildercommon/MainWindowContext.h>
#include <shell/BuilderWindows.h>
#include <shell/frmMain.h>

namespace surface {

void RegisterSurfaceBuilder() {
    shell::RegisterBuilderWindow(4, [](frmMain& main, int32_t, const std::string& path) {
        buildercommon::BuilderContext context = buildercommon::MainWindowContext(main);
        RunSurfaceBuilder(context, path, &main);
    });
}

}  // namespace surface
