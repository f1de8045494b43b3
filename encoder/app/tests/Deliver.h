// Waiting in the program's tests for what a worker thread hands to the
// interface thread: the posted calls are delivered while waiting.
#pragma once

#include <QApplication>

#include <chrono>
#include <thread>

#include "com/testing/TimeScale.h"

namespace vireosp::test {

// The one application of the test program (offscreen), for tests without a
// fixture that makes it.
inline void ensure_application() {
    static int argc = 1;
    static char name[] = "vireosp_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

// Delivers the interface thread's posted calls until `done` holds; false when
// a generous deadline (stretched in the sanitizer builds) passes first.
template <typename Done>
bool deliver_until(Done done, int seconds = 30) {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::seconds(seconds * com::testing::kTimeScale);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace vireosp::test
