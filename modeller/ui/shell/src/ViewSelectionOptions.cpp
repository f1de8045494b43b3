/*
 * Wires the View.Selection and Tools.Options items to handlers that release the selection, run a
 * dialog callback and then bring the views up to date. A click on View.Selection calls its handler
 * directly, while a click on Tools.Options goes through the command registry. The slots capture
 * this object and the registry by reference, so both must live as long as the items can fire.
 */
#include "ViewSelectionOptions.h"

#include "shell/CommandItems.h"
#include "shell/DisplayToolbar.h"
#include "shell/modMain.h"

#include <editviews/ViewsState.h>
#include <program/CommandRegistry.h>
#include <util/ErrorTrap.h>

#include <QAction>
#include <QWidget>

#include <utility>

namespace shell {

ViewSelectionOptions::ViewSelectionOptions(QWidget& window, program::CommandRegistry& commands,
                                           CommandItems& items, editviews::ViewsState& views,
                                           DisplayToolbar& display, Dialogs dialogs)
    : views_(views), display_(display), dialogs_(std::move(dialogs)) {
    // The step is copied into the slot, but the window is taken by reference, so an error carries
    // the title the window has at the time of the click.
    auto trapped = [&window](auto step) {
        return [&window, step] { util::TrappedEvent(window.windowTitle().toStdString(), step); };
    };
    QObject::connect(items.Find("View.Selection"), &QAction::triggered, &window,
                     trapped([this] { ViewSelectionClick(); }));
    // The item runs its registered command.
    QObject::connect(items.Find("Tools.Options"), &QAction::triggered, &window,
                     trapped([&commands] { commands.Run("Tools.Options"); }));
    items.Bind("View.Selection", nullptr, [this] { ViewSelectionClick(); });
    items.Bind("Tools.Options", nullptr, [this] { OptionsClick(); });
}

void ViewSelectionOptions::PlaceMenuItems(program::CommandRegistry& commands) {
    commands.SetMenuPlace("View.Selection", {"View", 100, "&View Selection", ""});
    commands.SetMenuPlace("Tools.Options", {"Tools", 100, "&Options", ""});
}

void ViewSelectionOptions::ViewSelectionClick() {
    views_.ReleaseSelection(true, false);
    // Calling an empty std::function throws, hence the test; the refresh below runs with or
    // without a dialog.
    if (dialogs_.viewSelection) dialogs_.viewSelection();
    views_.RefreshEditControls();
}

void ViewSelectionOptions::OptionsClick() {
    views_.ReleaseSelection(true, false);
    // The views are drawn with the selection already released before the dialog opens.
    modMain::RenderViews(true);
    if (dialogs_.options) dialogs_.options();
    display_.ApplyGridSettings();
    display_.ApplyAxisVisibility();
}

}  // namespace shell
