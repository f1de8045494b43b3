// The widget tests' application, made once for the whole test program.
#pragma once

#include <QApplication>

inline void EnsureApp() {
    static int argc = 1;
    static char name[] = "platformui_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}
