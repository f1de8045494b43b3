// The Help menu: the help pages, the tutorials, the tip of the day, the
// maker's pages and the About box.
#pragma once

#include <functional>
#include <string>

class QAction;
class QWidget;
namespace program {
class CommandRegistry;
}

namespace shell {

// Places the Help items in the registry's "Help" menu.
void PlaceHelpItems(program::CommandRegistry& commands);
// Connects each Help item (`item` finds it by its command id) and binds it to
// its command. The About box is modal over `window`, which gives the errors
// their title.
void ConnectHelpItems(QWidget& window, const std::function<QAction*(const std::string& id)>& item,
                      const std::function<void(const std::string& id, QAction* item)>& bind);

}  // namespace shell
