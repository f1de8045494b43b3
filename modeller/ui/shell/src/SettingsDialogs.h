// Tools > Options and File > Properties: the program options dialog and the
// scene properties dialog, over the window's panels and edit views, with the
// View Selection and Options commands.
#pragma once

#include "ViewSelectionOptions.h"

#include <QPoint>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class frmOperations;
class frmViewMulti;
namespace components {
class frmComponent;
}
namespace documents {
class DocumentWindow;
}
namespace material_editor {
class frmMaterial;
}
namespace scripting {
class ToolsScripts;
}

namespace shell {

class SettingsDialogs {
public:
    // The window's parts the dialogs reach; a getter answers null before
    // its part is made.
    struct Parts {
        // Where a dialog opens first: the window's left edge, the tabs
        // panel's top edge.
        std::function<QPoint()> place;
        std::function<::frmOperations*()> operations;
        std::function<components::frmComponent*()> components;
        std::function<material_editor::frmMaterial*()> material;
        std::function<frmViewMulti*()> views;
    };
    // A click on `properties` opens the scene properties dialog.
    SettingsDialogs(documents::DocumentWindow& window, scripting::ToolsScripts& tools,
                    int32_t compatibilityMode, Parts parts, QAction* properties);

    // View > View Selection and Tools > Options bound to their items; each
    // runs its dialog through `dialogs`.
    void BindCommands(program::CommandRegistry& commands, CommandItems& items,
                      editviews::ViewsState& views, DisplayToolbar& display,
                      ViewSelectionOptions::Dialogs dialogs);

    // The program options dialog, modal.
    void ShowOptions();
    void ShowProperties();

private:
    class OptionsShell;
    class PropertiesShell;
    documents::DocumentWindow& window_;
    scripting::ToolsScripts& tools_;
    int32_t compatibilityMode_;
    Parts parts_;
    std::unique_ptr<ViewSelectionOptions> commands_;
};

}  // namespace shell
