/*
 * Runs a program and waits for it through win::ShellAndWait, with a shared cancel flag and, on
 * request, Qt event handling.
 */
#include "util/modShell.h"

#include <QCoreApplication>

namespace modShell {

std::atomic<bool> blnShellAndWaitCancel{false};

win::ShellResult ShellAndWait(const std::string& program, const std::vector<std::string>& args,
                              bool pumpMessages) {
    // Clears a cancel left from an earlier run.
    blnShellAndWaitCancel = false;
    win::ShellOptions options;
    options.cancel = &blnShellAndWaitCancel;
    if (pumpMessages)
        options.whileWaiting = [] {
            if (QCoreApplication::instance()) QCoreApplication::processEvents();
        };
    return win::ShellAndWait(program, args, options);
}

}  // namespace modShell
