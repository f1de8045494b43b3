// Shared libraries opened once per process: whoever asks for a library
// again (the class registry loading a folder, a module loaded at first use)
// gets the handle of the first open, and no library is ever unloaded, since
// factories and entries handed out may point into it.
#pragma once

#include <string>

namespace com {

// The handle of the library at `path`, opened with its symbols bound at
// once and kept to itself; null with `error` when it cannot be loaded.
void* OpenLibrary(const std::string& path, std::string* error = nullptr);

}  // namespace com
