/*
 * Ties builder kind 4 to a callback that makes a builder context from the main window and runs the
 * surface builder with that window as parent.
 */
#include "surface/frmSurface.h"

#include <buildercommon/MainWindowContext.h>
#include <program/BuilderWindows.h>
#include <program/ShellContext.h>

namespace surface {

void RegisterSurfaceBuilder() {
    program::RegisterBuilderWindow(
        4, [](program::ShellContext& main, int32_t, const std::string& path) {
            buildercommon::BuilderContext context = buildercommon::MainWindowContext(main);
            RunSurfaceBuilder(context, path, main.Window());
        });
}

}  // namespace surface
