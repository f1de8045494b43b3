// Between the settings (Settings.cpp) and the store they are kept in
// (Registry.cpp).
#pragma once

#include <functional>

namespace win::detail {

// Forgets what was read of the hives' files, for a new settings session: a
// file missing from now on is a new store until one is read.
void ForgetHiveFiles();

// Runs `hook` in every write of the store between its look at the store's
// folder and the write itself, under the store's lock (so not into the
// store), for tests of what goes on in between; none: nothing.
void SetBeforeHiveWrite(std::function<void()> hook);

}  // namespace win::detail
