// The main window's first frame, sent to the screen before the start-up has
// done what that frame does not show.
#pragma once

#include <chrono>

class QWidget;

namespace shell {

// Runs the event loop, holding back the user's input, until the shown
// `window` has been painted once and the picture handed to the display, or
// until `within` has passed (a desktop that does not show the window). A
// hidden or minimised window is not waited for. Input that arrives meanwhile
// is delivered by the event loop afterwards, in its order.
void ShowFirstFrame(QWidget& window, std::chrono::milliseconds within);

}  // namespace shell
