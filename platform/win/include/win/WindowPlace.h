// Where a window was left, and the one key that cancels a dialog.
//
// A place is the top-left corner of the window's inside, in screen pixels.
// Qt puts a window's frame at a position only while the window has no native
// handle yet and is not resized afterwards; the inside goes where it is asked
// under every window manager. So a window that is placed and read back by
// its inside comes back exactly where the user left it, frame and all.
#pragma once

#include <QPoint>

class QAbstractButton;
class QWidget;

namespace win {

QPoint WindowPlace(const QWidget& window);
void PlaceWindow(QWidget& window, QPoint place);

// Escape presses `cancel` wherever the focus is in the window: a view that
// takes every key it is given (a preview) would otherwise keep it from the
// dialog. An open list's popup keeps its own Escape.
void EscapePresses(QWidget& window, QAbstractButton& cancel);

}  // namespace win
