// A write to a pipe whose reader holds it and takes nothing, on the program's
// interface thread with its waiter: the waiting window shows and takes the
// input while the thread's timers and painting go on, a stop gives the write
// up, a reader that reads lets it end whole, and the window goes once the
// write is over.
#include "shell/PipeWaitWindow.h"

#include <com/testing/TempDir.h>
#include <outfile/Output.h>
#include <outfile/testing/PipeOutputs.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <thread>

namespace {

shell::frmPipeWait* ShownWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<shell::frmPipeWait*>(w); window && window->isVisible())
            return window;
    return nullptr;
}

bool AnyWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<shell::frmPipeWait*>(w)) return true;
    return false;
}

TEST(PipeWaitTest, AHeldPipeShowsTheWindowWhichStopsTheWriteOrGoesWhenItEnds) {
    static int argc = 1;
    static char name[] = "pipe_wait_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
    com::testing::TempDir dir("pipe wait");
    const std::string pipe = dir.file("held.obj");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string big(1 << 20, 'x');

    // What the user does once the window shows; the reader drains the pipe
    // when `reads`. One waiter for all, as the program has one.
    struct Case {
        const char* what;
        std::function<void(shell::frmPipeWait&)> act;
        bool reads;
    };
    const Case cases[] = {
        {"Cancel", [](shell::frmPipeWait& w) { w.cmdCancel->click(); }, false},
        {"the reader reads", [](shell::frmPipeWait&) {}, true},
        {"Escape", [](shell::frmPipeWait& w) { QTest::keyClick(&w, Qt::Key_Escape); }, false},
        {"the close box", [](shell::frmPipeWait& w) { w.close(); }, false},
    };
    const outfile::PipeWaitScope scope(shell::WindowPipeWaiter());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int fd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        std::thread reader;
        int shownTicks = 0;
        QString said;
        bool modal = false;
        // The thread's own timer: it runs while the write waits.
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            shell::frmPipeWait* w = ShownWindow();
            if (!w) return;
            ++shownTicks;
            // A stop that does not end the write fails here instead of hanging.
            const bool late = shownTicks == 250 && !c.reads;
            if (shownTicks != 3 && !late) return;
            if (!late) {
                said = w->lblWaiting->text();
                modal = QApplication::activeModalWidget() == w;
            }
            if (c.reads || late) reader = outfile::testing::ReadAllInThread(fd);
            if (!late) c.act(*w);
        });
        tick.start(20);
        outfile::Output out;
        ASSERT_TRUE(out.Open(pipe)) << out.Error();
        const bool ok = out.Write(big) && out.Commit();
        tick.stop();
        if (reader.joinable()) reader.join();
        ::close(fd);

        EXPECT_EQ(ok, c.reads) << out.Error();
        EXPECT_EQ(out.Errno(), c.reads ? 0 : ECANCELED);
        if (!c.reads) {
            EXPECT_EQ(out.Reason(), "the write was stopped");
        }
        // The timer ran while the window showed, before the write returned.
        EXPECT_GE(shownTicks, 3);
        EXPECT_EQ(said.toStdString(), "Waiting for the program that reads " + pipe + "\u2026");
        EXPECT_TRUE(modal);
        // The window goes once nothing waits any longer.
        EXPECT_TRUE(QTest::qWaitFor([] { return !AnyWindow(); }, 5000));
    }
}

}  // namespace
