#include "sweep/RegisterSweepBuilder.h"

#include "sweep/frmSweep.h"

#include <buildercommon/MainWindowContext.h>
#include <program/BuilderWindows.h>
#include <program/ShellContext.h>

namespace sweep {

void RegisterSweepBuilder() {
    auto run = [](program::ShellContext& main, int32_t kind, const std::string& path) {
        buildercommon::BuilderContext context = buildercommon::MainWindowContext(main);
        RunSweepBuilder(context, kind == 3 ? kExtrude : kLathe, path, main.Window());
    };
    program::RegisterBuilderWindow(2, run);
    program::RegisterBuilderWindow(3, run);
}

}  // namespace sweep
