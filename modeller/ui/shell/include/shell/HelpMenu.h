// The Help menu: the help pages, the tutorials, the tip of the day, the
// maker's pages and the About box.
#pragma once

#include <functional>
#include <string>

class QAction;
class QMenu;
class QWidget;

namespace shell {

// Fills the menu; `bind` binds each item to its command id. The About box is
// modal over `window`, which gives the errors their title.
void BuildHelpMenu(QMenu& menu, QWidget& window,
                   const std::function<void(const std::string& id, QAction* item)>& bind);

}  // namespace shell
