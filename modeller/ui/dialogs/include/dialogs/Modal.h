// Modal dialogs of the modeller run through one hook, so that a test can
// drive a dialog and close it instead of entering its event loop.
#pragma once

#include <win/Modal.h>

class QDialog;
class QRect;
class QWidget;

namespace dialogs {

// The one hook of the suite (win/Modal.h), shared with the controls.
using win::ModalRunner;
using win::RunModal;
using win::SetModalRunner;

// Twips, the unit of stored window positions, and pixels.
inline int TwipsToPixels(int twips) {
    return twips / 15;
}
inline int PixelsToTwips(int pixels) {
    return pixels * 15;
}
QRect TwipsRect(int x, int y, int width, int height);

// A fixed-size dialog with a caption and a close box, without minimise and
// maximise buttons, sized in twips.
void MakeFixedDialog(QDialog& dialog, const char* caption, int widthTwips, int heightTwips);

// The layouts in twips were made for a small dialog font: a larger desktop
// font would clip their labels.
void UseSmallDialogFont(QWidget& widget);

// Hands help pages and web addresses to the desktop's opener (xdg-open); a
// page it cannot show is reported to the user with its place.
void InstallDesktopOpener();

}  // namespace dialogs
