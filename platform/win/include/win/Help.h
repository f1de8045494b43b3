// Help shown by the desktop's browser, in place of the help viewer that the
// programs hand their help file and topic numbers to: a program names a page
// and an anchor, the desktop opens it.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace win {

// Hands an address to the desktop's opener (xdg-open); false when it cannot
// be started. An opener that starts but fails later is reported then, with
// ReportPageNotShown.
bool OpenWithDesktop(const std::string& url);

// Opens a help address; an empty opener (the default) hands it to the
// desktop with OpenWithDesktop and reports a page that nothing could show.
// Tests install one that records it.
using HelpOpener = std::function<void(const std::string& url)>;
// Installs the opener and returns the one it replaces.
HelpOpener SetHelpOpener(HelpOpener opener);
void OpenHelp(const std::string& url);

// Context help of a dialog: F1 on its focused control, or a click in What's
// This mode (Shift+F1, or the title bar's "?" where the window manager draws
// one), calls `on_help` with the control's id, the number that is its object
// name or its nearest parent's; 0 when no control there carries one.
using ContextHelp = std::function<void(int control_id)>;
void WatchContextHelp(QWidget* dialog, ContextHelp on_help);

}  // namespace win
