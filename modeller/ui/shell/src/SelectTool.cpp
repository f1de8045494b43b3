#include "SelectTool.h"

#include <program/CommandRegistry.h>

#include <QAction>

namespace shell {

bool PressSelectTool(const std::vector<QAction*>& tools, program::CommandRegistry& commands) {
    if (tools.empty() || !tools[0] || tools[0]->isChecked()) return false;
    tools[0]->setChecked(true);
    commands.Run("EditTool.0");
    return true;
}

}  // namespace shell
