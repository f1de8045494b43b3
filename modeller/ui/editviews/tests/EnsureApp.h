// The one application object the window tests need.
#pragma once

#include <QApplication>

namespace editviews_testing {

inline void EnsureApp() {
    static int argc = 1;
    static char name[] = "editviews_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

}  // namespace editviews_testing
