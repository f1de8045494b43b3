#include "text/RegisterTextBuilder.h"

#include "text/frmText.h"

#include <buildercommon/MainWindowContext.h>
#include <shell/BuilderWindows.h>
#include <shell/frmMain.h>

namespace text {

void RegisterTextBuilder() {
    shell::RegisterBuilderWindow(kTextSource, [](frmMain& main, int32_t, const std::string& path) {
        RunTextBuilder(buildercommon::MainWindowContext(main), path, &main);
    });
}

}  // namespace text
