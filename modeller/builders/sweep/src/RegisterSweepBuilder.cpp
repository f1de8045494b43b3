#include "sweep/RegisterSweepBuilder.h"

#include "sweep/frmSweep.h"

#include <buildercommon/MainWindowContext.h>
#include <shell/BuilderWindows.h>
#include <shell/frmMain.h>

namespace sweep {

void RegisterSweepBuilder() {
    auto run = [](frmMain& main, int32_t kind, const std::string& path) {
        buildercommon::BuilderContext context = buildercommon::MainWindowContext(main);
        RunSweepBuilder(context, kind == 3 ? kExtrude : kLathe, path, &main);
    };
    shell::RegisterBuilderWindow(2, run);
    shell::RegisterBuilderWindow(3, run);
}

}  // namespace sweep
