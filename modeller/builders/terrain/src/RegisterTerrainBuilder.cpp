#include "terrain/frmHeightMap.h"

#include <buildercommon/MainWindowContext.h>
#include <shell/BuilderWindows.h>
#include <shell/frmMain.h>

namespace terrain {

void RegisterTerrainBuilder() {
    shell::RegisterBuilderWindow(16, [](frmMain& main, int32_t, const std::string& path) {
        RunTerrainBuilder(buildercommon::MainWindowContext(main), path, &main);
    });
}

}  // namespace terrain
