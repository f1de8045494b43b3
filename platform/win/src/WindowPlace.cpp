/*
 * Reads and restores a window's position without touching its size, and lets Escape click a cancel
 * button.
 */
#include "win/WindowPlace.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace win {

QPoint WindowPlace(const QWidget& window) {
    return window.geometry().topLeft();
}

void PlaceWindow(QWidget& window, QPoint place) {
    // A window not sized yet still takes its layout's size when shown.
    const bool sized = window.testAttribute(Qt::WA_Resized);
    window.setGeometry(QRect(place, window.size()));
    window.setAttribute(Qt::WA_Resized, sized);
}

void EscapePresses(QWidget& window, QAbstractButton& cancel) {
    // The window owns the shortcut. With the button as the connection's context, the captured
    // reference is not used after the button is destroyed.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, &cancel, [&cancel] {
        if (cancel.isEnabled()) cancel.click();
    });
}

}  // namespace win
