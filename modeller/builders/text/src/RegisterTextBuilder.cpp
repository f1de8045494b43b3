#include "text/RegisterTextBuilder.h"

#include "text/frmText.h"

#include <buildercommon/MainWindowContext.h>
#include <program/BuilderWindows.h>
#include <program/ShellContext.h>

namespace text {

void RegisterTextBuilder() {
    program::RegisterBuilderWindow(
        kTextSource, [](program::ShellContext& main, int32_t, const std::string& path) {
            RunTextBuilder(buildercommon::MainWindowContext(main), path, main.Window());
        });
}

}  // namespace text
