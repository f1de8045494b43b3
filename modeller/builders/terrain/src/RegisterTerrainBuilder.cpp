#include "terrain/frmHeightMap.h"

#include <buildercommon/MainWindowContext.h>
#include <program/BuilderWindows.h>
#include <program/ShellContext.h>

namespace terrain {

void RegisterTerrainBuilder() {
    program::RegisterBuilderWindow(
        16, [](program::ShellContext& main, int32_t, const std::string& path) {
            RunTerrainBuilder(buildercommon::MainWindowContext(main), path, main.Window());
        });
}

}  // namespace terrain
