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
}
namespace program {
class CommandRegistry;
}

namespace shell {

class WindowViews;

struct ViewsServices {
    editviews::ViewsState& views;
    // The window's face of the views' state: the edit tool, the status
    // strip, the open scene.
    WindowViews& window;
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
