// Libraries loaded at their first use, not with the program: a large
// outside library (media, model files) sits behind a small module of ours
// with one C entry point, so that a start that never uses it does not pay
// for loading and binding it and everything it pulls in.
#pragma once

#include <string>

namespace com {

// The entry `symbol` of the module `fileName` in the suite's library folder
// (where libzcom is). The module is loaded once and stays loaded; null with
// `error` when it cannot be loaded or has no such entry.
void* LazyEntry(const std::string& fileName, const char* symbol, std::string* error = nullptr);

}  // namespace com
