// Between the settings (Settings.cpp) and the store they are kept in
// (Registry.cpp).
#pragma once

namespace win::detail {

// Forgets what was read of the hives' files, for a new settings session: a
// file missing from now on is a new store until one is read.
void ForgetHiveFiles();

}  // namespace win::detail
