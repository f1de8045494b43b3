// Steps the X journeys take in the started program's window as a user takes
// them: waiting for the main window, dropping a component into the view,
// naming a file in a save dialog, coming back from a box.
#pragma once

#include "KeptScreen.h"

#include <win/testing/XSession.h>

#include <QImage>
#include <QPoint>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace journey {

// The main window up and active within `seconds`; a window that came up
// behind another is raised.
inline bool MainWindowShows(win::testing::XSession& x, double seconds = 90) {
    return win::testing::WaitFor(
        [&] {
            if (x.ActiveTitle().startsWith("Zintra - ")) return true;
            x.Tool({"search", "--name", "^Zintra - ", "windowactivate"});
            return false;
        },
        seconds);
}

// A component of the open tab dragged from `from` to `to`, the tip that may
// come answered, until the view shows more; false when it did not.
inline bool DropComponent(win::testing::XSession& x, QPoint from, QPoint to) {
    const QImage before = x.Shot();
    x.Drag(from, to - from, 1, 20);
    return win::testing::WaitFor(
        [&] {
            if (x.ActiveTitle() == "Tip") x.Keys({"Return"});
            return x.ActiveTitle().startsWith("Zintra - ") && x.Settled() && x.Shot() != before;
        },
        60);
}

// `file` named in the save dialog titled `dialog`, and the question whether
// to replace what is there answered Yes; false when the dialog stays.
inline bool NameAndReplace(win::testing::XSession& x, const QString& dialog,
                           const std::string& file) {
    const auto open = [&]() -> qsizetype {
        return QString::fromUtf8(x.Tool({"search", "--onlyvisible", "--name", "^" + dialog + "$"}))
            .split('\n', Qt::SkipEmptyParts)
            .size();
    };
    if (!x.EnterInNewDialog(QString::fromStdString(file))) return false;
    // The question carries the dialog's title.
    if (open() >= 2) {
        x.Settled();
        x.Keys({"alt+y"});
    }
    return win::testing::WaitFor([&] { return open() == 0; }, 30);
}

// The window titled `main` active again after a box, and the program still
// running.
inline void ExpectBackAndRunning(win::testing::XSession& x, const QString& main,
                                 const std::string& shot) {
    EXPECT_TRUE(win::testing::WaitFor([&] { return x.ActiveTitle() == main; }, 30))
        << "the scene's window did not come back (screen: " << KeepScreen(x.Shot(), shot) << ")";
    ASSERT_TRUE(x.ProgramRuns()) << "the program ended, exit code " << x.ProgramExitCode() << "\n"
                                 << x.ProgramOutput().toStdString();
}

}  // namespace journey
