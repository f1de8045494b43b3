// View > View Selection and Tools > Options: each lets go of the selection,
// runs its dialog and brings the views in line with what may have changed.
#pragma once

#include <functional>

class QWidget;
namespace program {
class CommandRegistry;
}
namespace editviews {
class ViewsState;
}

namespace shell {

class CommandItems;
class DisplayToolbar;

class ViewSelectionOptions {
public:
    // What only the window runs; each is asked at call time.
    struct Dialogs {
        // The View Selection dialog, modal over the window.
        std::function<void()> viewSelection;
        // The program options dialog, modal; may do nothing.
        std::function<void()> options;
    };

    // Binds the two items (found by their ids) to their commands; `window`
    // gives the errors their title.
    ViewSelectionOptions(QWidget& window, program::CommandRegistry& commands, CommandItems& items,
                         editviews::ViewsState& views, DisplayToolbar& display, Dialogs dialogs);
    ViewSelectionOptions(const ViewSelectionOptions&) = delete;
    ViewSelectionOptions& operator=(const ViewSelectionOptions&) = delete;

    // Places View Selection first in the View menu and Options in Tools.
    static void PlaceMenuItems(program::CommandRegistry& commands);

    // Chosen or not, the gizmos fit the views' sizes again.
    void ViewSelectionClick();
    // The grid and axis are applied again however the dialog closes.
    void OptionsClick();

private:
    editviews::ViewsState& views_;
    DisplayToolbar& display_;
    Dialogs dialogs_;
};

}  // namespace shell
