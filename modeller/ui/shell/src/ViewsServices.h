// The services the program's answers to the edit views window stand on.
#pragma once

#include <cstdint>

class QWidget;
class frmViewMulti;
namespace documents {
class DocumentSession;
class DocumentWindow;
}  // namespace documents
namespace editviews {
class ViewsState;
class ViewsWindow;
}  // namespace editviews
namespace program {
class CommandRegistry;
}

namespace shell {

struct ViewsServices {
    editviews::ViewsState& views;
    editviews::ViewsWindow& window;
    frmViewMulti& multi;
    program::CommandRegistry& commands;
    documents::DocumentSession& documents;
    // What a dropped component is added through.
    documents::DocumentWindow& drops;
    // The parent of the properties dialog.
    QWidget* dialogParent;
    // The start-up's, read at each call.
    const int32_t& compatibilityMode;
};

}  // namespace shell
