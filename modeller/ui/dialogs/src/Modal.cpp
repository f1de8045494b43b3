/*
 * Shared helpers that turn twip layouts into pixel rectangles and give dialogs a fixed frame and a
 * small font.
 */
#include "dialogs/Modal.h"

#include <QDialog>
#include <QFont>
#include <QRect>
#include <QWidget>

namespace dialogs {

QRect TwipsRect(int x, int y, int width, int height) {
    return QRect(TwipsToPixels(x), TwipsToPixels(y), TwipsToPixels(width), TwipsToPixels(height));
}

void MakeFixedDialog(QDialog& dialog, const char* caption, int widthTwips, int heightTwips) {
    dialog.setWindowTitle(caption);
    // CustomizeWindowHint drops the platform's default hints, so the title and close box must be
    // named.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    dialog.setFixedSize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
}

void UseSmallDialogFont(QWidget& widget) {
    constexpr double kFontPoints = 7.5;
    QFont small = widget.font();
    // Only shrinks: a smaller font, or one sized in pixels (point size -1), stays.
    if (small.pointSizeF() > kFontPoints) small.setPointSizeF(kFontPoints);
    widget.setFont(small);
}

}  // namespace dialogs
