// How a room binds its commands to the items that show them: the command
// registered with its handler (none: a click on the item) and shown on the
// item, which tells and sets whether it may run. A null item stands for the
// item the window already holds under the id.
#pragma once

#include <functional>
#include <string>

class QAction;

namespace program {

using CommandBind =
    std::function<void(const std::string& id, QAction* item, std::function<void()> handler)>;

}  // namespace program
