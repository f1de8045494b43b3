// Running an outside program (a renderer, a converter) and waiting for it,
// with the user able to stop it.
#pragma once

#include <win/Shell.h>

#include <atomic>
#include <string>
#include <vector>

namespace modShell {

// The request to stop the program being waited for. ShellAndWait clears it
// when it starts; the recording window sets it when the user closes it.
extern std::atomic<bool> blnShellAndWaitCancel;

// Starts `program` with `args` (each passed whole, no shell) and waits until
// it ends or a cancel request ends it. With pumpMessages the pending events
// of the program's event loop are processed while waiting, which is how a
// cancel request arrives. The result says whether the program started (and
// why not), its exit code, and whether it was cancelled: callers check it.
[[nodiscard]] win::ShellResult ShellAndWait(const std::string& program,
                                            const std::vector<std::string>& args,
                                            bool pumpMessages = true);

}  // namespace modShell
