// The tool buttons the bands show for their actions, and right presses on
// them, which open a tool's options instead of pressing it.
#pragma once

#include <functional>

class QAction;
class QToolButton;
class QWidget;

namespace shell {

// The first tool button of a toolbar under `root` that shows the action;
// null for none.
QToolButton* ToolButtonOf(QWidget* root, QAction* action);
// Runs `step` in place of the press when the right mouse button goes down
// on the enabled button; nothing without a button.
void OnRightPress(QToolButton* button, std::function<void()> step);

}  // namespace shell
