// What the dialog tests share: the application object and leaving a box.
#pragma once

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

namespace optionstest {

inline void EnsureApp() {
    static int argc = 1;
    static char name[] = "options_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

// Leaving a box, as a focus change delivers it.
inline void Leave(QWidget* box) {
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box, &out);
}

}  // namespace optionstest
