// The builder context every builder window gets from the program's main
// window, made in one place for all builders.
#pragma once

#include "buildercommon/BuilderContext.h"

namespace program {
class ShellContext;
}

namespace buildercommon {

BuilderContext MainWindowContext(program::ShellContext& main);

}  // namespace buildercommon
