// The builder context every builder window gets from the program's main
// window, made in one place for all builders.
#pragma once

#include "buildercommon/BuilderContext.h"

class frmMain;

namespace buildercommon {

BuilderContext MainWindowContext(frmMain& main);

}  // namespace buildercommon
