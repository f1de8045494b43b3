// The Select tool chosen as the user chooses it: its button pressed, so that
// the window's handling of a tool choice runs.
#pragma once

#include <vector>

class QAction;
namespace program {
class CommandRegistry;
}

namespace shell {

// Presses the Select tool's button (the first of `tools`) when another tool
// is on, and runs its command; false when Select was on already or there
// are no tool buttons.
bool PressSelectTool(const std::vector<QAction*>& tools, program::CommandRegistry& commands);

}  // namespace shell
